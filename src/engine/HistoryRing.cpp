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

void HistoryRing::readSpan(int ch, std::int64_t index, int n, float* out) const
{
    const float* ring = channel(ch);
    if (index < 0)
    {
        for (int k = 0; k < n; ++k)
            out[k] = index + k >= 0 ? ring[slotOf(index + k)] : 0.0f;
        return;
    }
    // One or two copies: up to the ring's end, then on from its start.
    const std::int64_t slot = slotOf(index);
    const auto first = int(std::min<std::int64_t>(n, capacity_ - slot));
    std::copy_n(ring + slot, first, out);
    std::copy_n(ring, n - first, out + first);
}

float HistoryRing::interpolated(int channel, double position) const
{
    std::array<float, 2> frame{};
    readFrame(position, frame.data());
    return frame[std::size_t(std::clamp(channel, 0, channels_ - 1))];
}

} // namespace kavel
