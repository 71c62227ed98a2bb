// Synthesises the preview drum loop: four bars of kick, snare and hats at 120 BPM, written as a
// 16-bit stereo 48 kHz WAV. Every sound is made here from sine sweeps, filtered noise and
// envelopes; a fixed seed makes every run produce the same bytes.
//
// Usage: kavel_make_groove <output.wav>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr int sampleRate = 48000;
constexpr int stepsPerBar = 16;
constexpr int bars = 4;
constexpr int framesPerStep = sampleRate * 60 / 120 / 4; // a sixteenth note at 120 BPM
constexpr int loopFrames = framesPerStep * stepsPerBar * bars;
constexpr double peakTarget = 0.8912509381337456; // -1 dBFS
constexpr double twoPi = 2.0 * std::numbers::pi;

static_assert(loopFrames == 384000);

// splitmix64: tiny, well mixed and identical on every platform, unlike the standard
// library's distributions.
class Random
{
public:
    explicit Random(std::uint64_t seed) : state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uniform in [-1, 1).
    double bipolar() { return 2.0 * unit() - 1.0; }

private:
    std::uint64_t state;
};

// Second-order filter in the usual cookbook forms.
class Biquad
{
public:
    static Biquad highPass(double hz, double q) { return make(hz, q, Kind::highPass); }
    static Biquad bandPass(double hz, double q) { return make(hz, q, Kind::bandPass); }

    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    enum class Kind
    {
        highPass,
        bandPass
    };

    static Biquad make(double hz, double q, Kind kind)
    {
        const double w = twoPi * hz / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double cosW = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        if (kind == Kind::highPass)
        {
            f.b0 = (1.0 + cosW) / 2.0 / a0;
            f.b1 = -(1.0 + cosW) / a0;
            f.b2 = f.b0;
        }
        else
        {
            f.b0 = alpha / a0;
            f.b1 = 0.0;
            f.b2 = -alpha / a0;
        }
        f.a1 = -2.0 * cosW / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }

    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

struct Stereo
{
    std::vector<double> left, right;

    explicit Stereo(std::size_t frames) : left(frames, 0.0), right(frames, 0.0) {}
    std::size_t frames() const { return left.size(); }
};

double seconds(std::size_t frame)
{
    return static_cast<double>(frame) / sampleRate;
}

// A short linear attack keeps onsets from clicking; the raised-cosine tail makes every voice end
// at exactly zero, so nothing it leaves behind can ring past its length.
double voiceWindow(std::size_t frame, std::size_t frames)
{
    const std::size_t attack = sampleRate / 2000; // 0.5 ms
    const std::size_t release = std::min<std::size_t>(frames / 4, sampleRate / 50);
    double w = 1.0;
    if (frame < attack) w = static_cast<double>(frame) / attack;
    if (frame + release >= frames)
    {
        const double x =
            static_cast<double>(frames - frame) / static_cast<double>(release); // 1 -> 0
        w *= 0.5 - 0.5 * std::cos(std::numbers::pi * x);
    }
    return w;
}

// Takes out what is left of the voice's average without disturbing its silent ends: the offset is
// subtracted in the shape of the window, so the loop carries no DC at all.
void removeOffset(std::vector<double>& samples)
{
    const std::size_t frames = samples.size();
    double sum = 0.0, windowSum = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        sum += samples[i];
        windowSum += voiceWindow(i, frames);
    }
    const double offset = sum / windowSum;
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] -= offset * voiceWindow(i, frames);
}

// High-passes away the rumble a decaying sweep leaves, then closes the voice with its window.
void finishVoice(std::vector<double>& samples, double gain)
{
    Biquad highPass = Biquad::highPass(30.0, 0.707);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = highPass.process(samples[i]) * gain * voiceWindow(i, samples.size());
    removeOffset(samples);
}

