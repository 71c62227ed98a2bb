/*
 * Exercises the editing rules of Pattern: painting, erasing, slicing, resizing and the setters of
 * a block. One test makes thousands of seeded random edits and runs brokenInvariant after each;
 * the others do a few edits and check exact results. Blocks sit in one array sorted by start and
 * then lane, and curve modes use their variant as an index into a separate curve table, so many
 * checks find a block with blockAt and its curve with curveOf. Since an edit can reorder the
 * array, an index is sure to hold only until the next edit.
 */
#include "ui/model/Pattern.h"

#include "RandomEdits.h"

#include <gtest/gtest.h>

#include <string>

namespace kavel
{
namespace
{

// Gives a straight line from lag from at position 0 to lag to at position 192, which is the full
// width of a block whatever its length in ticks. The casts to 16 bits would wrap a negative
// argument.
Curve ramp(int from = 0, int to = 192)
{
    Curve c;
    c.points[0] = {0, std::uint16_t(from), 0};
    c.points[1] = {192, std::uint16_t(to), 0};
    c.count = 2;
    return c;
}

// Every invariant an edit must keep; returns the first one broken.
std::string brokenInvariant(const Pattern& p)
{
    if (p.blockCount > Pattern::maxBlocks || p.curveCount > Pattern::maxCurves) return "counts";
    // Blocks come sorted by start, so one running end per lane is enough to find an overlap: after
    // a block ending at 48, a start of 40 in the same lane fails.
    std::array<int, numLanes> laneEnd{0, 0, 0};
    for (int i = 0; i < p.blockCount; ++i)
    {
        const Block& b = p.blocks[std::size_t(i)];
        const std::string at = " at block " + std::to_string(i);
        if (b.length < 1 || b.end() > patternTicks) return "extent" + at;
        if (i > 0 && p.blocks[std::size_t(i - 1)].key() > b.key()) return "order" + at;
        if (b.start < laneEnd[std::size_t(b.lane())]) return "overlap" + at;
        laneEnd[std::size_t(b.lane())] = b.end();
        if (b.mode == Mode::normal || int(b.mode) >= numModes) return "mode" + at;
        // Curve modes use variant as an index into the pattern's curves, other modes as a row of
        // their variant table; either way it must be in range.
        if (isCurveMode(b.mode) ? b.variant >= p.curveCount : b.variant >= numVariants(b.mode))
            return "variant" + at;
        if (!isValidChance(b.chance)) return "chance" + at;
        if (b.wet < 1 || b.wet > 100 || (b.lane() != Lane::filter && b.wet != 100))
            return "wet" + at;
        if (b.mode == Mode::half)
        {
            // Runs the normalising step on a copy. A stored block is already normal, so a second
            // pass must change nothing.
            Block c = b;
            canonicalSpeed(c);
            if (c.variant != b.variant || c.speed != b.speed || c.keep != b.keep)
                return "canonical half" + at;
            // Free speeds are in thousandths, 0.05 to 3.0, and go with variant 0; a speed of 0
            // means the variant decides.
            if (b.speed != 0 && (b.speed < 50 || b.speed > 3000 || b.variant != 0))
                return "free speed" + at;
        }
        else if (b.speed != 0 || b.keep != 0)
            return "speed outside half" + at;
        if (b.refresh != 0 && !p.canRefresh(b)) return "refresh" + at;
    }
    // Slots past blockCount must be back at their defaults, so an edit that removes a block has to
    // clear the slot it frees.
    for (int i = p.blockCount; i < Pattern::maxBlocks; ++i)
    {
        const Block& b = p.blocks[std::size_t(i)];
        const Block d;
        if (b.start != d.start || b.length != d.length || b.mode != d.mode || b.variant != 0)
            return "unused block slot " + std::to_string(i);
    }
    return "";
}

TEST(Pattern, RandomEditsKeepEveryInvariant)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        // A fixed seed gives the same edits on each run of one build, so the seed and step in the
        // failure message are enough to replay it.
        std::mt19937 rng(seed);
        Pattern p;
        // Some runs start from full tables so the limits are exercised.
        if (seed % 4 == 0)
            for (int t = 0; t < patternTicks && p.blockCount < Pattern::maxBlocks; t += 2)
                p.paint(t, t + 2, Mode(1 + (t / 2) % 7), 0);
        if (seed % 5 == 0)
            for (int i = 0; i < Pattern::maxCurves; ++i)
            {
                Curve c = ramp(i, 200 - i);
                p.paintCurve(i * 4, i * 4 + 4, Mode::custom, c);
            }
        for (int step = 0; step < 400; ++step)
        {
            testing::randomEdit(p, rng);
            const std::string broken = brokenInvariant(p);
            ASSERT_EQ(broken, "") << "seed " << seed << " step " << step;
        }
    }
}

