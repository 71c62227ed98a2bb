// Playback of one time-lane block: how it begins, where it reads the history
// on every sample and how far behind the present it is.

#include "engine/Shapes.h"
#include "engine/TimeEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel
{

namespace
{

using shapes::raisedCosine;
using shapes::smoothStep;

// Exponent of a tape stop or spin-up: 4 raised to the clamped curve parameter.
double tapeExponent(double power)
{
    return std::pow(4.0, std::clamp(power, -1.0, 1.0));
}

// Input travelled by a stop (speed 1 - x^k) up to x, in blocks.
double stopTravel(double x, double k)
{
    const double c = std::clamp(x, 0.0, 1.0);
    return c - std::pow(c, k + 1.0) / (k + 1.0);
}

// Input travelled by a spin-up (speed x^(1/k), then full speed), in blocks.
double spinTravel(double x, double k)
{
    const double c = std::clamp(x, 0.0, 1.0);
    const double e = 1.0 / k + 1.0;
    return std::max(x - 1.0, 0.0) + std::pow(c, e) / e;
}

double tapeTravel(std::uint8_t mode, double x, double k)
{
    return mode == std::uint8_t(Mode::stop) ? stopTravel(x, k) : spinTravel(x, k);
}

// The tape's speed is progress^k for a stop, progress^(1/k) for a spin-up.
double tapePowerExponent(const Segment& s)
{
    return s.mode == std::uint8_t(Mode::stop) ? s.tapeExponent : 1.0 / s.tapeExponent;
}

// Silence as the tape or the record comes to a standstill, so that the
// near-stationary read head does not buzz.
constexpr double standstillSpeed = 0.03; // silent at or below this speed
constexpr double standstillRamp = 0.12;  // full level this much above it

double standstillGain(double speed)
{
    return smoothStep((std::abs(speed) - standstillSpeed) / standstillRamp);
}

// Frames always have room for two channels (the second unused in mono): both
// are scaled or cleared at once, cheaper than a loop over the channel count.
[[gnu::always_inline]] inline void scaleFrame(float* frame, float gain)
{
    frame[0] *= gain;
    frame[1] *= gain;
}

[[gnu::always_inline]] inline void silenceFrame(float* frame)
{
    frame[0] = 0.0f;
    frame[1] = 0.0f;
}

constexpr double scratchTurnQuiet = 0.04; // |cos| below this: silent at the turn
constexpr double scratchTurnRamp = 0.16;  // full level this much above it

} // namespace

double TimeEngine::speedNow(const Segment& segment)
{
    if (segment.key.idle || segment.mode != std::uint8_t(Mode::half) || segment.keepPitch)
        return 1.0;
    const double e = double(segment.elapsed);
    if (e >= segment.glideSamples) return segment.speed;
    return segment.speed +
           (segment.prevSpeed - segment.speed) * (1.0 - raisedCosine(e / segment.glideSamples));
}

void TimeEngine::begin(Segment& segment, const Key& key, std::int64_t now, double progress,
                       std::int64_t elapsedInBlock, double samplesPerBeat, const Pattern& layer,
                       const Segment& previous) const
{
    // Read before `segment` is cleared, in case the caller passes the same object.
    const double previousSpeed = speedNow(previous);
    segment = Segment{};
    segment.key = key;
    const Block& block = key.block;
    segment.mode = key.idle ? 0 : std::uint8_t(block.mode);
    segment.variant = block.variant;
    segment.start = now;
    segment.base = progress;
    const double ticksPerBeat = patternTicks / layer.beats();
    segment.blockBeats = block.length / ticksPerBeat;
    segment.blockSamples = std::max(1.0, segment.blockBeats * samplesPerBeat);

    // Blocks that build on what was recorded since their start move back to it.
    auto startAtBlockStart = [&]
    {
        if (elapsedInBlock <= 0) return;
        segment.start = now - elapsedInBlock;
        segment.elapsed = elapsedInBlock;
    };

    switch (key.idle ? Mode::normal : block.mode)
    {
    case Mode::repeat:
        segment.loopLength =
            std::max<std::int64_t>(32, std::llround(repeatBeats(block.variant) * samplesPerBeat));
        startAtBlockStart();
        segment.looped = elapsedInBlock >= segment.loopLength;
        segment.loopPosition = std::max<std::int64_t>(0, elapsedInBlock) % segment.loopLength;
        break;
    case Mode::half:
    {
        segment.speed = blockSpeed(block);
        segment.keepPitch = blockKeepsPitch(block);
        const double remaining = segment.blockSamples * (1.0 - progress);
        segment.glideSamples = halfGlide(block, remaining / samplesPerBeat) * samplesPerBeat;
        segment.prevSpeed = previousSpeed;
        // A fast block starts behind so that its read reaches the present at its end.
        if (segment.speed > 1.0)
            segment.travelOffset = remaining - halfTravel(segment.speed, remaining,
                                                          segment.glideSamples, segment.prevSpeed);
        if (segment.keepPitch)
            grains_.begin(segment.grains, segment.start, now + std::llround(segment.travelOffset));
        if (segment.glideSamples > 0.0)
            segment.angleStep = Angle::of(std::numbers::pi / segment.glideSamples);
        break;
    }
    case Mode::reverse:
        segment.speed = reverseSpeed(block.variant);
        break;
    case Mode::stop:
    case Mode::start:
        segment.tapePower = tapeCurveFor(block.variant);
        segment.tapeExponent = tapeExponent(segment.tapePower);
        segment.baseTravel = tapeTravel(segment.mode, progress, segment.tapeExponent);
        segment.tapeSeries.setExponent(tapePowerExponent(segment));
        break;
    case Mode::scratch:
    {
        const double cycle = scratchCycleBeats(block.variant) * samplesPerBeat;
        segment.scratchOmega = 2.0 * std::numbers::pi / (cycle > 64.0 ? cycle : 64.0);
        segment.angleStep = Angle::of(segment.scratchOmega);
        startAtBlockStart();
        break;
    }
    case Mode::custom:
    {
        segment.curve = layer.curveOf(block);
        const int refresh = layer.refreshTicks(block);
        segment.refreshFraction = refresh > 0 ? double(refresh) / block.length : 0.0;
        segment.msPerBeat = samplesPerBeat / sampleRate_ * 1000.0;
        segment.lag =
            refreshedLag(customLag(segment.curve, progress, segment.blockBeats, segment.msPerBeat),
                         segment.refreshFraction) *
            segment.blockSamples;
        const double speed =
            customSpeed(segment.curve, progress, segment.blockBeats, segment.msPerBeat);
        segment.curveGain = float(standstillGain(speed));
        segment.keepPitch = segment.curve.keep != 0;
        if (segment.keepPitch)
            grains_.begin(segment.grains, segment.start, now - std::llround(segment.lag));
        break;
    }
    default:
        break;
    }
}

double TimeEngine::lagAt(const Segment& s, std::int64_t t) const
{
    const double td = double(t);
    const double x = td / s.blockSamples + s.base;
    switch (Mode(s.mode))
    {
    case Mode::repeat:
        return double(t - t % s.loopLength);
    case Mode::half:
        return std::max(0.0,
                        td - s.travelOffset - halfTravel(s.speed, td, s.glideSamples, s.prevSpeed));
    case Mode::reverse:
        return (1.0 + s.speed) * td;
    case Mode::stop:
    case Mode::start:
        return td - (tapeTravel(s.mode, x, s.tapeExponent) - s.baseTravel) * s.blockSamples;
    case Mode::scratch:
        return td - std::sin(s.scratchOmega * td) / s.scratchOmega;
    case Mode::custom:
        return std::min(
            double(history_.maxLag() - curveLagMargin),
            refreshedLag(customLag(s.curve, x, s.blockBeats, s.msPerBeat), s.refreshFraction) *
                s.blockSamples);
    default:
        return 0.0;
    }
}

TimeEngine::Playback TimeEngine::playbackOf(const Segment& s)
{
    switch (s.key.idle ? Mode::normal : Mode(s.mode))
    {
    case Mode::repeat:
        return Playback::repeat;
    case Mode::half:
        return s.keepPitch ? Playback::grains : Playback::half;
    case Mode::reverse:
        return Playback::reverse;
    case Mode::stop:
    case Mode::start:
        return Playback::tape;
    case Mode::scratch:
        return Playback::scratch;
    case Mode::custom:
        return s.keepPitch ? Playback::grains : Playback::custom;
    default:
        return Playback::plain;
    }
}

// The angle of a scratch's swing, or of a speed glide's half cosine (while it
// glides), at the segment's next sample.
template <TimeEngine::Playback P> Angle TimeEngine::angleNow(const Segment& s)
{
    const double elapsed = double(s.elapsed);
    if constexpr (P == Playback::scratch)
        return Angle::of(s.scratchOmega * elapsed);
    else if constexpr (P == Playback::half)
        if (s.glideSamples > 0.0 && elapsed < s.glideSamples)
            return Angle::of(elapsed * std::numbers::pi / s.glideSamples);
    return {};
}

// One sample of a segment played as `P`. Each playback's code is its own
// instance, so that a run of samples of one segment decides the mode once.
// `run` has `angleNow<P>(s)`, or that advanced over a run, and for a tape over
// a run its power from the run's start.
template <TimeEngine::Playback P>
[[gnu::always_inline]] inline void TimeEngine::renderAs(Segment& s, float* frame,
                                                        [[maybe_unused]] const RunState& run)
{
    [[maybe_unused]] const Angle& angle = run.angle;
    const double elapsed = double(s.elapsed);
    if constexpr (P == Playback::repeat)
    {
        const std::int64_t e = std::min<std::int64_t>(fades_.length, s.loopLength / 2);
        const bool ownFade = s.looped && !s.gatedLoop && s.loopPosition < e;
        const float w = ownFade ? float(raisedCosine(double(s.loopPosition) / double(e))) : 1.0f;
        for (int ch = 0; ch < channels_; ++ch)
        {
            frame[ch] = history_.at(ch, s.start + s.loopPosition);
            // A fading-out repeat crossfades its own loop seam with the audio
            // that followed the loop's first pass.
            if (ownFade)
                frame[ch] = frame[ch] * w +
                            history_.at(ch, s.start + s.loopPosition + s.loopLength) * (1.0f - w);
        }
        if (++s.loopPosition >= s.loopLength)
        {
            s.loopPosition = 0;
            s.looped = true;
        }
    }
    else if constexpr (P == Playback::grains)
    {
        renderGrains(s, frame);
    }
    else if constexpr (P == Playback::half)
    {
        const double position = std::min(
            double(s.start) + elapsed,
            double(s.start) + s.travelOffset +
                halfTravelWithSine(s.speed, elapsed, s.glideSamples, s.prevSpeed, angle.sine));
        history_.readFrame(position, frame);
    }
    else if constexpr (P == Playback::reverse)
    {
        history_.readFrame(double(s.start) - elapsed * s.speed, frame);
    }
    else if constexpr (P == Playback::tape)
    {
        // One pow gives both the speed and the travel: x^(k+1) = x^k * x.
        const double k = s.tapeExponent;
        const double x = elapsed / s.blockSamples + s.base;
        const double c = std::clamp(x, 0.0, 1.0);
        const bool stop = s.mode == std::uint8_t(Mode::stop);
        const double speed = run.tapePower.series != nullptr ? run.tapePower.of(c)
                                                             : std::pow(c, tapePowerExponent(s));
        double travel = 0.0;
        if (stop)
            travel = c - speed * c / (k + 1.0);
        else
            travel = std::max(x - 1.0, 0.0) + speed * c / (1.0 / k + 1.0);
        double gain = standstillGain(stop ? 1.0 - speed : speed);
        if (x >= 1.0) gain = stop ? 0.0 : 1.0;
        if (gain > 0.0)
        {
            history_.readFrame(double(s.start) + (travel - s.baseTravel) * s.blockSamples, frame);
            scaleFrame(frame, float(gain));
        }
        else
        {
            silenceFrame(frame);
        }
    }
    else if constexpr (P == Playback::scratch)
    {
        // The read head swings around the block's start, silent near each turn.
        const double gain =
            smoothStep((std::abs(angle.cosine) - scratchTurnQuiet) / scratchTurnRamp);
        if (gain > 0.0)
        {
            history_.readFrame(double(s.start) + angle.sine / s.scratchOmega, frame);
            scaleFrame(frame, float(gain));
        }
        else
        {
            silenceFrame(frame);
        }
    }
    else if constexpr (P == Playback::custom)
    {
        const double x = elapsed / s.blockSamples + s.base;
        const double newLag = std::min(
            double(history_.maxLag() - curveLagMargin),
            refreshedLag(customLag(s.curve, x, s.blockBeats, s.msPerBeat), s.refreshFraction) *
                s.blockSamples);
        if (std::abs(newLag - s.lag) > jumpSamples)
        {
            s.oldLag = s.lag;
            s.jumpFade = fades_.length;
        }
        s.lag = newLag;
        const float target =
            float(standstillGain(customSpeed(s.curve, x, s.blockBeats, s.msPerBeat)));
        s.curveGain += std::clamp(target - s.curveGain, -fades_.gainSlew, fades_.gainSlew);

        const double present = double(s.start) + elapsed;
        if (s.curveGain > 0.0f)
        {
            history_.readFrame(present - s.lag, frame);
            scaleFrame(frame, s.curveGain);
        }
        else
        {
            silenceFrame(frame);
        }
        if (s.jumpFade >= 1)
        {
            // Crossfade from the read head before the jump.
            const float w = float(raisedCosine(1.0 - double(s.jumpFade) / double(fades_.length)));
            std::array<float, 2> old{};
            history_.readFrame(present - s.oldLag, old.data());
            for (int ch = 0; ch < channels_; ++ch)
                frame[ch] = frame[ch] * w + old[std::size_t(ch)] * (1.0f - w);
            --s.jumpFade;
        }
    }
    else
    {
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = history_.at(ch, s.start + s.elapsed);
    }

    if (resample_ == Resample::warm) warm(s, frame);
    ++s.elapsed;
}

void TimeEngine::render(Segment& s, float* frame)
{
    switch (playbackOf(s))
    {
    case Playback::repeat:
        return renderAs<Playback::repeat>(s, frame, {});
    case Playback::grains:
        return renderAs<Playback::grains>(s, frame, {});
    case Playback::half:
        return renderAs<Playback::half>(s, frame, {angleNow<Playback::half>(s)});
    case Playback::reverse:
        return renderAs<Playback::reverse>(s, frame, {});
    case Playback::tape:
        return renderAs<Playback::tape>(s, frame, {});
    case Playback::scratch:
        return renderAs<Playback::scratch>(s, frame, {angleNow<Playback::scratch>(s)});
    case Playback::custom:
        return renderAs<Playback::custom>(s, frame, {});
    case Playback::plain:
        return renderAs<Playback::plain>(s, frame, {});
    }
}

// A tape's power over the next `n` samples from c0^e, or none (pow per
// sample) where they would reach further than the series does: near a
// block's start, where the progress is small.
PowerRun TimeEngine::tapePowerRun(const Segment& s, int n)
{
    const double c0 = std::clamp(double(s.elapsed) / s.blockSamples + s.base, 0.0, 1.0);
    if (!(c0 > 0.0) || double(n) / s.blockSamples > PowerSeries::reach * c0) return {};
    return {&s.tapeSeries, c0, std::pow(c0, tapePowerExponent(s)), 1.0 / c0};
}

template <TimeEngine::Playback P>
void TimeEngine::renderRun(Segment& s, float* left, float* right, int n)
{
    // Angles and powers start exact at every run and every `exactEvery` samples.
    constexpr int exactEvery = 64;
    constexpr bool turns = P == Playback::scratch || P == Playback::half;
    RunState run{};
    for (int k = 0; k < n; ++k)
    {
        if constexpr (turns)
            run.angle = k % exactEvery == 0 ? angleNow<P>(s) : run.angle.plus(s.angleStep);
        if constexpr (P == Playback::tape)
            if (k % exactEvery == 0) run.tapePower = tapePowerRun(s, std::min(exactEvery, n - k));
        std::array<float, 2> frame{};
        renderAs<P>(s, frame.data(), run);
        left[k] = frame[0];
        right[k] = frame[1];
    }
}

void TimeEngine::renderSteady(Segment& s, float* left, float* right, int n)
{
    switch (playbackOf(s))
    {
    case Playback::repeat:
        return renderRun<Playback::repeat>(s, left, right, n);
    case Playback::grains:
        return renderRun<Playback::grains>(s, left, right, n);
    case Playback::half:
        return renderRun<Playback::half>(s, left, right, n);
    case Playback::reverse:
        return renderRun<Playback::reverse>(s, left, right, n);
    case Playback::tape:
        return renderRun<Playback::tape>(s, left, right, n);
    case Playback::scratch:
        return renderRun<Playback::scratch>(s, left, right, n);
    case Playback::custom:
        return renderRun<Playback::custom>(s, left, right, n);
    case Playback::plain:
        return renderRun<Playback::plain>(s, left, right, n);
    }
}

} // namespace kavel
