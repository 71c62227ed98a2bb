// Playback of one volume-lane block: how it begins. The gain per sample
// (`advance`) is inlined from the header into the per-sample driver.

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

} // namespace kavel
