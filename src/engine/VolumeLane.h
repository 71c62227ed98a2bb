#pragma once

// The volume lane: a gain per sample from the playing block's shape, and a
// crossfade from the block before when the block changes.

#include "engine/LaneKeys.h"
#include "ui/model/BlockTiming.h"
#include "ui/model/Curve.h"
#include "ui/model/Pattern.h"
#include "ui/model/VolumeGain.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kavel
{

// One volume-lane block being played.
struct Level
{
    LaneKey key{};
    std::uint32_t variant = 0;
    std::int64_t count = 0; // samples played
    double base = 0.0;      // progress through the block at its first sample
    double blockSamples = 1.0;
    double blockBeats = 1.0;
    float gain = 1.0f;
    bool drawn = false;
    Curve curve{};

    // Plays `key`'s block from `progress` through it (an idle key: gain 1).
    void begin(const LaneKey& key, double progress, double samplesPerBeat, const Pattern& layer);
    // The gain for the next sample, moving at most `slew` per sample so that
    // hard gates do not click. `slew` is taken by reference and read after the
    // shape's call, so that the callers' loops need not keep it across it.
    float advance(const float& slew);
    // The gains for the next `n` samples, as `n` calls of `advance` give them.
    void advanceRun(float slew, float* gains, int n);

private:
    // Whether the shape's target is the same from sample `count` through
    // `count + n - 1`, and that target.
    bool steadyTarget(int n, float& target) const;
    void follow(float* values, int n, float slew);
    double beatsAt(std::int64_t sample) const;
};

// The level that applies and the one fading out.
class VolumeLane
{
public:
    void clear()
    {
        levels_ = {};
        current_ = 0;
        fade_ = 0;
    }

    Level& current() { return levels_[std::size_t(current_)]; }
    const Level& current() const { return levels_[std::size_t(current_)]; }
    Level& previous() { return levels_[std::size_t(current_ ^ 1)]; }

    // Plays `key`'s block, the one before fading out over `fade` samples.
    void change(const LaneKey& key, double progress, double samplesPerBeat, const Pattern& layer,
                int fade)
    {
        current_ ^= 1;
        fade_ = fade;
        current().begin(key, progress, samplesPerBeat, layer);
    }

    // Samples left of the crossfade (0: none running).
    int fading() const { return fade_; }
    void stepFade() { fade_ = std::max(0, fade_ - 1); }

private:
    std::array<Level, 2> levels_{};
    int current_ = 0;
    int fade_ = 0;
};

// Defined here so that the per-sample callers in every file inline it.
inline float Level::advance(const float& slew)
{
    if (key.idle)
    {
        ++count;
        return gain;
    }
    const double x = double(count) / blockSamples + base;
    const double beats = blockBeats * x;
    const float target = drawn ? drawnGain(curve, x, beats) : volumeGainOf(int(variant), x, beats);
    gain += std::clamp(target - gain, -slew, slew);
    ++count;
    return gain;
}

} // namespace kavel
