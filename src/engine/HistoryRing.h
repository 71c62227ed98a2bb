#pragma once

// The engine's recorded input: one ring per channel, addressed by absolute
// sample index (the first sample written after a clear is index 0), and the
// reads every playback takes from it: exact samples, and fractional positions
// through the 16-tap windowed-sinc kernel or, for the "Vintage" setting, the
// nearest earlier sample.
//
// Fractional reads keep `headroom` samples behind the newest one: the taps
// reach that far past the read point.

#include "engine/Kernel.h"
#include "engine/TapSums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kavel
{

class HistoryRing
{
public:
    static constexpr int taps = InterpolationKernel::taps;
    static constexpr int headroom = taps / 2;

    // Room for reads reaching `reach` samples back, plus the taps' margin.
    void prepare(int channels, std::int64_t reach);
    // Silence: nothing written yet.
    void clear();
    // Appends `n` samples per channel (at most the ring's capacity).
    void write(const float* const* input, int n);

    // Fractional positions read the nearest earlier sample instead of
    // interpolating.
    void setNearest(bool nearest) { nearest_ = nearest; }

    // The sample with absolute index `index`, or 0 outside the history.
    float at(int channel, std::int64_t index) const;
    // A fractional read at absolute position `position`.
    float interpolated(int channel, double position) const;
    // Reads every channel at one position, sharing the kernel weights.
    void readFrame(double position, float* frame) const;
    // The samples with absolute indices `index` .. `index + n - 1` of one
    // channel (0 before the first sample; none past the newest).
    void readSpan(int channel, std::int64_t index, int n, float* out) const;

    // Whether `index` is recorded and not yet overwritten.
    bool holds(std::int64_t index) const
    {
        return !(index < 0 || index > newest_ || newest_ - index > maxLag_);
    }
    // Where in each channel's ring the sample with absolute index `index` is.
    std::int64_t slotOf(std::int64_t index) const
    {
        return (writeIndex_ - (newest_ - index) - 1) & mask_;
    }
    // The ring of one channel: `capacity()` samples, slots from `slotOf`.
    const float* channel(int ch) const { return data_.data() + ch * capacity_; }

    int channels() const { return channels_; }
    std::int64_t capacity() const { return capacity_; }
    std::int64_t mask() const { return mask_; }
    std::int64_t writeIndex() const { return writeIndex_; }
    std::int64_t written() const { return written_; }
    std::int64_t newest() const { return newest_; }
    std::int64_t maxLag() const { return maxLag_; }
    bool empty() const { return data_.empty(); }

private:
    static constexpr double fractionSteps = 1048576.0; // 2^20: fractions are quantised to this grid
    static_assert(taps == tapCount);

    const InterpolationKernel* kernel_ = &interpolationKernel();
    std::vector<float> data_; // [channel * capacity + slot]
    int channels_ = 2;
    bool nearest_ = false;
    std::int64_t capacity_ = 0;
    std::int64_t mask_ = 0;
    std::int64_t writeIndex_ = 0; // the slot the next sample goes to
    std::int64_t written_ = 0;
    std::int64_t newest_ = -1;
    std::int64_t maxLag_ = 0;
};

// Defined here so that the per-sample callers in every file inline it.
inline float HistoryRing::at(int channel, std::int64_t index) const
{
    if (index < 0 || index > newest_ || newest_ - index > maxLag_) return 0.0f;
    const std::int64_t position = (writeIndex_ - (newest_ - index) - 1) & mask_;
    return data_[std::size_t(channel * capacity_ + position)];
}

// Once per chunk, inlined into the engine's chunk loop.
inline void HistoryRing::write(const float* const* input, int n)
{
    for (int ch = 0; ch < channels_; ++ch)
    {
        const float* in = input[ch];
        float* ring = data_.data() + ch * capacity_;
        // Up to the ring's end, then on from its start (n never exceeds it).
        const std::int64_t first = std::min<std::int64_t>(n, capacity_ - writeIndex_);
        std::copy_n(in, first, ring + writeIndex_);
        std::copy_n(in + first, n - first, ring);
    }
    writeIndex_ = (writeIndex_ + n) & mask_;
    written_ += n;
    newest_ = written_ - 1;
}

// Defined here and always inlined: each playback's per-sample render has its
// own copy, without a call. Reads every engine channel at one position,
// sharing the kernel weights.
[[gnu::always_inline]] inline void HistoryRing::readFrame(double position, float* frame) const
{
    if (position < -8.0 || double(newest_) - position > double(maxLag_))
    {
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = 0.0f;
        return;
    }

    if (nearest_)
    {
        const std::int64_t n = std::int64_t(std::floor(position + 1e-9));
        const std::int64_t index = std::min(n, newest_ - headroom);
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = at(ch, index);
        return;
    }

    // Floors and roundings by hand: the library calls cost more than the taps.
    std::int64_t n = std::int64_t(position);
    if (double(n) > position) --n;
    // The fraction on a grid of 2^-20; the kernel row and the blend between
    // rows then follow from its integer steps exactly (2^20 / 512 = 2048).
    std::int64_t steps = std::int64_t((position - double(n)) * fractionSteps + 0.5);
    if (steps >= std::int64_t(fractionSteps))
    {
        ++n;
        steps = 0;
    }
    const std::int64_t whole = newest_ - n; // the lag, rounded up when there is a fraction
    if (whole < headroom || (whole == headroom && steps > 0))
    {
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = at(ch, newest_ - headroom);
        return;
    }
    if (steps == 0)
    {
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = at(ch, n);
        return;
    }

    constexpr int stepsPerPhase = int(fractionSteps) / InterpolationKernel::phases;
    const auto unsignedSteps = std::uint32_t(steps); // 1 .. 2^20 - 1
    const int k = int(unsignedSteps / stepsPerPhase);
    const float t = float(unsignedSteps % stepsPerPhase) * (1.0f / float(stepsPerPhase));
    const auto& rows = kernel_->rows;
    const auto& lower = rows[std::size_t(k)];
    const auto& upper = rows[std::size_t(k + 1)];

    // Taps run from lag whole + 7 (i = 0) down to lag whole - 8.
    const std::int64_t first = newest_ - whole - 7;
    const bool inside = first >= 0 && whole + 7 <= maxLag_;
    const std::int64_t start = (writeIndex_ - (whole + 7) - 1) & mask_;
    const float* left = data_.data() + start;
    const float* right = channels_ == 2 ? left + capacity_ : left;
    std::array<std::array<float, taps>, 2> gathered;
    if (!inside || start + taps > capacity_)
    {
        // Across the ring's end or the history's edges: the taps one by one.
        for (int ch = 0; ch < channels_; ++ch)
            for (int i = 0; i < taps; ++i)
                gathered[std::size_t(ch)][std::size_t(i)] =
                    inside ? data_[std::size_t(ch * capacity_ + ((start + i) & mask_))]
                           : at(ch, first + i);
        left = gathered[0].data();
        right = gathered[std::size_t(channels_ - 1)].data();
    }
    float sumLeft = 0.0f, sumRight = 0.0f;
    stereoTapSums(lower.data(), upper.data(), t, left, right, sumLeft, sumRight);
    frame[0] = sumLeft;
    if (channels_ == 2) frame[1] = sumRight;
}

} // namespace kavel