TEST(Pattern, LaterPaintCutsEarlierBlockInItsLaneOnly)
{
    Pattern p;
    p.paint(0, 96, Mode::repeat, 4);
    p.paint(48, 144, Mode::half, 0);
    ASSERT_EQ(p.blockCount, 2);
    EXPECT_EQ(p.blocks[0].mode, Mode::repeat);
    EXPECT_EQ(p.blocks[0].end(), 48);
    EXPECT_EQ(p.blocks[1].mode, Mode::half);
    EXPECT_EQ(p.blocks[1].start, 48);
    EXPECT_EQ(p.blocks[1].end(), 144);

    p.paint(40, 100, Mode::mute, 0);
    ASSERT_EQ(p.blockCount, 3);
    EXPECT_EQ(p.lanesUsed(), laneMaskTime | laneMaskVolume);

    p.paint(0, 192, Mode::normal, 0); // painting normal erases the time lane
    ASSERT_EQ(p.blockCount, 1);
    EXPECT_EQ(p.blocks[0].mode, Mode::mute);
}

TEST(Pattern, PaintClampsRangesAndVariants)
{
    Pattern p;
    // Ranges are clamped to 0 to 192 first. These two end up empty, as is 50 to 50, and an empty
    // range paints nothing.
    p.paint(-20, -1, Mode::repeat, 0);
    p.paint(192, 300, Mode::repeat, 0);
    p.paint(50, 50, Mode::repeat, 0);
    EXPECT_EQ(p.blockCount, 0);
    p.paint(-20, 12, Mode::repeat, 99);
    p.paint(180, 500, Mode::scratch, -3);
    ASSERT_EQ(p.blockCount, 2);
    EXPECT_EQ(p.blocks[0].start, 0);
    EXPECT_EQ(p.blocks[0].variant, defaultVariant(Mode::repeat));
    EXPECT_EQ(p.blocks[1].end(), 192);
    EXPECT_EQ(p.blocks[1].variant, defaultVariant(Mode::scratch));

    p.paint(24, 48, Mode::drawn, 7); // no such curve: an empty one is added
    ASSERT_EQ(p.curveCount, 1);
    EXPECT_EQ(p.curves[0], emptyCurve);
    p.paint(24, 48, Mode::filterdrawn, 7); // ... normalised for the block's mode
    ASSERT_EQ(p.curveCount, 2);
    EXPECT_EQ(p.curves[1].tone, 1);
}

TEST(Pattern, EraseSplitsAndCropsCurves)
{
    Pattern p;
    p.paint(0, 48, Mode::reverse, 2);
    p.setChance(0, 50);
    p.erase(24, 36, laneMaskTime);
    ASSERT_EQ(p.blockCount, 2);
    EXPECT_EQ(p.blocks[0].start, 0);
    EXPECT_EQ(p.blocks[0].length, 24);
    EXPECT_EQ(p.blocks[1].start, 36);
    EXPECT_EQ(p.blocks[1].length, 12);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(p.blocks[std::size_t(i)].variant, 2);
        EXPECT_EQ(p.blocks[std::size_t(i)].chance, 50);
    }

    Pattern c;
    c.paintCustom(0, 48, ramp());
    c.erase(24, 36, laneMaskTime);
    ASSERT_EQ(c.blockCount, 2);
    EXPECT_EQ(c.curveOf(c.blocks[0]), ramp().cropped(0.0, 0.5, true));
    EXPECT_EQ(c.curveOf(c.blocks[1]), ramp().cropped(0.75, 1.0, true));
    // Rescaled to the part's own length: the second part starts at 0.75 of the
    // old block, which is three times its own length.
    EXPECT_EQ(c.curveOf(c.blocks[1]).points[0].lag, 384);
}

