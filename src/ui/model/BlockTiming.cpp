#include "ui/model/BlockTiming.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kavel
{

namespace
{

constexpr double twoPi = 2.0 * std::numbers::pi;

// The display and the glyphs draw custom blocks at 120 BPM.
constexpr double displayMsPerBeat = 500.0;

double variantValue(Mode mode, int variant)
{
    return variantTable(mode)[std::size_t(validVariant(mode, variant))].value;
}

// Exponent of a stop or spin-up ramp: 4 raised to the variant's bend.
double tapeExponent(int variant)
{
    return std::pow(4.0, std::clamp(tapeCurveFor(variant), -1.0, 1.0));
}

// Where x falls inside a cycled curve: the number of whole cycles before it,
// the cycle's share of the block and x as a fraction of the current cycle.
struct CyclePosition
{
    double x;
    double cycles = 0.0;
    double span = 1.0;
};

CyclePosition cyclePosition(const Curve& curve, double progress, double blockBeats)
{
    CyclePosition at{std::clamp(progress, 0.0, 1.0)};
    if (curve.cycle != 0 && blockBeats > 0.0)
    {
        at.span = curve.cycle / 48.0 / blockBeats;
        at.cycles = std::floor(at.x / at.span + 1e-9);
        at.x = std::clamp(at.x / at.span - at.cycles, 0.0, 1.0);
    }
    return at;
}

} // namespace

double repeatBeats(int variant)
{
    return variantValue(Mode::repeat, variant);
}
double halfSpeed(int variant)
{
    return variantValue(Mode::half, variant);
}
bool halfKeepsPitch(int variant)
{
    return variant == 1;
}
double reverseSpeed(int variant)
{
    return variantValue(Mode::reverse, variant);
}
double tapeCurveFor(int variant)
{
    return variantValue(Mode::stop, variant);
}
double scratchCycleBeats(int variant)
{
    return variantValue(Mode::scratch, variant);
}

double filterCycleBeats(int variant)
{
    if (variant < 0 || variant >= int(filterShapes.size())) return 0.0;
    return filterShapes[std::size_t(variant)].cycle;
}

double volumeCycleBeats(int variant)
{
    if (variant < 0 || variant >= int(volumeShapes.size())) return 0.0;
    const VolumeShape& shape = volumeShapes[std::size_t(variant)];
    switch (shape.kind)
    {
    case VolumeKind::pump:
    case VolumeKind::gate:
    case VolumeKind::swing:
    case VolumeKind::saw:
    case VolumeKind::ramp:
    case VolumeKind::tremolo:
        return shape.a;
    case VolumeKind::rhythm:
        return 4.0;
    default:
        return 0.0;
    }
}

const char* refreshText(int sixteenths)
{
    switch (sixteenths)
    {
    case 16:
        return "1";
    case 8:
        return "1/2";
    case 4:
        return "1/4";
    case 2:
        return "1/8";
    default:
        return "";
    }
}

double blockSpeed(const Block& block)
{
    if (block.mode != Mode::half) return 1.0;
    return block.speed != 0 ? block.speed / 1000.0 : halfSpeed(block.variant);
}

bool blockKeepsPitch(const Block& block)
{
    if (block.mode != Mode::half) return false;
    return block.keep != 0 || halfKeepsPitch(block.variant);
}

namespace
{
// A glide lasts a sixteenth note at most, and half the block on short blocks.
double glideBeats(bool keepsPitch, double blockBeats)
{
    const double halfBlock = blockBeats * 0.5;
    if (keepsPitch || halfBlock < 0.0) return 0.0;
    return std::min(0.25, halfBlock);
}
} // namespace

double halfGlide(int variant, double blockBeats)
{
    return glideBeats(halfKeepsPitch(variant), blockBeats);
}

double halfGlide(const Block& block, double blockBeats)
{
    return glideBeats(blockKeepsPitch(block), blockBeats);
}

double halfEntrySpeed(const Pattern& pattern, const Block& block)
{
    // The block under the tick before this one, wrapping to the end of the
    // previous pass; time blocks never overlap, so the first match is the one.
    const int index = pattern.blockAt((block.start + patternTicks - 1) % patternTicks, Lane::time);
    if (index < 0) return 1.0;
    const Block& before = pattern.blocks[std::size_t(index)];
    if (before.mode == Mode::half && !blockKeepsPitch(before)) return blockSpeed(before);
    return 1.0;
}

double halfTravel(double speed, double t, double glide, double entry)
{
    const bool gliding = glide > 0.0 && t < glide;
    return halfTravelWithSine(speed, t, glide, entry,
                              gliding ? std::sin(t * std::numbers::pi / glide) : 0.0);
}

bool blockPlays(const Block& block, long pass)
{
    const std::int32_t chance = block.chance;
    if (chance == 100) return true;

    const int cycleLength = chance >> 16;
    const std::uint32_t mask = std::uint32_t(chance) & 0xFFFFu;
    if (chance > 100 && cycleLength >= 2 && cycleLength <= 16 && mask != 0 &&
        mask < (1u << cycleLength) - 1u)
    {
        const long n = cycleLength;
        const long i = ((pass % n) + n) % n;
        return ((mask >> i) & 1u) != 0;
    }

    // SplitMix64 over the pass and the block's place: the same pass always
    // decides the same way, in the plug-in and in the page alike.
    const std::uint64_t place = (std::uint64_t(block.start) << 8) | std::uint64_t(block.lane());
    std::uint64_t h =
        (std::uint64_t(pass) * 0x9E3779B97F4A7C15ull) ^ (place * 0xBF58476D1CE4E5B9ull);
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    return std::int64_t(h % 100) < chance;
}

double refreshedLag(double lag, double period)
{
    if (!(period > 0.0)) return lag;
    return std::max(0.0, lag - std::floor(lag / period + 1e-6) * period);
}

double customLag(const Curve& curve, double progress, double blockBeats, double msPerBeat)
{
    const CyclePosition at = cyclePosition(curve, progress, blockBeats);
    if (curve.fine != 0)
    {
        // An absolute range: fine / 2 ms at full height (384), cycles do not add.
        if (!(blockBeats > 0.0 && msPerBeat > 0.0)) return 0.0;
        return curve.fine * 0.5 * (curve.lagAt(at.x) * 0.5) / msPerBeat / blockBeats;
    }
    // Each finished cycle adds one cycle's length, so the curve replays from
    // the block's start: this is how repeat rhythms play.
    double lag = 0.0, speed = 0.0;
    if (!easedCorner(curve, at.x, blockBeats * at.span, lag, speed)) lag = curve.lagAt(at.x);
    return (lag + at.cycles) * at.span;
}

double customSpeed(const Curve& curve, double progress, double blockBeats, double msPerBeat)
{
    const CyclePosition at = cyclePosition(curve, progress, blockBeats);
    const double beats = curve.cycle != 0 && blockBeats > 0.0 ? curve.cycle / 48.0 : blockBeats;
    if (curve.fine != 0)
    {
        const double msPerCurve = beats * msPerBeat;
        if (!(msPerCurve > 0.0)) return 1.0;
        return 1.0 - curve.fine * 0.5 * ((1.0 - curve.speedAt(at.x)) * 0.5) / msPerCurve;
    }
    double lag = 0.0, speed = 0.0;
    if (easedCorner(curve, at.x, beats, lag, speed)) return speed;
    return curve.speedAt(at.x);
}

double blockLagBeats(const Pattern& pattern, const Block& block, double t)
{
    const double d = pattern.ticksToBeats(block.length);
    if (!(d > 0.0)) return 0.0;
    double e = t > 0.0 ? std::min(t, d) : 0.0; // NaN reads the block's start
    const double f = e / d;
    const double p = f < 0.0 ? 0.0 : std::min(f, 1.0);

    switch (block.mode)
    {
    case Mode::repeat:
    {
        // The first slice of the block (or of the current refresh period)
        // plays over and over.
        const double h = repeatBeats(block.variant);
        const int refresh = pattern.refreshTicks(block);
        if (refresh > 0) e = std::fmod(e, pattern.ticksToBeats(refresh));
        return e - std::fmod(e, h);
    }
    case Mode::half:
    {
        const double s = blockSpeed(block);
        const double g = halfGlide(block, d);
        const double m = halfEntrySpeed(pattern, block);
        double lag = e - halfTravel(s, e, g, m);
        // A fast block starts behind and reaches the present at its end.
        if (s > 1.0) lag -= d - halfTravel(s, d, g, m);
        return lag;
    }
    case Mode::reverse:
        return e * (reverseSpeed(block.variant) + 1.0);
    case Mode::stop:
    {
        // Speed falls from 1 to 0 as 1 - p^l.
        const double l = tapeExponent(block.variant);
        return e - (p - std::pow(p, l + 1.0) / (l + 1.0)) * d;
    }
    case Mode::start:
    {
        // Speed rises from 0 to 1 as p^(1/l).
        const double k = 1.0 / tapeExponent(block.variant) + 1.0;
        return e - std::pow(p, k) / k * d;
    }
    case Mode::scratch:
    {
        // The played position swings around the block's start.
        const double h = scratchCycleBeats(block.variant);
        return e - h / twoPi * std::sin(twoPi * e / h);
    }
    case Mode::custom:
    {
        const double period = double(pattern.refreshTicks(block)) / block.length;
        return refreshedLag(customLag(pattern.curveOf(block), f, d, displayMsPerBeat), period) * d;
    }
    default:
        return 0.0;
    }
}

double displayLagBeats(const Pattern& pattern, double beats)
{
    if (std::isnan(beats)) beats = 0.0;
    // Clamped as a double first so that no position, however wild, overflows the int.
    double rawTick = std::floor(beats * patternTicks / pattern.beats());
    if (!(rawTick >= 0.0)) rawTick = 0.0;
    const int tick = int(std::min(rawTick, double(patternTicks - 1)));

    const int volumeIndex = pattern.blockAt(tick, Lane::volume);
    if (volumeIndex >= 0)
    {
        const Block& block = pattern.blocks[std::size_t(volumeIndex)];
        const double length = pattern.ticksToBeats(block.length);
        const double x = std::clamp(beats - pattern.ticksToBeats(block.start), 0.0, length);
        if (pattern.gainOf(block, x / length, x) < 0.05f) return -1.0;
    }

    const int timeIndex = pattern.blockAt(tick, Lane::time);
    if (timeIndex < 0) return 0.0;
    const Block& block = pattern.blocks[std::size_t(timeIndex)];
    const double d = pattern.ticksToBeats(block.length);
    const double x = std::clamp(beats - pattern.ticksToBeats(block.start), 0.0, d);
    const double p = x / d;

    switch (block.mode)
    {
    case Mode::scratch:
        // The record is turning round.
        if (std::abs(std::cos(twoPi * x / scratchCycleBeats(block.variant))) < 0.1) return -1.0;
        break;
    case Mode::custom:
        if (std::abs(customSpeed(pattern.curveOf(block), p, d, displayMsPerBeat)) < 0.03)
            return -1.0;
        break;
    case Mode::stop:
        if (p > 1.0 || float(1.0 - std::pow(p, tapeExponent(block.variant))) < 0.01f) return -1.0;
        break;
    default:
        break;
    }
    return blockLagBeats(pattern, block, x);
}

} // namespace kavel
