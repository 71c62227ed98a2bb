// "Warm" resampling: slowed playback loses its highs the way slowed tape
// does. Two one-pole low-passes follow the speed of the read head: fully in
// at half speed and below, with the cutoff falling from 12 kHz as the read
// slows; out at full speed and above.

#include "engine/TimeEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel
{

namespace
{

constexpr double topCutoff = 12000.0;
constexpr double bottomCutoff = 120.0;
constexpr float tinyState = 1e-20f; // flushed: silence must not decay into denormals

} // namespace

void TimeEngine::warm(Segment& s, float* frame)
{
    if (s.key.idle || s.mode == std::uint8_t(Mode::normal) || s.keepPitch) return;

    const double lag = lagAt(s, s.elapsed);
    const double lastLag = s.warmPrimed ? s.lastLag : lagAt(s, s.elapsed - 1);
    s.lastLag = lag;

    // The read head moves 1 - (change of lag) samples per sample.
    double rate = std::abs(1.0 - (lag - lastLag));
    const double ceiling = std::min(0.45 * sampleRate_, topCutoff);
    double cutoff = ceiling;
    if (rate > 1.0)
    {
        rate = 1.0;
    }
    else
    {
        const double d = topCutoff * rate * std::sqrt(rate);
        cutoff = d < bottomCutoff ? bottomCutoff : std::min(0.45 * sampleRate_, d);
    }
    const float coef = float(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / sampleRate_));
    const float mix = float(std::clamp(2.0 * (1.0 - rate), 0.0, 1.0));

    if (!s.warmPrimed)
    {
        s.warmPrimed = true;
        s.warmCoef = coef;
        s.warmMix = mix;
        for (int ch = 0; ch < channels_; ++ch)
            s.warmStates[std::size_t(ch)].fill(frame[ch]);
    }
    else
    {
        s.warmCoef += (coef - s.warmCoef) * fades_.settingSmoothing;
        s.warmMix += (mix - s.warmMix) * fades_.settingSmoothing;
    }

    for (int ch = 0; ch < channels_; ++ch)
    {
        const float x = frame[ch];
        float& s1 = s.warmStates[std::size_t(ch)][0];
        float& s2 = s.warmStates[std::size_t(ch)][1];
        s1 += (x - s1) * s.warmCoef;
        s2 += (s1 - s2) * s.warmCoef;
        if (std::abs(s1) < tinyState) s1 = 0.0f;
        if (std::abs(s2) < tinyState) s2 = 0.0f;
        frame[ch] = x + (s2 - x) * s.warmMix;
    }
}

} // namespace kavel