TEST(Pattern, SliceIsAllOrNothing)
{
    Pattern p;
    p.paintCustom(0, 192, ramp());
    for (int i = 1; p.curveCount < Pattern::maxCurves; ++i)
        p.addCurve(ramp(i, 0)); // fill the table with curves nothing uses
    // Unused curves are dropped to make room, so the slice succeeds.
    Pattern roomy = p;
    roomy.slice(96, laneMaskAll);
    EXPECT_EQ(roomy.blockCount, 2);
    EXPECT_EQ(brokenInvariant(roomy), "");

    // With every curve in use, the crops cannot be stored: nothing changes.
    Pattern full;
    // One custom block plus a one-tick drawn block for each other slot: each has its own curve, so
    // none can be dropped to make room for the two halves of a slice.
    full.paintCustom(96, 192, ramp());
    for (int i = 0; i < Pattern::maxCurves - 1; ++i)
        full.paintCurve(i, i + 1, Mode::drawn, ramp(i + 1, 0));
    ASSERT_EQ(full.curveCount, Pattern::maxCurves);
    const Pattern before = full;
    full.slice(144, laneMaskTime);
    EXPECT_EQ(full, before);
    EXPECT_EQ(full.blockCount, before.blockCount);
    EXPECT_TRUE(full.cutOut(150, 100, laneMaskAll)); // an inverted range cuts nothing
    EXPECT_EQ(full, before);
    full.slice(0, laneMaskAll);
    full.slice(192, laneMaskAll);
    EXPECT_EQ(full, before);
}

TEST(Pattern, ResizeRepaintsAndKeepsSettings)
{
    Pattern p;
    p.paint(0, 24, Mode::half, 0);
    p.setSpeed(0, 1.5, true);
    // The high half is a count and the low half a bit pattern of that many bits: 4 and 8 set the
    // last of four bits.
    p.setChance(0, (4 << 16) | 8);
    p.paint(36, 60, Mode::repeat, 2);
    // resize hands back the block's new index, since the array may be reordered around it; -1
    // means it refused. The index passed in may no longer name this block afterwards.
    const int now = p.resize(0, 12, 48);
    ASSERT_GE(now, 0);
    const Block& b = p.blocks[std::size_t(now)];
    EXPECT_EQ(b.start, 12);
    EXPECT_EQ(b.end(), 48);
    EXPECT_EQ(b.speed, 1500);
    EXPECT_EQ(b.keep, 1);
    EXPECT_EQ(b.chance, (4 << 16) | 8);
    EXPECT_EQ(p.blocks[std::size_t(p.blockAt(50, Lane::time))].start, 48); // cut by the resize

    Pattern c;
    c.paintCustom(0, 96, ramp());
    const int ci = c.resize(0, 0, 192);
    EXPECT_EQ(c.curveOf(c.blocks[std::size_t(ci)]), ramp()); // neither cropped nor stretched

    EXPECT_EQ(p.resize(9, 0, 10), -1);
    EXPECT_EQ(p.resize(0, 20, 20), -1);
    EXPECT_EQ(p.resize(0, 0, -1), -1);
}

