// Pitch-keeping playback: instead of resampling, a segment plays the history
// as overlapping windowed grains at the recorded rate. Each grain starts where
// the block's read head is due, moved by up to `searchRadius` samples to where
// the waveform best continues the previous grain, so that the overlap adds up
// in phase instead of beating.

#include "engine/TimeEngine.h"

#include <algorithm>
#include <cmath>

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

} // namespace

// Sums over the channels of `count` history samples `stride` apart, silence
// outside the history.
void TimeEngine::channelSums(std::int64_t from, std::int64_t count, std::int64_t stride,
                             float* out) const
{
    for (std::int64_t k = 0; k < count; ++k)
    {
        const std::int64_t index = from + k * stride;
        if (!history_.holds(index))
        {
            out[k] = 0.0f;
            continue;
        }
        const float* sample = history_.channel(0) + history_.slotOf(index);
        float sum = sample[0];
        if (channels_ == 2) sum += sample[history_.capacity()];
        out[k] = sum;
    }
}

void TimeEngine::setUpGrains(Segment& s, std::int64_t firstSource) const
{
    // Slot 0 is half-way through its window, fading out over the live signal;
    // slot 1 fades in at the block's first source.
    const std::int64_t now = s.start;
    s.grainSource = {now - grainLength_, firstSource};
    s.grainStart = {-std::int64_t(grainLength_), 0};
    s.grainSlot = 1;
    s.nextGrain = grainLength_;
    s.grainCount = 0;
}

void TimeEngine::renderGrains(Segment& s, float* frame)
{
    if (s.elapsed >= s.nextGrain) startGrain(s);
    float sums[2] = {0.0f, 0.0f};
    const std::int64_t windowLength = 2 * std::int64_t(grainLength_);
    const int lastChannel = channels_ - 1;
    for (int slot = 0; slot < 2; ++slot)
    {
        const std::int64_t d = s.elapsed - s.grainStart[std::size_t(slot)];
        if (d < 0 || d >= windowLength) continue;
        // Exact history samples: the pitch stays as recorded.
        const std::int64_t index = s.grainSource[std::size_t(slot)] + d;
        if (!history_.holds(index)) continue; // silence
        const float w = grainWindow_[std::size_t(d)];
        const float* sample = history_.channel(0) + history_.slotOf(index);
        sums[0] += w * sample[0];
        sums[1] += w * sample[lastChannel * history_.capacity()]; // unused for one channel
    }
    for (int ch = 0; ch < channels_; ++ch)
        frame[ch] = sums[ch];
}

void TimeEngine::startGrain(Segment& s)
{
    ++s.grainCount;
    const std::int64_t present = s.start + s.elapsed;
    const std::int64_t length = grainLength_;

    // Where the block's read head is due.
    std::int64_t target = 0;
    if (s.mode == std::uint8_t(Mode::custom))
        target = present - std::llround(lagAt(s, s.elapsed));
    else
        target = s.start + std::llround(double(s.grainCount * length) * s.speed + s.travelOffset);

    // The newest grain would go on from here; align the new one to that
    // continuation where enough of it has been recorded.
    const std::int64_t continuation = s.grainSource[std::size_t(s.grainSlot)] + length;
    const std::int64_t available = std::min(length, present - continuation + 1);
    const std::int64_t maxPoints = std::int64_t(grainReference_.size());
    const std::int64_t lo = target - searchRadius_;
    std::int64_t choice = std::min(target, present);
    if (available >= length / 4)
    {
        const std::int64_t points = std::min(available / 4, maxPoints);
        const std::int64_t hi = std::min(target + searchRadius_, present - 4 * points);
        if (hi >= lo) choice = alignGrain(continuation, points, 0, lo, hi);
    }
    else
    {
        // The old grain reads the live input (the first grain of a slowed
        // block), so its continuation is not recorded yet. Matching the
        // stretch that led up to it instead keeps a steady tone in phase;
        // starting unaligned could cancel it for a whole overlap.
        const std::int64_t hi = std::min(target + searchRadius_, present);
        if (hi >= lo) choice = alignGrain(continuation, maxPoints, 4 * maxPoints, lo, hi);
    }

    const int slot = 1 - s.grainSlot;
    s.grainSource[std::size_t(slot)] = std::min(choice, present);
    s.grainStart[std::size_t(slot)] = s.elapsed;
    s.grainSlot = slot;
    s.nextGrain = length + s.elapsed;
}

// The start in lo..hi whose waveform (channel sums, every 4th sample, from
// `lead` samples before the start) correlates best, normalised by its energy,
// with the previous grain's around its continuation point: a coarse pass in
// steps of 4, then single steps around the best.
std::int64_t TimeEngine::alignGrain(std::int64_t continuation, std::int64_t points,
                                    std::int64_t lead, std::int64_t lo, std::int64_t hi)
{
    float* reference = grainReference_.data();
    channelSums(continuation - lead, points, 4, reference);

    // The searched span once, at full rate and decimated.
    const std::int64_t span = hi - lo + 4 * (points - 1) + 1;
    float* signal = searchSignal_.data();
    channelSums(lo - lead, span, 1, signal);
    const std::int64_t coarseCandidates = (hi - lo) / 4 + 1;
    float* coarse = searchCoarse_.data();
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

} // namespace kavel
