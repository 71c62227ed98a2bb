// Shaping of the volume and filter lanes: the gain of volume blocks and the
// filter setting of filter blocks, from their variant shapes or drawn curves.

#include "ui/model/BlockTiming.h"
#include "ui/model/VolumeGain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel
{

namespace
{

constexpr double twoPi = 2.0 * std::numbers::pi;

// Where a drawn curve is read: within its cycle when it has one (counted from
// the block's start), else at the block's progress.
double drawnPosition(const Curve& curve, double progress, double beats)
{
    if (curve.cycle == 0) return std::clamp(progress, 0.0, 1.0);
    const double cycleBeats = curve.cycle / 48.0;
    return std::fmod(std::max(beats, 0.0), cycleBeats) / cycleBeats;
}

} // namespace

float volumeGain(int variant, double progress, double beats)
{
    return volumeGainOf(variant, progress, beats);
}

FilterSetting filterSetting(int variant, double progress, double beats)
{
    const FilterShape& shape =
        filterShapes[std::size_t(variant >= 0 && variant < int(filterShapes.size()) ? variant : 0)];
    double level = 0.0;
    if (shape.cycle > 0.0)
    {
        // Each cycle swings from "from" to "to" and back.
        const double c = shape.cycle;
        level = 0.5 - 0.5 * std::cos(twoPi * std::fmod(std::max(beats, 0.0), c) / c);
    }
    else
    {
        level = std::clamp(progress, 0.0, 1.0);
    }
    // An exponential glide, even on the ear's log scale.
    return FilterSetting{shape.kind, shape.from * std::pow(shape.to / shape.from, level), shape.q};
}

double filterCutoff(double level)
{
    return 20.0 * std::pow(1000.0, std::clamp(level, 0.0, 1.0));
}

double filterDisplay(double hz)
{
    if (!(hz >= 20.0)) return 0.0;
    return std::clamp(std::log(hz / 20.0) / 6.907755278982137, 0.0, 1.0);
}

float drawnGain(const Curve& curve, double progress, double beats)
{
    if (curve.count == 0) return 1.0f;
    // Height 192 is full volume.
    return float(std::clamp(curve.lagAt(drawnPosition(curve, progress, beats)), 0.0, 1.0));
}

FilterSetting drawnFilterSetting(const Curve& curve, double progress, double beats)
{
    // The curve's tone names the filter shape whose kind and q it uses.
    const int row = curve.tone >= 1 && curve.tone <= int(filterShapes.size()) ? curve.tone - 1 : 0;
    const FilterShape& shape = filterShapes[std::size_t(row)];
    const double cutoff = curve.count != 0
                              ? filterCutoff(curve.lagAt(drawnPosition(curve, progress, beats)))
                              : 20000.0;
    return FilterSetting{shape.kind, cutoff, shape.q};
}

float Pattern::gainOf(const Block& block, double progress, double beats) const
{
    if (block.mode == Mode::drawn) return drawnGain(curveOf(block), progress, beats);
    return volumeGain(block.variant, progress, beats);
}

FilterSetting Pattern::filterOf(const Block& block, double progress, double beats) const
{
    if (block.mode == Mode::filterdrawn) return drawnFilterSetting(curveOf(block), progress, beats);
    return filterSetting(block.variant, progress, beats);
}

bool Pattern::stepsOnPurpose() const
{
    // Crushed, driven and destroyed output is stepped or clipped by design.
    for (int i = 0; i < blockCount; ++i)
    {
        const Block& block = blocks[std::size_t(i)];
        if (block.lane() != Lane::filter) continue;
        const FilterKind kind = filterOf(block, 0.0, 0.0).kind;
        if (kind == FilterKind::crush || kind == FilterKind::drive || kind == FilterKind::destroy)
            return true;
    }
    return false;
}

} // namespace kavel