TEST(Pattern, SpeedsAreCanonical)
{
    struct Case
    {
        double speed;
        bool keep;
        int variant;
        int stored;
        int keepByte;
    };
    // A speed that has a named variant is stored as that variant with speed 0; others are kept in
    // thousandths and clamped, 0.01 to 50 and 9.0 to 3000. At 0.5 the pitch flag picks variant 1
    // and the keep byte stays 0, while 0.25 has no such second variant and the byte is set.
    const Case cases[] = {
        {0.5, false, 0, 0, 0},    {0.5, true, 1, 0, 0},        {1.5, true, 0, 1500, 1},
        {0.01, false, 0, 50, 0},  {2.0, false, 5, 0, 0},       {0.25, true, 2, 0, 1},
        {9.0, false, 0, 3000, 0}, {2.0 / 3.0, false, 3, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        Pattern p;
        // Starts from variant 4, which no case expects, so a setSpeed that does nothing can't
        // pass.
        p.paint(0, 12, Mode::half, 4);
        p.setSpeed(0, c.speed, c.keep);
        EXPECT_EQ(p.blocks[0].variant, c.variant);
        EXPECT_EQ(p.blocks[0].speed, c.stored);
        EXPECT_EQ(p.blocks[0].keep, c.keepByte);
    }

    Pattern p;
    p.paint(0, 12, Mode::half, 1); // "keep"
    p.setSpeed(0, 0.0, false);     // no speed: keep becomes tape
    EXPECT_EQ(p.blocks[0].variant, 0);
    EXPECT_EQ(p.blocks[0].keep, 0);
    p.setSpeed(0, 1.25, true);
    p.setVariant(0, 5); // a named speed clears the free one but keeps the pitch flag
    EXPECT_EQ(p.blocks[0].speed, 0);
    EXPECT_EQ(p.blocks[0].keep, 1);

    p.paint(24, 36, Mode::repeat, 0);
    p.setSpeed(1, 0.5, true); // other modes: nothing
    EXPECT_EQ(p.blocks[1].speed, 0);
    EXPECT_EQ(p.blocks[1].keep, 0);

    p.paintCustom(48, 60, ramp());
    // A custom block keeps the pitch flag in its curve, since the block's own speed and keep must
    // stay 0 outside half.
    p.setSpeed(2, 0.5, true);
    EXPECT_EQ(p.curveOf(p.blocks[2]).keep, 1);
}

TEST(Pattern, ChanceRefreshAndWetAcceptOnlyValidValues)
{
    Pattern p;
    p.paint(0, 48, Mode::repeat, 0);
    p.paint(48, 96, Mode::half, 0);
    p.paint(0, 48, Mode::filter, 0);
    const int repeat = p.blockAt(0, Lane::time), half = p.blockAt(50, Lane::time),
              filter = p.blockAt(0, Lane::filter);

    // Order matters: a refused value leaves the one before it in place, so the right column shows
    // what was last accepted. Of the packed values, 4 with 15 sets all four bits and is refused,
    // as is a count of 17.
    const std::pair<int, int> chances[] = {{0, 100},
                                           {101, 100},
                                           {-1, 100},
                                           {(4 << 16) | 8, (4 << 16) | 8},
                                           {(4 << 16) | 15, (4 << 16) | 8},
                                           {(1 << 16) | 1, (4 << 16) | 8},
                                           {(17 << 16) | 1, (4 << 16) | 8},
                                           {(16 << 16) | 0xfffe, (16 << 16) | 0xfffe},
                                           {37, 37}};
    for (const auto& [given, held] : chances)
    {
        p.setChance(repeat, given);
        EXPECT_EQ(p.blocks[std::size_t(repeat)].chance, held) << given;
    }

    p.setRefresh(repeat, 3);
    EXPECT_EQ(p.blocks[std::size_t(repeat)].refresh, 0);
    p.setRefresh(repeat, 2);
    EXPECT_EQ(p.blocks[std::size_t(repeat)].refresh, 2);
    EXPECT_EQ(p.refreshTicks(p.blocks[std::size_t(repeat)]), 24); // an eighth note in 1 bar
    p.setRefresh(half, 4);
    EXPECT_EQ(p.blocks[std::size_t(half)].refresh, 0);

    p.setWet(repeat, 50);
    EXPECT_EQ(p.blocks[std::size_t(repeat)].wet, 100);
    p.setWet(filter, 0);
    p.setWet(filter, 101);
    EXPECT_EQ(p.blocks[std::size_t(filter)].wet, 100);
    p.setWet(filter, 40);
    EXPECT_EQ(p.blocks[std::size_t(filter)].wet, 40);
}

TEST(Pattern, RefreshTicksNeedRoomInTheBlock)
{
    Pattern p;
    p.paint(0, 12, Mode::repeat, 0);
    p.setRefresh(0, 2); // 24 ticks do not fit in the 12-tick block
    EXPECT_EQ(p.refreshTicks(p.blocks[0]), 0);
    // Four bars put 16 beats on the same 192 ticks, or 12 ticks to a beat. The eighth note is now
    // 6 ticks and fits, with no new call to setRefresh: refreshTicks works it out afresh from the
    // pattern's length.
    p.length = Length::fourBars;
    EXPECT_EQ(p.refreshTicks(p.blocks[0]), 6);
    p.quarterBeats = 128; // 32 beats: an eighth note is 3 ticks
    EXPECT_EQ(p.refreshTicks(p.blocks[0]), 3);

    Curve rhythm = ramp();
    rhythm.modeTag = int(Mode::repeat) + 1;
    p.paintCustom(96, 192, rhythm);
    const int custom = p.blockAt(96, Lane::time);
    p.setRefresh(custom, 8);
    EXPECT_EQ(p.blocks[std::size_t(custom)].refresh, 8);
    p.setCurve(custom, ramp()); // no longer a repeat rhythm: the refresh goes
    EXPECT_EQ(p.blocks[std::size_t(custom)].refresh, 0);
}

TEST(Pattern, InsertSortedOrdersLanesAtOneStart)
{
    Block volume;
    volume.start = 24;
    volume.mode = Mode::mute;
    Block time;
    time.start = 24;
    time.mode = Mode::repeat;
    Block filter;
    filter.start = 24;
    filter.mode = Mode::filter;
    Pattern p;
    p.insertSorted(filter);
    p.insertSorted(volume);
    p.insertSorted(time);
    EXPECT_EQ(p.blocks[0].mode, Mode::repeat);
    EXPECT_EQ(p.blocks[1].mode, Mode::mute);
    EXPECT_EQ(p.blocks[2].mode, Mode::filter);

    // insertSorted places a block without looking for overlaps, so equal ones go in until the
    // array is full and the rest are dropped.
    Pattern full;
    for (int i = 0; i < 100; ++i)
        full.insertSorted(time);
    EXPECT_EQ(full.blockCount, Pattern::maxBlocks);
}

TEST(Pattern, QueriesAndLayers)
{
    Pattern p;
    p.paint(12, 36, Mode::repeat, 0);
    p.paint(24, 48, Mode::mute, 0);
    EXPECT_EQ(p.blockAt(11, Lane::time), -1);
    EXPECT_EQ(p.blockAt(12, Lane::time), 0);
    EXPECT_EQ(p.blockAt(35, Lane::time), 0);
    EXPECT_EQ(p.blockAt(36, Lane::time), -1);
    EXPECT_EQ(p.blockAt(30, Lane::volume), 1);

    std::array<std::int8_t, patternTicks> table{};
    p.fillTickTable(table, Lane::volume);
    EXPECT_EQ(table[23], -1);
    EXPECT_EQ(table[24], 1);
    EXPECT_EQ(table[47], 1);
    EXPECT_EQ(table[48], -1);

    Pattern layered = p;
    layered.layers.push_back(Pattern{});
    layered.layers[0].paint(0, 12, Mode::reverse, 0);
    // Layer 0 is the pattern itself and layer n is layers[n - 1]. A number out of range, negative
    // included, gives one shared empty pattern, so callers have no missing layer to handle.
    EXPECT_EQ(&layered.layer(0), &layered);
    EXPECT_EQ(layered.layer(1).blockCount, 1);
    EXPECT_EQ(layered.layer(2).blockCount, 0);
    EXPECT_EQ(layered.layer(5).blockCount, 0);
    EXPECT_EQ(&layered.layer(-1), &layered.layer(5));
    EXPECT_FALSE(layered == p);

    EXPECT_DOUBLE_EQ(p.beats(), 4.0);
    // quarterBeats overrides the named length when it is not 0: 6 / 4 = 1.5 beats.
    p.quarterBeats = 6;
    EXPECT_DOUBLE_EQ(p.beats(), 1.5);
    // With a free length the named one no longer plays, so it does not compare.
    Pattern other = p;
    other.length = Length::twoBars;
    EXPECT_EQ(other, p);
    other.quarterBeats = 0;
    p.quarterBeats = 0;
    EXPECT_FALSE(other == p);
}

TEST(Pattern, EqualityComparesCurvesByContent)
{
    Pattern a;
    a.addCurve(ramp(5, 5)); // shifts the custom block's curve to index 1
    a.paintCustom(0, 96, ramp());
    Pattern b;
    b.paintCustom(0, 96, ramp());
    ASSERT_NE(a.blocks[0].variant, b.blocks[0].variant);
    EXPECT_EQ(a, b);
    b.setCurve(0, ramp(0, 96));
    EXPECT_FALSE(a == b);
}

TEST(Pattern, DropUnusedCurvesRenumbersByFirstUse)
{
    Pattern p;
    p.addCurve(ramp(1, 1));
    p.paintCurve(96, 192, Mode::drawn, ramp(2, 2));
    p.paintCustom(0, 48, ramp(3, 3));
    // The block at 0 is met first, so its curve becomes index 0 and the drawn one index 1; ramp(1,
    // 1) has no user and goes.
    p.dropUnusedCurves();
    ASSERT_EQ(p.curveCount, 2);
    EXPECT_EQ(p.curves[0].points[0].lag, 3); // the custom block comes first
    EXPECT_EQ(p.curveOf(p.blocks[1]).points[0].lag, 2);
    EXPECT_EQ(p.curves[2], Curve{});
}

TEST(Pattern, CurvesAreNormalisedForTheirMode)
{
    Curve c = ramp();
    c.tone = 5;
    c.fine = 9;
    c.volumeTag = 3;
    c.keep = 1;
    c.glide = 7;
    c.modeTag = 2;
    Pattern p;
    p.paintCurve(0, 12, Mode::custom, c);
    p.paintCurve(0, 12, Mode::drawn, c);
    c.tone = 0;
    p.paintCurve(0, 12, Mode::filterdrawn, c);
    const Curve& custom = p.curveOf(p.blocks[0]);
    const Curve& drawn = p.curveOf(p.blocks[1]);
    const Curve& filter = p.curveOf(p.blocks[2]);
    // Custom keeps fine, keep and glide and loses tone and volumeTag; of these five, drawn keeps
    // just volumeTag; filterdrawn has its tone of 0 raised to 1. A glide that the mode does not
    // use goes back to 1.
    EXPECT_EQ(std::tuple(custom.tone, custom.fine, custom.volumeTag, custom.keep, custom.glide),
              std::tuple(0, 9, 0, 1, 7));
    EXPECT_EQ(std::tuple(drawn.tone, drawn.fine, drawn.volumeTag, drawn.keep, drawn.glide),
              std::tuple(0, 0, 3, 0, 1));
    EXPECT_EQ(std::tuple(filter.tone, filter.fine, filter.volumeTag, filter.keep, filter.glide),
              std::tuple(1, 0, 0, 0, 1));
    EXPECT_EQ(custom.modeTag, 2);
    EXPECT_EQ(filter.modeTag, 2);

    p.paintCurve(24, 36, Mode::repeat, c); // not a curve mode: nothing
    EXPECT_EQ(p.blockAt(24, Lane::time), -1);
}

} // namespace
} // namespace kavel
