// The history ring's set-up and its single-channel read; the writes and the
// frame reads are inline in the header.

#include "engine/HistoryRing.h"

#include <algorithm>

namespace kavel
{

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

} // namespace kavel