// Pitch falls exponentially from a knock to the body tone; a tanh gives it weight.
std::vector<double> kick(double velocity, Random& random)
{
    const std::size_t frames = sampleRate / 2;
    std::vector<double> out(frames);
    Biquad clickBand = Biquad::bandPass(3500.0, 0.8);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = seconds(i);
        const double hz = 47.0 + 110.0 * std::exp(-t / 0.028);
        phase += twoPi * hz / sampleRate;
        const double body = std::sin(phase) * std::exp(-t / (0.12 + 0.06 * velocity));
        const double click = clickBand.process(random.bipolar()) * std::exp(-t / 0.003);
        out[i] = std::tanh(1.6 * body) / std::tanh(1.6) + 0.5 * click;
    }
    finishVoice(out, velocity);
    return out;
}

// Two detuned shell tones under a band of noise; ghost notes are shorter and darker.
Stereo snare(double velocity, Random& random)
{
    const auto frames = static_cast<std::size_t>(sampleRate * (0.18 + 0.17 * velocity));
    Stereo out(frames);
    Biquad wiresLeft = Biquad::bandPass(4200.0 - 1200.0 * (1.0 - velocity), 0.7);
    Biquad wiresRight = Biquad::bandPass(4200.0 - 1200.0 * (1.0 - velocity), 0.7);
    const double wiresDecay = 0.045 + 0.05 * velocity;
    double phaseLow = 0.0, phaseHigh = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = seconds(i);
        const double drop = 1.0 + 0.25 * std::exp(-t / 0.01);
        phaseLow += twoPi * 186.0 * drop / sampleRate;
        phaseHigh += twoPi * 331.0 * drop / sampleRate;
        const double shell = (0.7 * std::sin(phaseLow) + 0.35 * std::sin(phaseHigh)) *
                             std::exp(-t / (0.035 + 0.02 * velocity));
        // Mostly shared noise with a little per side: centred, but not flat.
        const double common = random.bipolar();
        const double wires = std::exp(-t / wiresDecay);
        const double left = wiresLeft.process(0.9 * common + 0.2 * random.bipolar()) * wires;
        const double right = wiresRight.process(0.9 * common + 0.2 * random.bipolar()) * wires;
        out.left[i] = shell + 1.6 * left;
        out.right[i] = shell + 1.6 * right;
    }
    finishVoice(out.left, velocity);
    finishVoice(out.right, velocity);
    return out;
}

// Six detuned square waves give the metallic ring; noise adds air. Each side gets some of its
// own noise so hats sound a little wide. Closed hats are short; open hats are choked by the next
// closed hat.
Stereo hat(double velocity, std::size_t frames, double decay, double pan, Random& random)
{
    static constexpr std::array<double, 6> partials{205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Stereo out(frames);
    Biquad toneLeft = Biquad::highPass(7000.0, 0.9), toneRight = Biquad::highPass(7000.0, 0.9);
    Biquad airLeft = Biquad::bandPass(10000.0, 1.0), airRight = Biquad::bandPass(10000.0, 1.0);
    std::array<double, 6> phases{};
    for (double& p : phases)
        p = random.unit();
    const double leftGain = std::sqrt(0.5 * (1.0 - pan)), rightGain = std::sqrt(0.5 * (1.0 + pan));
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = seconds(i);
        double metal = 0.0;
        for (std::size_t k = 0; k < partials.size(); ++k)
        {
            phases[k] += partials[k] * 1.7 / sampleRate;
            phases[k] -= std::floor(phases[k]);
            metal += phases[k] < 0.5 ? 1.0 : -1.0;
        }
        metal /= static_cast<double>(partials.size());
        const double common = random.bipolar();
        const double env = std::exp(-t / decay);
        const double left =
            toneLeft.process(metal) + airLeft.process(0.8 * common + 0.45 * random.bipolar());
        const double right =
            toneRight.process(metal) + airRight.process(0.8 * common + 0.45 * random.bipolar());
        const double g = velocity * env * voiceWindow(i, frames);
        out.left[i] = 0.6 * left * g * leftGain * std::numbers::sqrt2;
        out.right[i] = 0.6 * right * g * rightGain * std::numbers::sqrt2;
    }
    removeOffset(out.left);
    removeOffset(out.right);
    return out;
}

