// Playback of one volume-lane block: how it begins. The gain per sample
// (`Level::advance`) is inlined from the header into the per-sample driver.

#include "engine/VolumeLane.h"

#include <algorithm>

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

} // namespace kavel
