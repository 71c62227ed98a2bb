// Fractional reads from the history: 16-tap windowed-sinc interpolation, or
// the nearest earlier sample for the "Vintage" setting.

#include "engine/Kernel.h"
#include "engine/TapSums.h"
#include "engine/TimeEngine.h"

#include <algorithm>
#include <cmath>

namespace kavel
{

namespace
{
constexpr double fractionSteps = 1048576.0; // 2^20: fractions are quantised to this grid
static_assert(TimeEngine::taps == InterpolationKernel::taps && TimeEngine::taps == tapCount);
// The taps reach 8 samples past the read point: the delayed clock's margin.
static_assert(TimeEngine::delaySamples == TimeEngine::taps / 2);
} // namespace

float TimeEngine::interpolated(int channel, double position) const
{
    std::array<float, 2> frame{};
    readFrame(position, frame.data());
    return frame[std::size_t(std::clamp(channel, 0, channels_ - 1))];
}

// Reads every engine channel at one position, sharing the kernel weights.
void TimeEngine::readFrame(double position, float* frame) const
{
    if (position < -8.0 || double(newest_) - position > double(maxLag_))
    {
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = 0.0f;
        return;
    }

    if (resample_ == Resample::vintage)
    {
        const std::int64_t n = std::int64_t(std::floor(position + 1e-9));
        const std::int64_t index = std::min(n, newest_ - delaySamples);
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
    if (whole < delaySamples || (whole == delaySamples && steps > 0))
    {
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = at(ch, newest_ - delaySamples);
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
    const float* left = history_.data() + start;
    const float* right = channels_ == 2 ? left + capacity_ : left;
    std::array<std::array<float, taps>, 2> gathered;
    if (!inside || start + taps > capacity_)
    {
        // Across the ring's end or the history's edges: the taps one by one.
        for (int ch = 0; ch < channels_; ++ch)
            for (int i = 0; i < taps; ++i)
                gathered[std::size_t(ch)][std::size_t(i)] =
                    inside ? history_[std::size_t(ch * capacity_ + ((start + i) & mask_))]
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
