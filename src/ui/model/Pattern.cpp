/*
 * Edits a pattern: a list of blocks on a fixed grid of ticks, sorted by key, with each block
 * belonging to one lane. Painting first cuts the range free in its lane and then inserts the new
 * block, so neighbours are shortened or split. Blocks of the curve modes hold an index into a pool
 * of curves that several blocks may share; a changed curve is therefore added to the pool and the
 * block pointed at it. Edits can move blocks and renumber curves, so indices taken before an edit
 * may no longer fit after it.
 */
#include "ui/model/Pattern.h"

#include <algorithm>
#include <cmath>

namespace kavel
{

// For these modes a block's variant is an index into the pattern's curves, not a row of a variant
// table.
bool isCurveMode(Mode mode)
{
    return mode == Mode::custom || mode == Mode::drawn || mode == Mode::filterdrawn;
}

// Values from 1 to 100 stand alone. Larger ones pack a count of 2 to 16 passes above a 16-bit mask
// with one bit per pass. An empty mask and a full one are refused: 4 passes with mask 5 is valid,
// with mask 15 it is not. Values from 101 to 65535 have a count of 0 and fail.
bool isValidChance(int chance)
{
    if (chance >= 1 && chance <= 100) return true;
    if (chance <= 100) return false;
    const int passes = chance >> 16;
    const int mask = chance & 0xffff;
    return passes >= 2 && passes <= 16 && mask != 0 && mask < (1 << passes) - 1;
}

// Resets the fields a mode has no use for, so curves that differ only in those compare equal and
// share one place in the pool.
Curve normalisedCurve(const Curve& curve, Mode mode)
{
    Curve c = curve;
    switch (mode)
    {
    case Mode::custom:
        c.tone = 0;
        c.volumeTag = 0;
        break;
    case Mode::drawn:
        c.tone = 0;
        c.fine = 0;
        c.keep = 0;
        c.glide = 1;
        break;
    case Mode::filterdrawn:
        if (c.tone == 0) c.tone = 1; // the first filter shape, a low-pass sweep
        c.fine = 0;
        c.volumeTag = 0;
        c.keep = 0;
        c.glide = 1;
        break;
    default:
        break;
    }
    return c;
}

// Brings equal settings to one form so that blocks can be compared field by field. Speed 500 with
// keep matches row 0 and ends as row 1 with speed and keep at 0. Speed 750 with keep becomes the
// "3/4" row with keep still set.
void canonicalSpeed(Block& block)
{
    constexpr int tape = 0, keepVariant = 1;
    const bool keep = block.keep != 0 || block.variant == keepVariant;
    if (block.variant == keepVariant) block.variant = tape;
    if (block.speed != 0)
    {
        bool matched = false;
        for (std::size_t v = 0; v < halfVariants.size(); ++v)
        {
            // The keep row has the same factor as row 0; pitch keeping is put back after the
            // search.
            if (int(v) == keepVariant) continue;
            if (std::abs(halfVariants[v].value * 1000.0 - block.speed) <= 1e-6)
            {
                block.variant = std::uint8_t(v);
                block.speed = 0;
                matched = true;
                break;
            }
        }
        if (!matched)
        {
            block.variant = tape;
            block.keep = keep ? 1 : 0;
            return;
        }
    }
    if (!keep)
        block.keep = 0;
    else if (block.variant != tape)
        block.keep = 1;
    else
    {
        block.keep = 0;
        block.variant = keepVariant;
    }
}

namespace
{
// Clamps a tick range; false when nothing is left to act on.
bool clampRange(int& start, int& end)
{
    if (end < 0) return false;
    start = std::clamp(start, 0, patternTicks);
    end = std::min(end, patternTicks);
    return start < end;
}
} // namespace

// A free length counts quarter beats, so 6 means 1.5 beats; 0 leaves the named length in charge.
double Pattern::beats() const
{
    return quarterBeats != 0 ? quarterBeats * 0.25 : lengthBeats(length);
}

// Layer 0 is the pattern itself and layer k is layers[k - 1]. Any other number gives a shared
// empty pattern, so callers get a valid reference.
const Pattern& Pattern::layer(int k) const
{
    static const Pattern empty;
    if (k == 0) return *this;
    if (k >= 1 && k <= int(layers.size())) return layers[std::size_t(k - 1)];
    return empty;
}

// The end is exclusive: where two blocks touch, the shared tick belongs to the later one.
int Pattern::blockAt(int tick, Lane lane) const
{
    for (int i = 0; i < blockCount; ++i)
    {
        const Block& b = blocks[std::size_t(i)];
        if (b.lane() == lane && b.start <= tick && tick < b.end()) return i;
    }
    return -1;
}

// Ticks without a block hold -1. Block indices are stored in a signed byte, which limits how far
// the block count may grow.
void Pattern::fillTickTable(std::array<std::int8_t, patternTicks>& table, Lane lane) const
{
    table.fill(-1);
    for (int i = 0; i < blockCount; ++i)
    {
        const Block& b = blocks[std::size_t(i)];
        if (b.lane() != lane) continue;
        for (int t = b.start; t < b.end() && t < patternTicks; ++t)
            table[std::size_t(t)] = std::int8_t(i);
    }
}

std::uint8_t Pattern::lanesUsed() const
{
    std::uint8_t mask = 0;
    for (int i = 0; i < blockCount; ++i)
        mask |= laneBit(blocks[std::size_t(i)].lane());
    return mask;
}

// The reference points into the pool, which addCurve may rearrange, so copy the curve before
// making changes.
const Curve& Pattern::curveOf(const Block& block) const
{
    if (isCurveMode(block.mode) && block.variant < curveCount) return curves[block.variant];
    return emptyCurve;
}

bool Pattern::canRefresh(const Block& block) const
{
    if (block.mode == Mode::repeat) return true;
    return block.mode == Mode::custom && curveOf(block).modeTag == int(Mode::repeat) + 1;
}

// The setting counts sixteenth notes, a quarter beat each. In a pattern of 4 beats, 8 sixteenths
// are 2 beats, or half of patternTicks. A period that is not shorter than the block gives 0, as it
// would never come round inside it.
int Pattern::refreshTicks(const Block& block) const
{
    if (block.refresh == 0 || !canRefresh(block)) return 0;
    const long ticks = std::lround(patternTicks / beats() * block.refresh * 0.25);
    return ticks > 0 && ticks < block.length ? int(ticks) : 0;
}

// A block with an equal key goes after those already there. When the list is full the block is
// dropped without notice, so callers that care must look it up.
void Pattern::insertSorted(const Block& block)
{
    if (blockCount >= maxBlocks) return;
    int at = 0;
    while (at < blockCount && blocks[std::size_t(at)].key() <= block.key())
        ++at;
    std::copy_backward(blocks.begin() + at, blocks.begin() + blockCount,
                       blocks.begin() + blockCount + 1);
    blocks[std::size_t(at)] = block;
    ++blockCount;
}

// The caller must pass a valid index. The slot freed at the end is reset.
void Pattern::removeBlock(int index)
{
    std::copy(blocks.begin() + index + 1, blocks.begin() + blockCount, blocks.begin() + index);
    --blockCount;
    blocks[blockCount] = Block{};
}

void Pattern::paint(int start, int end, Mode mode, int variant)
{
    if (!clampRange(start, end)) return;
    cutOut(start, end, laneBit(laneOf(mode)));
    if (mode == Mode::normal) return;

    if (isCurveMode(mode))
    {
        if (variant < 0 || variant >= curveCount)
            variant = std::max(0, addCurve(normalisedCurve(emptyCurve, mode)));
    }
    else
        variant = validVariant(mode, variant);

    Block b;
    // After clampRange both values are at most patternTicks, which must fit a byte for these casts
    // to hold.
    b.start = std::uint8_t(start);
    b.length = std::uint8_t(end - start);
    b.mode = mode;
    b.variant = std::uint8_t(variant);
    insertSorted(b);
}

void Pattern::paintCurve(int start, int end, Mode mode, const Curve& curve)
{
    if (!isCurveMode(mode) || !clampRange(start, end)) return;
    cutOut(start, end, laneBit(laneOf(mode)));
    const int index = addCurve(normalisedCurve(curve, mode));
    // The cut has already happened here, so when the pool has no room the range stays empty.
    if (index < 0) return;
    Block b;
    b.start = std::uint8_t(start);
    b.length = std::uint8_t(end - start);
    b.mode = mode;
    b.variant = std::uint8_t(index);
    insertSorted(b);
}

void Pattern::paintCustom(int start, int end, const Curve& curve)
{
    paintCurve(start, end, Mode::custom, curve);
}

void Pattern::erase(int start, int end, std::uint8_t laneMask)
{
    if (clampRange(start, end)) cutOut(start, end, laneMask);
}

// Collects what remains of every block first and then rebuilds the list from those copies. With
// from equal to to, nothing is removed and a block around that tick is split in two. Returns false
// when the curve of a remaining part could not be stored.
bool Pattern::cutOut(int from, int to, std::uint8_t laneMask)
{
    // An inverted range would keep overlapping parts on both sides.
    if (to < from) return true;
    struct Part
    {
        Block block;
        bool hasCrop = false;
        Curve crop;
    };
    // Worst case every block splits in two; parts beyond the block limit are
    // dropped by insertSorted just as a 97th painted block would be.
    std::vector<Part> parts;
    parts.reserve(std::size_t(blockCount) * 2);

    for (int i = 0; i < blockCount; ++i)
    {
        const Block& b = blocks[std::size_t(i)];
        const bool hit = (laneMask & laneBit(b.lane())) != 0 && b.start < to && from < b.end();
        if (!hit)
        {
            parts.push_back({b, false, {}});
            continue;
        }
        const bool curved = isCurveMode(b.mode);
        // The crop is given as fractions of the old block. For a block at 10 with length 20,
        // cutting 15 to 20 keeps 0 to 0.25 on the left and 0.5 to 1 on the right.
        auto cropOf = [&](int partStart, int partEnd)
        {
            return curveOf(b).cropped(double(partStart - b.start) / b.length,
                                      double(partEnd - b.start) / b.length, b.mode == Mode::custom);
        };
        if (b.start < from)
        {
            Part p{b, false, {}};
            p.block.length = std::uint8_t(from - b.start);
            if (curved)
            {
                p.hasCrop = true;
                p.crop = cropOf(b.start, from);
            }
            parts.push_back(p);
        }
        if (b.end() > to)
        {
            Part p{b, false, {}};
            p.block.start = std::uint8_t(to);
            p.block.length = std::uint8_t(b.end() - to);
            if (curved)
            {
                p.hasCrop = true;
                p.crop = cropOf(to, b.end());
            }
            parts.push_back(p);
        }
    }

    const int oldCount = blockCount;
    blockCount = 0;
    for (const Part& p : parts)
        insertSorted(p.block);
    for (int i = blockCount; i < oldCount; ++i)
        blocks[std::size_t(i)] = Block{};

    bool allStored = true;
    // Curves are stored only once all blocks are back. addCurve may discard curves that no block
    // uses, and until its turn each part still holds its old index, which protects the curve.
    // Sorting may have moved the parts, so they are found again by start and lane.
    for (const Part& p : parts)
    {
        if (!p.hasCrop) continue;
        const int index = blockAt(p.block.start, p.block.lane());
        if (index < 0)
        {
            allStored = false;
            continue;
        }
        setCurve(index, p.crop);
        const Block& stored = blocks[std::size_t(index)];
        // setCurve does not report a full pool, so the result is compared with what should have
        // been stored.
        if (!(curveOf(stored) == normalisedCurve(p.crop, stored.mode))) allStored = false;
    }
    return allStored;
}

// Removes the block and paints it again over the new range, which also cuts into neighbours in its
// lane. Painting creates a fresh block, so the remaining settings are put back afterwards. Returns
// the block's new index, or -1 if it is not there.
int Pattern::resize(int index, int start, int end)
{
    if (!validIndex(index) || end < 0) return -1;
    start = std::clamp(start, 0, patternTicks);
    end = std::min(end, patternTicks);
    if (start >= end) return -1;

    const Block old = blocks[std::size_t(index)];
    const Curve curve = curveOf(old);
    removeBlock(index);
    if (isCurveMode(old.mode))
        paintCurve(start, end, old.mode, curve);
    else
        paint(start, end, old.mode, old.variant);

    const int now = blockAt(start, old.lane());
    if (now < 0) return -1;
    setChance(now, old.chance);
    setWet(now, old.wet);
    setRefresh(now, old.refresh);
    if (old.mode == Mode::half)
    {
        blocks[std::size_t(now)].speed = old.speed;
        blocks[std::size_t(now)].keep = old.keep;
    }
    return now;
}

// The zero-width cut makes two blocks out of one. If a half's curve cannot be stored, the saved
// copy is restored, so a slice happens fully or not at all.
void Pattern::slice(int tick, std::uint8_t laneMask)
{
    if (tick <= 0 || tick >= patternTicks) return;
    const Pattern before = *this;
    if (!cutOut(tick, tick, laneMask)) *this = before;
}

void Pattern::setVariant(int index, int variant)
{
    if (!validIndex(index)) return;
    Block& b = blocks[std::size_t(index)];
    const int count = isCurveMode(b.mode) ? curveCount : numVariants(b.mode);
    if (variant < 0 || variant >= count) return;
    if (isCurveMode(b.mode))
    {
        setCurveIndex(index, variant);
        return;
    }
    b.variant = std::uint8_t(variant);
    // An explicit speed would override the chosen row, so it is cleared.
    b.speed = 0;
    if (b.mode == Mode::half)
        canonicalSpeed(b);
    else
        b.keep = 0;
}

void Pattern::setSpeed(int index, double speed, bool keep)
{
    if (!validIndex(index)) return;
    Block& b = blocks[std::size_t(index)];
    // A custom block keeps this flag in its curve, and the speed argument has no effect on it.
    if (b.mode == Mode::custom)
    {
        Curve c = curveOf(b);
        c.keep = keep ? 1 : 0;
        setCurve(index, c);
        return;
    }
    if (b.mode != Mode::half) return;

    // A speed that is zero, negative or not finite leaves the current speed alone, so the call
    // changes only keep.
    if (speed > 0.0 && std::isfinite(speed))
    {
        const double clamped = std::clamp(speed, 0.05, 3.0);
        b.variant = 0;
        b.speed = std::uint16_t(std::lround(clamped * 1000.0));
        // Compared before rounding, because "2/3" becomes 667 thousandths, which canonicalSpeed
        // would not match to the row's 666.67.
        for (std::size_t v = 0; v < halfVariants.size(); ++v)
        {
            if (v != 1 && std::abs(halfVariants[v].value - clamped) <= 1e-6)
            {
                b.variant = std::uint8_t(v);
                b.speed = 0;
                break;
            }
        }
    }
    else if (b.variant == 1)
        b.variant = 0;
    // Row 1 counts as keep in canonicalSpeed, so it has been replaced by row 0 above; otherwise
    // this flag could not turn keep off.
    b.keep = keep ? 1 : 0;
    canonicalSpeed(b);
}

void Pattern::setChance(int index, int chance)
{
    if (validIndex(index) && isValidChance(chance)) blocks[std::size_t(index)].chance = chance;
}

void Pattern::setRefresh(int index, int steps)
{
    if (!validIndex(index) || !canRefresh(blocks[std::size_t(index)])) return;
    if (steps == 0 ||
        std::find(refreshSteps.begin(), refreshSteps.end(), steps) != refreshSteps.end())
        blocks[std::size_t(index)].refresh = std::uint8_t(steps);
}

void Pattern::setWet(int index, int wet)
{
    if (validIndex(index) && blocks[std::size_t(index)].lane() == Lane::filter && wet >= 1 &&
        wet <= 100)
        blocks[std::size_t(index)].wet = std::uint8_t(wet);
}

// Adds a curve and leaves the old one as it is, since other blocks may use it. With no room in the
// pool the block keeps its present curve.
void Pattern::setCurve(int index, const Curve& curve)
{
    if (!validIndex(index) || !isCurveMode(blocks[std::size_t(index)].mode)) return;
    const int stored = addCurve(normalisedCurve(curve, blocks[std::size_t(index)].mode));
    if (stored >= 0) setCurveIndex(index, stored);
}

void Pattern::setCurveIndex(int index, int curve)
{
    Block& b = blocks[std::size_t(index)];
    b.variant = std::uint8_t(curve);
    // Only a repeat rhythm refreshes; a stale period would neither play nor be written.
    if (!canRefresh(b)) b.refresh = 0;
}

// Returns the index of an equal curve if there is one, or -1 when all places are in use. Point a
// block at the result before adding another curve: a curve without a block may be discarded then,
// and the indices renumbered.
int Pattern::addCurve(const Curve& curve)
{
    for (int i = 0; i < curveCount; ++i)
        if (curves[std::size_t(i)] == curve) return i;
    if (curveCount >= maxCurves)
    {
        dropUnusedCurves();
        if (curveCount >= maxCurves) return -1;
    }
    curves[curveCount] = curve;
    return curveCount++;
}

// Renumbers curves in the order blocks first use them, and shared curves stay shared: blocks using
// 5, 2, 5 end up with 0, 1, 0.
void Pattern::dropUnusedCurves()
{
    std::array<int, maxCurves> renumber;
    renumber.fill(-1);
    std::array<Curve, maxCurves> kept{};
    int keptCount = 0;
    for (int i = 0; i < blockCount; ++i)
    {
        Block& b = blocks[std::size_t(i)];
        if (!isCurveMode(b.mode) || b.variant >= curveCount) continue;
        int& to = renumber[b.variant];
        if (to < 0)
        {
            to = keptCount++;
            kept[std::size_t(to)] = curves[b.variant];
        }
        b.variant = std::uint8_t(to);
    }
    curves = kept;
    curveCount = std::uint8_t(keptCount);
}

// Curves are compared by content, so two patterns can be equal although their pools are ordered
// differently or hold unused curves.
bool Pattern::operator==(const Pattern& other) const
{
    // A free length overrides the named one, which then no longer plays.
    if (quarterBeats != other.quarterBeats || (quarterBeats == 0 && length != other.length) ||
        blockCount != other.blockCount || layers != other.layers)
        return false;
    for (int i = 0; i < blockCount; ++i)
    {
        const Block& a = blocks[std::size_t(i)];
        const Block& b = other.blocks[std::size_t(i)];
        if (a.start != b.start || a.length != b.length || a.chance != b.chance || a.wet != b.wet ||
            a.refresh != b.refresh)
            return false;
        if (a.mode == b.mode && isCurveMode(a.mode))
        {
            if (!(curveOf(a) == other.curveOf(b))) return false;
        }
        else if (a.mode != b.mode || a.variant != b.variant || a.speed != b.speed ||
                 a.keep != b.keep)
            return false;
    }
    return true;
}

} // namespace kavel
