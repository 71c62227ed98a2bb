#pragma once

// The input meter: the loudest sample of each tick of the pattern, for the
// editors to show what each step of the bar received.

#include "ui/model/Pattern.h"

#include <algorithm>
#include <array>

namespace kavel
{

class InputMeter
{
public:
    // Starts over at the next tick (the peaks already taken stay).
    void restart()
    {
        tick_ = -1;
        running_ = 0.0f;
    }
    // Takes a sample's level at `tick`; a new tick stores the last one's peak.
    void update(int tick, float value)
    {
        if (tick != tick_)
        {
            if (tick_ >= 0) peaks_[std::size_t(tick_)] = running_;
            tick_ = tick;
            running_ = 0.0f;
        }
        running_ = std::max(running_, value);
    }
    // Copies the peak of every tick (`patternTicks` values).
    void copyTo(float* out) const { std::copy(peaks_.begin(), peaks_.end(), out); }

private:
    std::array<float, patternTicks> peaks_{};
    int tick_ = -1;
    float running_ = 0.0f;
};

} // namespace kavel
