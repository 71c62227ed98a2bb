// Playback of one volume-lane block: a gain per sample, slew-limited so that
// hard gates do not click.

#include "engine/TimeEngine.h"

#include <algorithm>

namespace kavel
{

void TimeEngine::begin(Level& level, const Key& key, double progress, double samplesPerBeat,
                       const Pattern& layer) const
{
    level = Level{};
    level.key = key;
    if (key.idle) return;
    const Block& block = key.block;
    level.drawn = block.mode == Mode::drawn;
    level.variant = block.variant;
    if (level.drawn) level.curve = layer.curveOf(block);
    level.base = progress;
    level.blockBeats = block.length / (patternTicks / layer.beats());
    level.blockSamples = std::max(1.0, samplesPerBeat * level.blockBeats);
    const double beats = level.blockBeats * progress;
    level.gain = level.drawn ? drawnGain(level.curve, progress, beats)
                             : volumeGain(int(level.variant), progress, beats);
}

float TimeEngine::advance(Level& level) const
{
    if (level.key.idle)
    {
        ++level.count;
        return level.gain;
    }
    const double x = double(level.count) / level.blockSamples + level.base;
    const double beats = level.blockBeats * x;
    const float target =
        level.drawn ? drawnGain(level.curve, x, beats) : volumeGain(int(level.variant), x, beats);
    level.gain += std::clamp(target - level.gain, -gainSlew_, gainSlew_);
    ++level.count;
    return level.gain;
}

} // namespace kavel