// One bar of the groove, a character per sixteenth. Kick and snare: 'X' accent, 'x' normal,
// 'g' ghost. Hats: 'X' accent, 'x' closed, 'g' soft closed, 'o' open (choked by the next
// closed hat). '.' is a rest.
struct Bar
{
    const char* kick;
    const char* snare;
    const char* hats;
};

// Bar four keeps its last kick and snare early enough that every tail has died out before the
// loop wraps, so the end joins the start without a click.
constexpr std::array<Bar, bars> groove{{
    {"X.....x.x.x.....", "....X..g....X..g", "XgxgXgxgXgxgXgog"},
    {"X..x....x.x..x..", "....X....g..X.g.", "XgxgXgxoXgxgXgxg"},
    {"X.....x.x.x.....", "....X..g....X..g", "XgxgXgxgXgxgXgog"},
    {"X..x....x.x.....", "....X....gg..xg.", "XgxgXgogXgxgxgxg"},
}};

double velocityOf(char c)
{
    switch (c)
    {
    case 'X':
        return 1.0;
    case 'x':
    case 'o':
        return 0.78;
    case 'g':
        return 0.36;
    default:
        return 0.0;
    }
}

struct Mixer
{
    Stereo bus{loopFrames};
    bool overran = false;

    void add(const std::vector<double>& mono, std::size_t at)
    {
        for (std::size_t i = 0; i < mono.size(); ++i)
            addFrame(at + i, mono[i], mono[i]);
    }

    void add(const Stereo& voice, std::size_t at)
    {
        for (std::size_t i = 0; i < voice.frames(); ++i)
            addFrame(at + i, voice.left[i], voice.right[i]);
    }

private:
    void addFrame(std::size_t frame, double left, double right)
    {
        if (frame >= loopFrames)
        {
            // A tail past the end would play over the loop's start.
            overran = overran || left != 0.0 || right != 0.0;
            return;
        }
        bus.left[frame] += left;
        bus.right[frame] += right;
    }
};

std::size_t stepFrame(int bar, int step)
{
    return static_cast<std::size_t>((bar * stepsPerBar + step) * framesPerStep);
}

// Frames until the next closed hat after (bar, step), or to the loop's end.
std::size_t framesUntilChoke(int bar, int step)
{
    for (int s = bar * stepsPerBar + step + 1; s < bars * stepsPerBar; ++s)
    {
        const char c = groove[std::size_t(s / stepsPerBar)].hats[std::size_t(s % stepsPerBar)];
        if (c != '.' && c != 'o') return stepFrame(0, s - bar * stepsPerBar - step);
    }
    return loopFrames - stepFrame(bar, step);
}

Stereo renderGroove()
{
    Random random(0x6b6176656c2d3031ull);
    Mixer mixer;
    double hatPan = 0.25;
    for (int bar = 0; bar < bars; ++bar)
    {
        for (int step = 0; step < stepsPerBar; ++step)
        {
            const std::size_t at = stepFrame(bar, step);
            const Bar& b = groove[std::size_t(bar)];
            // Small random changes in level keep repeated hits from sounding copied.
            const auto humanise = [&](double v) { return v * (1.0 + 0.08 * random.bipolar()); };
            if (const double v = velocityOf(b.kick[step]); v > 0.0)
                mixer.add(kick(humanise(v), random), at);
            if (const double v = velocityOf(b.snare[step]); v > 0.0)
                mixer.add(snare(humanise(v) * 0.55, random), at);
            const char h = b.hats[step];
            if (const double v = velocityOf(h); v > 0.0)
            {
                // Hats sit a hair behind the grid, never ahead of it.
                const auto late = static_cast<std::size_t>(random.unit() * sampleRate * 0.0012);
                hatPan = -hatPan;
                if (h == 'o')
                {
                    const std::size_t length = framesUntilChoke(bar, step) - late;
                    mixer.add(hat(humanise(v) * 0.4, length, 0.2, -0.3, random), at + late);
                }
                else
                {
                    const std::size_t length = sampleRate / 10;
                    mixer.add(hat(humanise(v) * 0.35, length, 0.022, hatPan, random), at + late);
                }
            }
        }
    }
    if (mixer.overran)
    {
        std::fputs("make_groove: a voice rings past the end of the loop\n", stderr);
        std::exit(1);
    }
    return mixer.bus;
}

