#pragma once

// The engine's smoothing: the lengths of its fades and the per-sample rates
// of its glides, worked out from the sample rate and the Smooth setting, and
// the linear ramp the mix amount moves on.

#include <algorithm>
#include <cmath>

namespace kavel
{

struct FadeTimes
{
    int length = 1;                // crossfades and the filter stage's fades: the Smooth setting
    int in1ms = 1;                 // a playback starting from silence fades in over 1 ms
    int out2ms = 1;                // ahead of a jump, a read fades out over 2 ms
    float gainSlew = 1.0f;         // gains move at most this per sample: 2 ms for a full swing
    float settingSmoothing = 1.0f; // settings glide this fraction of the way per sample, 4 ms

    void set(double sampleRate, float smoothMs)
    {
        length = std::max(1, int(std::lround(double(smoothMs) * sampleRate / 1000.0)));
        in1ms = std::min(length, std::max(1, int(std::lround(0.001 * sampleRate))));
        out2ms = std::min(length, std::max(1, int(std::lround(0.002 * sampleRate))));
        gainSlew = float(1.0 / (0.002 * sampleRate));
        settingSmoothing = float(1.0 - std::exp(-1.0 / (0.004 * sampleRate)));
    }
};

// A value moving to its target by a fixed step per sample.
struct LinearRamp
{
    float target = 1.0f;
    float now = 1.0f;
    float step = 0.0f;

    float next()
    {
        now = now < target ? std::min(target, now + step) : std::max(target, now - step);
        return now;
    }
    // `n` samples at once.
    void skip(int n)
    {
        const float distance = float(n) * step;
        now = now < target ? std::min(target, now + distance) : std::max(target, now - distance);
    }
};

} // namespace kavel
