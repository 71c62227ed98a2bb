// Shaping of the volume and filter lanes: the gain of volume blocks and the
// filter setting of filter blocks, from their variant shapes or drawn curves.

#include "ui/model/BlockTiming.h"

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

float gateGain(bool open)
{
    return open ? 1.0f : 0.0f;
}

// std::fmod(x, y) for 0 <= x < 64 y, the range the shapes read per sample,
// without the library call: y * 2^k is taken away for k = 5 down to 0
// wherever it fits. Each subtraction has y * 2^k <= r < 2 y * 2^k, so it is
// exact, and the remainder is fmod's to the last bit.
double remainderOf(double x, double y)
{
    if (!(x >= 0.0 && x < 64.0 * y)) return std::fmod(x, y);
    double r = x;
    for (double step = 32.0 * y; step >= y; step *= 0.5)
        if (r >= step) r -= step;
    return r;
}

} // namespace

float volumeGain(int variant, double progress, double beats)
{
    const VolumeShape& shape =
        volumeShapes[std::size_t(variant >= 0 && variant < int(volumeShapes.size()) ? variant : 0)];
    const double d = progress < 0.0 ? 0.0 : std::min(progress, 1.0);
    const double b = beats > 0.0 ? beats : 0.0; // also maps NaN to the block's start
    const double a = shape.a;
    // Phase through the shape's period; periodic shapes start at the block's start.
    auto phase = [&] { return remainderOf(b, a) / a; };

    switch (shape.kind)
    {
    case VolumeKind::level:
        return float(shape.b);
    case VolumeKind::fadeOut:
        return float((1.0 - d) * (1.0 - d));
    case VolumeKind::fadeIn:
        return float(d * d);
    case VolumeKind::swell:
    {
        const double s = std::sin(std::numbers::pi * d);
        return float(s * s);
    }
    case VolumeKind::pump:
    {
        // Rises from silence along a smoothstep over the first 70% of the period.
        const double x = phase() / 0.7;
        return x < 1.0 ? float(x * x * (3.0 - 2.0 * x)) : 1.0f;
    }
    case VolumeKind::gate:
        return gateGain(phase() < shape.b);
    case VolumeKind::gateFadingOut:
        return gateGain(phase() < shape.b) * float((1.0 - d) * (1.0 - d));
    case VolumeKind::gateFadingIn:
        return gateGain(phase() < shape.b) * float(d * d);
    case VolumeKind::gateChangingRate:
    {
        // The rate moves from a to b gates per beat across the block.
        const double gates = b * (a + (shape.b - a) * d * 0.5);
        return gateGain(gates - std::floor(gates) < 0.5);
    }
    case VolumeKind::rhythm:
    {
        if (shape.rhythm == nullptr) return 0.0f;
        // One character per sixteenth note of a 4-beat bar.
        const double sixteenth = std::fmod(b, 4.0) * 4.0;
        const int i = sixteenth >= 0.0 ? int(std::min(sixteenth, 15.0)) : 0;
        return gateGain(shape.rhythm[i] == 'x');
    }
    case VolumeKind::swing:
    {
        const double p = phase();
        return gateGain(p < 0.58 || (p >= 0.667 && p < 0.92));
    }
    case VolumeKind::saw:
        return float(1.0 - phase());
    case VolumeKind::ramp:
        return float(phase());
    case VolumeKind::tremolo:
        return float(std::cos(twoPi * phase()) * 0.5 + 0.5);
    }
    return 1.0f;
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
