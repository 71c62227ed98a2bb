// Playback of one volume-lane block: how it begins, and its gains over a
// steady run. The gain per sample (`Level::advance`) is inlined from the
// header into the per-sample driver.

#include "engine/VolumeLane.h"
#include "ui/model/Modes.h"
#include "ui/model/VolumeGain.h"

#include <algorithm>
#include <cmath>

namespace kavel
{

void Level::begin(const LaneKey& laneKey, double progress, double samplesPerBeat,
                  const Pattern& layer)
{
    *this = Level{};
    key = laneKey;
    if (key.idle) return;
    const Block& block = key.block;
    drawn = block.mode == Mode::drawn;
    variant = block.variant;
    if (drawn) curve = layer.curveOf(block);
    base = progress;
    blockBeats = block.length / (patternTicks / layer.beats());
    blockSamples = std::max(1.0, samplesPerBeat * blockBeats);
    const double beats = blockBeats * progress;
    gain = drawn ? drawnGain(curve, progress, beats) : volumeGain(int(variant), progress, beats);
}

double Level::beatsAt(std::int64_t sample) const
{
    // As `advance` works it out, and as the shapes clamp it.
    const double beats = blockBeats * (double(sample) / blockSamples + base);
    return beats > 0.0 ? beats : 0.0;
}

// A gate's target only changes where its phase crosses the gate's width or
// wraps. Both ends of the span are worked out exactly as `advance` does. The
// phase is the remainder of the beats over the period, exact, divided by the
// period: within one period it never falls as the beats grow. A span shorter
// than half a period whose remainder does not fall between its ends has not
// wrapped, and then equal targets at both ends hold all through.
bool Level::steadyTarget(int n, float& target) const
{
    if (drawn || variant >= volumeShapes.size()) return false;
    const VolumeShape& shape = volumeShapes[std::size_t(variant)];
    if (shape.kind == VolumeKind::level)
    {
        target = volumeGainAs<VolumeKind::level>(shape, 0.0, 0.0);
        return true;
    }
    if (shape.kind != VolumeKind::gate || !(shape.a > 0.0)) return false;
    const std::int64_t last = count + n - 1;
    const double first = double(count) / blockSamples + base;
    const double end = double(last) / blockSamples + base;
    const double b0 = beatsAt(count), b1 = beatsAt(last);
    if (!(b1 - b0 < 0.25 * shape.a) || std::fmod(b1, shape.a) < std::fmod(b0, shape.a))
        return false;
    const float t0 = volumeGain(int(variant), first, blockBeats * first);
    if (t0 != volumeGain(int(variant), end, blockBeats * end)) return false;
    target = t0;
    return true;
}

void Level::advanceRun(float slew, float* gains, int n)
{
    if (key.idle || drawn)
    {
        for (int k = 0; k < n; ++k)
            gains[k] = advance(slew);
        return;
    }
    // The targets first: they do not depend on each other.
    float target = 0.0f;
    if (steadyTarget(n, target))
    {
        std::fill_n(gains, n, target);
    }
    else
    {
        // The shape's kind chosen once for the run, its formula inlined in the loop.
        const VolumeShape& shape = volumeShapeOf(int(variant));
        withVolumeKind(shape.kind,
                       [&](auto kind)
                       {
                           for (int k = 0; k < n; ++k)
                           {
                               const double x = double(count + k) / blockSamples + base;
                               gains[k] = volumeGainAs<kind.value>(shape, x, blockBeats * x);
                           }
                       });
    }
    count += n;
    follow(gains, n, slew);
}

// Turns targets into the gains `advance` gives for them, in place: each moves
// from the last by at most `slew` (gain += clamp(target - gain, -slew, slew)).
// From a gain that sits on the last target, a step lands exactly on the next
// target when the targets move by no more than the slew and the addition
// rounds back onto it. A stretch of such steps (a held or slowly moving shape,
// the common case) needs no chain of dependent additions; the chain takes
// over from the first step that is limited or rounds elsewhere.
void Level::follow(float* values, int n, float slew)
{
    float previous = gain;
    int k = 0;
    for (; k < n; ++k)
    {
        const float step = values[k] - previous;
        if (!(step >= -slew && step <= slew) || previous + step != values[k]) break;
        previous = values[k];
    }
    for (; k < n; ++k)
    {
        previous += std::clamp(values[k] - previous, -slew, slew);
        values[k] = previous;
    }
    gain = previous;
}

} // namespace kavel
