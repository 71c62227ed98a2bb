// The grain reader (see GrainReader.h), and the segment's side of it: where
// a pitch-keeping block's read head is due when a grain starts.

#include "engine/GrainReader.h"
#include "engine/TimeEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel
{

namespace
{

// A dot product in eight independent sums, which the compiler can keep in
// vector registers.
float dot(const float* a, const float* b, std::int64_t n)
{
    float sums[8] = {};
    std::int64_t j = 0;
    for (; j + 8 <= n; j += 8)
        for (int k = 0; k < 8; ++k)
            sums[k] += a[j + k] * b[j + k];
    for (; j < n; ++j)
        sums[0] += a[j] * b[j];
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) +
           ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}

// Sums over the channels of `count` history samples `stride` apart, silence
// outside the history.
void channelSums(const HistoryRing& history, std::int64_t from, std::int64_t count,
                 std::int64_t stride, float* out)
{
    const bool stereo = history.channels() == 2;
    const std::int64_t capacity = history.capacity();
    for (std::int64_t k = 0; k < count; ++k)
    {
        const std::int64_t index = from + k * stride;
        if (!history.holds(index))
        {
            out[k] = 0.0f;
            continue;
        }
        const float* sample = history.channel(0) + history.slotOf(index);
        float sum = sample[0];
        if (stereo) sum += sample[capacity];
        out[k] = sum;
    }
}

} // namespace

void GrainReader::prepare(double sampleRate)
{
    // A 25 ms hop, aligned within 8 ms of where the read head is due.
    length_ = int(std::max<long long>(16, std::llround(0.025 * sampleRate)));
    searchRadius_ = int(std::max<long long>(4, std::llround(0.008 * sampleRate)));
    window_.resize(std::size_t(2 * length_));
    for (std::size_t j = 0; j < window_.size(); ++j)
        // A full Hann window (rise and fall), not the one-way raised-cosine fade.
        window_[j] =
            float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(j) / (2.0 * length_)));
    const int referencePoints = length_ / 4 + 1;
    reference_.assign(std::size_t(referencePoints), 0.0f);
    signal_.assign(std::size_t(2 * searchRadius_ + 4 * referencePoints + 8), 0.0f);
    coarse_.assign(std::size_t(2 * searchRadius_ / 4 + referencePoints + 8), 0.0f);
}

void GrainReader::begin(Grains& g, std::int64_t now, std::int64_t firstSource) const
{
    // Slot 0 is half-way through its window, fading out over the live signal;
    // slot 1 fades in at the block's first source.
    g.source = {now - length_, firstSource};
    g.start = {-std::int64_t(length_), 0};
    g.slot = 1;
    g.next = length_;
    g.count = 0;
}

void GrainReader::start(Grains& g, std::int64_t elapsed, std::int64_t present, std::int64_t target,
                        const HistoryRing& history)
{
    ++g.count;
    const std::int64_t length = length_;

    // The newest grain would go on from here; align the new one to that
    // continuation where enough of it has been recorded.
    const std::int64_t continuation = g.source[std::size_t(g.slot)] + length;
    const std::int64_t available = std::min(length, present - continuation + 1);
    const std::int64_t maxPoints = std::int64_t(reference_.size());
    const std::int64_t lo = target - searchRadius_;
    std::int64_t choice = std::min(target, present);
    if (available >= length / 4)
    {
        const std::int64_t points = std::min(available / 4, maxPoints);
        const std::int64_t hi = std::min(target + searchRadius_, present - 4 * points);
        if (hi >= lo) choice = align(continuation, points, 0, lo, hi, history);
    }
    else
    {
        // The old grain reads the live input (the first grain of a slowed
        // block), so its continuation is not recorded yet. Matching the
        // stretch that led up to it instead keeps a steady tone in phase;
        // starting unaligned could cancel it for a whole overlap.
        const std::int64_t hi = std::min(target + searchRadius_, present);
        if (hi >= lo) choice = align(continuation, maxPoints, 4 * maxPoints, lo, hi, history);
    }

    const int slot = 1 - g.slot;
    g.source[std::size_t(slot)] = std::min(choice, present);
    g.start[std::size_t(slot)] = elapsed;
    g.slot = slot;
    g.next = length + elapsed;
}

// The start in lo..hi whose waveform (channel sums, every 4th sample, from
// `lead` samples before the start) correlates best, normalised by its energy,
// with the previous grain's around its continuation point: a coarse pass in
// steps of 4, then single steps around the best.
std::int64_t GrainReader::align(std::int64_t continuation, std::int64_t points, std::int64_t lead,
                                std::int64_t lo, std::int64_t hi, const HistoryRing& history)
{
    float* reference = reference_.data();
    channelSums(history, continuation - lead, points, 4, reference);

    // The searched span once, at full rate and decimated.
    const std::int64_t span = hi - lo + 4 * (points - 1) + 1;
    float* signal = signal_.data();
    channelSums(history, lo - lead, span, 1, signal);
    const std::int64_t coarseCandidates = (hi - lo) / 4 + 1;
    float* coarse = coarse_.data();
    for (std::int64_t k = 0; k < coarseCandidates + points - 1; ++k)
        coarse[k] = signal[4 * k];

    double bestScore = -1e30;
    std::int64_t best = lo;
    // Energies slide along the decimated signal; squares of floats are exact
    // in double, so the running sum does not drift.
    double energy = 0.0;
    for (std::int64_t j = 0; j < points; ++j)
        energy += double(coarse[j]) * double(coarse[j]);
    for (std::int64_t m = 0; m < coarseCandidates; ++m)
    {
        if (m > 0)
        {
            const double leaving = coarse[m - 1];
            const double entering = coarse[m + points - 1];
            energy += entering * entering - leaving * leaving;
        }
        const double score =
            double(dot(reference, coarse + m, points)) / std::sqrt(1e-9 + std::max(0.0, energy));
        if (score > bestScore)
        {
            bestScore = score;
            best = lo + 4 * m;
        }
    }

    const std::int64_t from = std::max(best - 3, lo);
    const std::int64_t to = std::min(best + 3, hi);
    const std::int64_t coarseBest = best;
    for (std::int64_t p = from; p <= to; ++p)
    {
        if (p == coarseBest) continue; // already scored
        const float* x = signal + (p - lo);
        float correlation = 0.0f;
        double fineEnergy = 0.0;
        for (std::int64_t j = 0; j < points; ++j)
        {
            correlation += reference[j] * x[4 * j];
            fineEnergy += double(x[4 * j]) * double(x[4 * j]);
        }
        const double score = double(correlation) / std::sqrt(1e-9 + fineEnergy);
        if (score > bestScore)
        {
            bestScore = score;
            best = p;
        }
    }
    return best;
}

// A new grain, where the block's read head is due. Apart from the per-sample
// read below so that the read keeps few registers to save.
[[gnu::noinline]] void TimeEngine::startGrain(Segment& s)
{
    const std::int64_t present = s.start + s.elapsed;
    const std::int64_t number = s.grains.count + 1; // the grain about to start
    std::int64_t target = 0;
    if (s.mode == std::uint8_t(Mode::custom))
        target = present - std::llround(lagAt(s, s.elapsed));
    else
        target =
            s.start + std::llround(double(number * grains_.length()) * s.speed + s.travelOffset);
    grains_.start(s.grains, s.elapsed, present, target, history_);
}

// Out of line from the segment's render, as the grain reads are.
void TimeEngine::renderGrains(Segment& s, float* frame)
{
    if (grains_.due(s.grains, s.elapsed)) startGrain(s);
    grains_.read(s.grains, s.elapsed, frame, history_);
}

} // namespace kavel