std::vector<std::int16_t> toPcm16(const Stereo& audio)
{
    double peak = 0.0;
    for (std::size_t i = 0; i < audio.frames(); ++i)
        peak = std::max({peak, std::abs(audio.left[i]), std::abs(audio.right[i])});
    const double gain = peakTarget / peak;
    const auto quantise = [gain](double x)
    { return static_cast<std::int16_t>(std::lround(std::clamp(x * gain, -1.0, 1.0) * 32767.0)); };
    std::vector<std::int16_t> pcm;
    pcm.reserve(audio.frames() * 2);
    for (std::size_t i = 0; i < audio.frames(); ++i)
    {
        pcm.push_back(quantise(audio.left[i]));
        pcm.push_back(quantise(audio.right[i]));
    }
    return pcm;
}

void putLe(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::string wavFile(const std::vector<std::int16_t>& interleaved)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    std::string out = "RIFF";
    putLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2); // PCM
    putLe(out, 2, 2);
    putLe(out, sampleRate, 4);
    putLe(out, sampleRate * 4, 4);
    putLe(out, 4, 2);
    putLe(out, 16, 2);
    out += "data";
    putLe(out, dataBytes, 4);
    for (const std::int16_t s : interleaved)
        putLe(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

// Exact silence prints as -inf.
double dbfs(double linear)
{
    return linear > 0.0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

// Level of frames [from, to) as RMS over both channels, in dBFS.
double rmsDb(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from * 2; i < to * 2; ++i)
        sum += static_cast<double>(pcm[i]) * pcm[i];
    return dbfs(std::sqrt(sum / static_cast<double>((to - from) * 2)) / 32768.0);
}

// Figures that stand in for listening: the loudest sample, the overall level, the DC left over,
// and how loud the loop is just before and just after its wrap point.
void report(const std::vector<std::int16_t>& pcm)
{
    const std::size_t frames = pcm.size() / 2;
    int peak = 0;
    double sumLeft = 0.0, sumRight = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        peak = std::max({peak, std::abs(int{pcm[2 * i]}), std::abs(int{pcm[2 * i + 1]})});
        sumLeft += pcm[2 * i];
        sumRight += pcm[2 * i + 1];
    }
    const std::size_t tenMs = sampleRate / 100;
    int wrapJump = 0;
    for (std::size_t ch = 0; ch < 2; ++ch)
        wrapJump = std::max(wrapJump, std::abs(pcm[ch] - pcm[2 * (frames - 1) + ch]));
    std::printf("peak %.2f dBFS, rms %.2f dBFS, dc %.2f / %.2f LSB\n", dbfs(peak / 32768.0),
                rmsDb(pcm, 0, frames), sumLeft / double(frames), sumRight / double(frames));
    std::printf("first 10 ms %.1f dBFS, last 10 ms %.1f dBFS, jump at the wrap %d LSB\n",
                rmsDb(pcm, 0, tenMs), rmsDb(pcm, frames - tenMs, frames), wrapJump);
}

// Writes beside the target and renames, so a failed run never leaves half a file behind.
bool writeAtomically(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: kavel_make_groove <output.wav>\n", stderr);
        return 2;
    }
    const std::vector<std::int16_t> pcm = toPcm16(renderGroove());
    if (!writeAtomically(argv[1], wavFile(pcm)))
    {
        std::fprintf(stderr, "make_groove: cannot write %s\n", argv[1]);
        return 1;
    }
    report(pcm);
    return 0;
}
