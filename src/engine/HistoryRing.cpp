// The history ring: writing the input and the fractional reads, by 16-tap
// windowed-sinc interpolation or as the nearest earlier sample ("Vintage").

#include "engine/HistoryRing.h"
#include "engine/Kernel.h"
#include "engine/TapSums.h"

#include <algorithm>
#include <cmath>

namespace kavel
{

namespace
{
constexpr double fractionSteps = 1048576.0; // 2^20: fractions are quantised to this grid
static_assert(HistoryRing::taps == tapCount);
} // namespace

void HistoryRing::prepare(int channels, std::int64_t reach)
{
    channels_ = channels;
    const std::int64_t needed = std::max<std::int64_t>(reach, 1) + taps + 1;
    capacity_ = 1;
    while (capacity_ < needed)
        capacity_ <<= 1;
    mask_ = capacity_ - 1;
    maxLag_ = capacity_ - (taps + 1);
    data_.assign(std::size_t(channels_ * capacity_), 0.0f);
    clear();
}

void HistoryRing::clear()
{
    std::fill(data_.begin(), data_.end(), 0.0f);
    writeIndex_ = 0;
    written_ = 0;
    newest_ = -1;
}

float HistoryRing::interpolated(int channel, double position) const
{
    std::array<float, 2> frame{};
    readFrame(position, frame.data());
    return frame[std::size_t(std::clamp(channel, 0, channels_ - 1))];
}

// Reads every engine channel at one position, sharing the kernel weights.
void HistoryRing::readFrame(double position, float* frame) const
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
