/*
 * Pins the pattern model's lag, speed, gain and filter functions to values worked out by hand.
 * Many tests paint blocks into a Pattern, then ask how many beats a block lags behind normal
 * playback at a given beat, or for its gain or filter setting. A pattern spans 192 ticks whatever
 * its length, so a beat is 48 ticks in one bar and 24 in two, and the expected numbers depend on
 * that. Out-of-range variants and positions are tried too, since they must fall back to a defined
 * value.
 */
#include "ui/model/BlockTiming.h"
#include "ui/model/VolumeGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <vector>

namespace kavel
{
namespace
{

// EXPECT_DOUBLE_EQ allows four units in the last place; results of sines, powers or several
// roundings get this wider margin.
constexpr double eps = 1e-9;

// A point is a position from 0 to 192 across the block or cycle, a height, and a third value left
// at 0 here. Height 192 stands for full gain, or for a lag of one whole block or cycle unless fine
// sets another scale. Points are stored as given, so callers list them by rising position.
Curve curveOf(std::initializer_list<Curve::Point> points)
{
    Curve c;
    for (const Curve::Point& p : points)
        c.points[c.count++] = p;
    return c;
}

// A pattern of the given named length holding one painted block.
Pattern withBlock(Length length, int start, int end, Mode mode, int variant)
{
    Pattern p;
    p.length = length;
    p.paint(start, end, mode, variant);
    return p;
}

Pattern withCustom(Length length, int start, int end, const Curve& curve)
{
    Pattern p;
    p.length = length;
    p.paintCustom(start, end, curve);
    return p;
}

TEST(VariantLookups, ReadTheirColumnAndFallBackToTheDefaultRow)
{
    EXPECT_DOUBLE_EQ(repeatBeats(7), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(repeatBeats(9), 0.25);
    EXPECT_DOUBLE_EQ(repeatBeats(-1), 0.25);
    EXPECT_DOUBLE_EQ(halfSpeed(3), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(halfSpeed(6), 0.5);
    EXPECT_TRUE(halfKeepsPitch(1));
    EXPECT_FALSE(halfKeepsPitch(0));
    EXPECT_FALSE(halfKeepsPitch(7));
    EXPECT_DOUBLE_EQ(reverseSpeed(2), 2.0);
    EXPECT_DOUBLE_EQ(reverseSpeed(3), 1.0);
    EXPECT_DOUBLE_EQ(tapeCurveFor(2), 0.6);
    EXPECT_DOUBLE_EQ(tapeCurveFor(-1), -0.6);
    EXPECT_DOUBLE_EQ(scratchCycleBeats(0), 2.0);
    EXPECT_DOUBLE_EQ(scratchCycleBeats(4), 0.5);
}

TEST(VariantLookups, CycleBeatsOfFilterAndVolumeShapes)
{
    EXPECT_DOUBLE_EQ(filterCycleBeats(8), 0.5);        // wob8
    EXPECT_DOUBLE_EQ(filterCycleBeats(14), 1.0 / 3.0); // wob8t
    EXPECT_DOUBLE_EQ(filterCycleBeats(0), 0.0);        // a one-way sweep
    EXPECT_DOUBLE_EQ(filterCycleBeats(25), 0.0);
    EXPECT_DOUBLE_EQ(filterCycleBeats(-1), 0.0);

    // Zero stands for no fixed period: variant 32 gates again and again but ever faster, and 2 and
    // 30 fade across the block, so none has one cycle to repeat.
    const std::vector<std::pair<int, double>> volume{
        {4, 1.0},  {7, 0.25}, {16, 0.5}, {24, 0.5}, {26, 0.5}, {28, 0.25}, // periodic: a
        {17, 4.0},                                                         // rhythm: one bar
        {0, 0.0},  {2, 0.0},  {34, 0.0}, {30, 0.0}, {32, 0.0},             // never repeat
        {37, 0.0}, {-1, 0.0},
    };
    for (const auto& [variant, beats] : volume)
        EXPECT_DOUBLE_EQ(volumeCycleBeats(variant), beats) << "variant " << variant;
}

// The argument counts sixteenths, so 4 reads as a quarter and 16 as a whole.
TEST(VariantLookups, RefreshTexts)
{
    EXPECT_STREQ(refreshText(16), "1");
    EXPECT_STREQ(refreshText(8), "1/2");
    EXPECT_STREQ(refreshText(4), "1/4");
    EXPECT_STREQ(refreshText(2), "1/8");
    EXPECT_STREQ(refreshText(0), "");
    EXPECT_STREQ(refreshText(3), "");
}

TEST(BlockReaders, SpeedAndPitchOfHalfBlocks)
{
    Block b;
    EXPECT_DOUBLE_EQ(blockSpeed(b), 1.0); // a repeat block
    EXPECT_FALSE(blockKeepsPitch(b));
    b.mode = Mode::half;
    b.variant = 5;
    EXPECT_DOUBLE_EQ(blockSpeed(b), 2.0);
    b.variant = 0;
    // A block's own speed is in thousandths and wins over the variant's: 1500 gives 1.5x although
    // variant 0 plays at half speed.
    b.speed = 1500;
    EXPECT_DOUBLE_EQ(blockSpeed(b), 1.5);
    EXPECT_FALSE(blockKeepsPitch(b));
    b.keep = 1;
    EXPECT_TRUE(blockKeepsPitch(b));
    // Resetting drops the speed and keep set above, so only variant 1 can make the pitch be kept
    // here.
    b = Block{};
    b.mode = Mode::half;
    b.variant = 1;
    EXPECT_TRUE(blockKeepsPitch(b));
}

TEST(HalfGlide, LastsASixteenthAtMostAndNeverWhenThePitchIsKept)
{
    // The glide is the shorter of a quarter beat and half the block: 4 beats give 0.25, a
    // quarter-beat block only 0.125. Variant 1 keeps the pitch, so it has no glide.
    EXPECT_DOUBLE_EQ(halfGlide(0, 4.0), 0.25);
    EXPECT_DOUBLE_EQ(halfGlide(0, 0.25), 0.125);
    EXPECT_DOUBLE_EQ(halfGlide(0, -1.0), 0.0);
    EXPECT_DOUBLE_EQ(halfGlide(1, 4.0), 0.0);
    Block b;
    b.mode = Mode::half;
    b.variant = 2;
    EXPECT_DOUBLE_EQ(halfGlide(b, 4.0), 0.25);
    b.keep = 1;
    EXPECT_DOUBLE_EQ(halfGlide(b, 4.0), 0.0);
}

TEST(HalfTravel, GlidesSmoothlyFromEntrySpeedToBlockSpeed)
{
    // The speed moves from entry to target along half a cosine, so inside a glide of g beats the
    // travel is v * t + (entry - v) * (t / 2 + g / (2 pi) * sin(pi * t / g)). At t = 0.125 with g
    // = 0.25 that is 0.0625 + 0.5 * (0.0625 + 0.0398), about 0.1136. After the glide (entry - v) *
    // g / 2 = 0.0625 stays on top of v * t, so one beat gives 0.5625.
    EXPECT_DOUBLE_EQ(halfTravel(0.5, 3.0, 0.0, 1.0), 1.5);
    EXPECT_NEAR(halfTravel(0.5, 0.25, 0.25, 1.0), 0.1875, eps);
    EXPECT_NEAR(halfTravel(0.5, 0.125, 0.25, 1.0), 0.11364436788648692, eps);
    EXPECT_NEAR(halfTravel(0.5, 1.0, 0.25, 1.0), 0.5625, eps);

    // The speed is the entry speed at the start and the block's at the end of
    // the glide, and the travel is continuous where the glide ends.
    const double h = 1e-6;
    // These slopes are only as exact as the change of speed within h allows, hence 1e-5; past the
    // glide the travel is a straight line and can be held to 1e-12.
    EXPECT_NEAR(halfTravel(0.5, h, 0.25, 1.0) / h, 1.0, 1e-5);
    const double atEnd = halfTravel(0.5, 0.25, 0.25, 1.0);
    EXPECT_NEAR((atEnd - halfTravel(0.5, 0.25 - h, 0.25, 1.0)) / h, 0.5, 1e-5);
    EXPECT_NEAR(halfTravel(0.5, 0.25 + h, 0.25, 1.0) - atEnd, 0.5 * h, 1e-12);
}

TEST(HalfEntrySpeed, ReadsTheTickBeforeTheBlockWrappingToThePassEnd)
{
    Pattern p;
    p.length = Length::twoBars;
    p.paint(0, 96, Mode::half, 0);
    EXPECT_DOUBLE_EQ(halfEntrySpeed(p, p.blocks[0]), 1.0); // nothing at tick 191
    p.paint(96, 192, Mode::half, 5);
    EXPECT_DOUBLE_EQ(halfEntrySpeed(p, p.blocks[0]), 2.0); // the 2x block ends the pass
    // This block starts at tick 96, so tick 95 counts, which lies in the half-speed block.
    EXPECT_DOUBLE_EQ(halfEntrySpeed(p, p.blocks[1]), 0.5);
    p.paint(96, 192, Mode::half, 1); // keeps pitch: no tape glide from it
    EXPECT_DOUBLE_EQ(halfEntrySpeed(p, p.blocks[0]), 1.0);
    p.paint(96, 192, Mode::reverse, 0);
    EXPECT_DOUBLE_EQ(halfEntrySpeed(p, p.blocks[0]), 1.0);
}

TEST(BlockPlays, CycleMaskPicksPassesCountingFromTheLowestBit)
{
    Block b;
    // The upper bits hold the cycle's length, 4 passes, and the lower 16 the mask, where 8 is bit
    // 3: passes with remainder 3 play. The remainder must be floored for passes before zero: -1
    // and -5 have to give 3, where the % operator gives -1.
    b.chance = (4 << 16) | 8;
    for (long pass : {3L, 7L, 11L, -1L, -5L})
        EXPECT_TRUE(blockPlays(b, pass)) << pass;
    for (long pass : {0L, 1L, 2L, 4L, -2L, -4L})
        EXPECT_FALSE(blockPlays(b, pass)) << pass;

    // With no cycle in the upper bits the value is a percentage, and 100 is above every remainder,
    // 99 being the highest.
    b.chance = 100;
    EXPECT_TRUE(blockPlays(b, -12345));
}

TEST(BlockPlays, PercentageFollowsTheSplitMixHashOfPassAndPlace)
{
    // h mod 100 for (pass, start, lane), worked out separately with 64-bit
    // wrap-around: the block plays exactly when its chance is above it.
    struct Case
    {
        long pass;
        int start;
        Mode mode;
        int hashMod100;
    };
    const std::vector<Case> cases{
        {0, 0, Mode::repeat, 0},        {1, 0, Mode::repeat, 88},   {2, 0, Mode::repeat, 38},
        {3, 24, Mode::mute, 76},        {-1, 24, Mode::mute, 81},   {-7, 96, Mode::filter, 81},
        {1000000, 191, Mode::half, 50}, {5, 48, Mode::reverse, 21}, {6, 48, Mode::reverse, 57},
        {7, 48, Mode::reverse, 11},
    };
    for (const Case& c : cases)
    {
        Block b;
        b.start = std::uint8_t(c.start);
        b.mode = c.mode;
        // Trying the remainder itself and one above it pins it exactly: only a remainder of 88
        // fails to play at chance 88 and plays at 89.
        b.chance = c.hashMod100;
        EXPECT_FALSE(blockPlays(b, c.pass)) << c.pass << " " << c.start;
        b.chance = c.hashMod100 + 1;
        EXPECT_TRUE(blockPlays(b, c.pass)) << c.pass << " " << c.start;
    }
}

TEST(RefreshedLag, TakesOffWholePeriods)
{
    EXPECT_NEAR(refreshedLag(0.625, 0.5), 0.125, eps);
    EXPECT_NEAR(refreshedLag(1.0, 0.5), 0.0, eps); // a whole period, despite rounding
    // A quotient just short of a whole number has to count as whole, or nearly a full period of
    // 0.1 would be left over. A period of zero or less leaves the lag as it is.
    EXPECT_NEAR(refreshedLag(0.7, 0.1), 0.0, eps); // 0.7 / 0.1 falls just short of 7
    EXPECT_DOUBLE_EQ(refreshedLag(0.7, 0.0), 0.7);
    EXPECT_DOUBLE_EQ(refreshedLag(0.7, -1.0), 0.7);
}

TEST(BlockLag, RepeatHoldsTheFirstSlice)
{
    const Pattern p = withBlock(Length::oneBar, 0, 48, Mode::repeat, 4);
    // The lag is the number of finished slices times 0.25 beat: one at 0.3, three at 0.9. Position
    // 5.0 is cut to the block's single beat, where four are finished.
    EXPECT_NEAR(blockLagBeats(p, p.blocks[0], 0.3), 0.25, eps);
    EXPECT_NEAR(blockLagBeats(p, p.blocks[0], 0.24), 0.0, eps);
    EXPECT_NEAR(blockLagBeats(p, p.blocks[0], 0.9), 0.75, eps);
    EXPECT_NEAR(blockLagBeats(p, p.blocks[0], 5.0), 1.0, eps); // held at the block's end
}

TEST(BlockLag, RepeatRefreshTakesANewSliceEachPeriod)
{
    Pattern p = withBlock(Length::oneBar, 0, 96, Mode::repeat, 4);
    EXPECT_NEAR(blockLagBeats(p, p.blocks[0], 1.3), 1.25, eps);
    // Four sixteenths make one beat, 48 ticks here. At 1.3 the second period is 0.3 beat old, so
    // one finished slice counts instead of five; at 1.2 none is finished.
    p.setRefresh(0, 4);
    ASSERT_EQ(p.refreshTicks(p.blocks[0]), 48);
    EXPECT_NEAR(blockLagBeats(p, p.blocks[0], 1.3), 0.25, eps);
    EXPECT_NEAR(blockLagBeats(p, p.blocks[0], 1.2), 0.0, eps);

    // The same refresh on a block no longer than its period does nothing.
    Pattern shortBlock = withBlock(Length::oneBar, 0, 48, Mode::repeat, 4);
    shortBlock.setRefresh(0, 4);
    EXPECT_NEAR(blockLagBeats(shortBlock, shortBlock.blocks[0], 0.9), 0.75, eps);
}

TEST(BlockLag, HalfTapeGlidesInFromNormalPlayback)
{
    const Pattern p = withBlock(Length::twoBars, 0, 96, Mode::half, 0); // 4 beats
    const Block& b = p.blocks[0];
    // The lag is the time passed less the travel. A quarter beat in, the glide from 1.0 to 0.5 has
    // travelled 0.1875, leaving 0.0625; after 4 beats it is 4 - 2.0625.
    EXPECT_NEAR(blockLagBeats(p, b, 0.0), 0.0, eps);
    EXPECT_NEAR(blockLagBeats(p, b, 0.25), 0.0625, eps);
    EXPECT_NEAR(blockLagBeats(p, b, 4.0), 1.9375, eps);

    // Entered from another half-speed block there is nothing to glide from.
    Pattern slow = p;
    slow.paint(96, 192, Mode::half, 0);
    EXPECT_NEAR(blockLagBeats(slow, slow.blocks[0], 0.25), 0.125, eps);
}

TEST(BlockLag, HalfDoubleStartsBehindAndCatchesUp)
{
    const Pattern p = withBlock(Length::oneBar, 0, 96, Mode::half, 5); // 2 beats
    const Block& b = p.blocks[0];
    // Double speed would run past the input, so the block starts just far enough back to catch up
    // at its end. Gliding up from 1.0 it travels 2 * 2 - 0.25 / 2 = 3.875 beats in two, so it
    // starts 1.875 behind. After 0.25 beat it has travelled 0.375 and trails by 1.75.
    EXPECT_NEAR(blockLagBeats(p, b, 0.0), 1.875, eps);
    EXPECT_NEAR(blockLagBeats(p, b, 0.25), 1.75, eps);
    EXPECT_NEAR(blockLagBeats(p, b, 2.0), 0.0, eps);

    // Entered from half speed it glides up from 0.5x: T(4) = 8 - 1.5 * 0.25 * 0.5.
    Pattern fromSlow = withBlock(Length::twoBars, 0, 96, Mode::half, 5);
    fromSlow.paint(96, 192, Mode::half, 0);
    EXPECT_NEAR(blockLagBeats(fromSlow, fromSlow.blocks[0], 0.0), 3.8125, eps);
    EXPECT_NEAR(blockLagBeats(fromSlow, fromSlow.blocks[0], 4.0), 0.0, eps);
}

TEST(BlockLag, ReverseStopStartAndScratch)
{
    struct Case
    {
        Mode mode;
        int variant;
        double t;
        double lag;
    };
    // A tape that has lost x^p of its speed at fraction x of a block of d beats ends d / (p + 1)
    // behind. With p = 4^-0.6, about 0.435, that is 4 / 1.435, about 2.79; the turntable's p = 1
    // gives d / 2.
    const double tapeEnd = 4.0 / (std::pow(4.0, -0.6) + 1.0);
    // In reverse the lag grows by one plus the speed each beat, so half speed gives 1.5 after one.
    // The turntable stop lags t * t / (2 * d), 0.5 at beat 2, and the start lags t less that, 1.5.
    // The scratch swings about the block's start as a sine with a half-beat cycle, so at a quarter
    // of it the position is 0.5 / (2 pi).
    const std::vector<Case> cases{
        {Mode::reverse, 1, 1.0, 1.5},
        {Mode::reverse, 0, -1.0, 0.0},
        {Mode::stop, 0, 4.0, 2.0}, // turntable: d / 2 at the end
        {Mode::stop, 0, 2.0, 0.5},
        {Mode::stop, 1, 4.0, tapeEnd},
        {Mode::stop, 0, 9.0, 2.0}, // held beyond the end
        {Mode::start, 0, 4.0, 2.0},
        {Mode::start, 0, 2.0, 1.5},
        {Mode::start, 1, 4.0, tapeEnd},
        {Mode::scratch, 2, 0.125, 0.125 - 0.5 / (2.0 * std::numbers::pi)},
        {Mode::scratch, 2, 0.5, 0.5}, // a whole swing: back at the block's start
    };
    for (const Case& c : cases)
    {
        const Pattern p = withBlock(Length::oneBar, 0, 192, c.mode, c.variant);
        EXPECT_NEAR(blockLagBeats(p, p.blocks[0], c.t), c.lag, eps)
            << modeId(c.mode) << " " << c.variant << " at " << c.t;
    }
    const Pattern volume = withBlock(Length::oneBar, 0, 192, Mode::mute, 0);
    EXPECT_DOUBLE_EQ(blockLagBeats(volume, volume.blocks[0], 1.0), 0.0);
}

TEST(CustomCurves, CycledFlatCurvePlaysLikeARepeat)
{
    // A flat line cycled every sixteenth is a 1/16 repeat.
    Curve flat = curveOf({{0, 0, 0}, {192, 0, 0}});
    // The cycle counts 48 to the beat whatever the block's length, so 12 is a quarter beat.
    // Positions 0.74 and 0.76 below lie on either side of a restart, where a wrong cycle length
    // would show.
    flat.cycle = 12;
    const Pattern custom = withCustom(Length::oneBar, 0, 48, flat);
    const Pattern repeat = withBlock(Length::oneBar, 0, 48, Mode::repeat, 4);
    for (double t : {0.0, 0.1, 0.3, 0.6, 0.74, 0.76, 0.99})
        EXPECT_NEAR(blockLagBeats(custom, custom.blocks[0], t),
                    blockLagBeats(repeat, repeat.blocks[0], t), 1e-6)
            << t;
}

TEST(CustomCurves, RefreshOnARepeatRhythm)
{
    Curve rhythm = curveOf({{0, 0, 0}, {192, 0, 0}});
    rhythm.cycle = 12;
    // The tag is the mode's number plus one. The lags expected below are those of a painted 1/16
    // repeat: five slices at 1.3 beats, then one when each beat starts afresh.
    rhythm.modeTag = std::uint8_t(int(Mode::repeat) + 1);
    Pattern p = withCustom(Length::oneBar, 0, 96, rhythm);
    EXPECT_NEAR(blockLagBeats(p, p.blocks[0], 1.3), 1.25, 1e-6);
    p.setRefresh(0, 4);
    EXPECT_NEAR(blockLagBeats(p, p.blocks[0], 1.3), 0.25, 1e-6);
}

TEST(CustomCurves, EasedCornersSpanTheCycleBeats)
{
    // A peak at the middle of a 4-beat block, eased over one sixteenth.
    const Curve peak = curveOf({{0, 0, 0}, {96, 96, 0}, {192, 0, 0}});
    // Positions and lags are fractions of the block, so a sixteenth of these 4 beats is w =
    // 0.0625. The rising line lags as fast as time passes, which is speed 0, and the falling one
    // plays at 2; halfway through the corner the speed is 1. Easing takes w * (1/2 - 1/pi), about
    // 0.0114, off the peak of 0.5.
    EXPECT_NEAR(customLag(peak, 0.25, 4.0, 500.0), 0.25, eps);
    EXPECT_NEAR(customSpeed(peak, 0.25, 4.0, 500.0), 0.0, eps);
    EXPECT_NEAR(customLag(peak, 0.5, 4.0, 500.0), 0.4886443678864869, 1e-9);
    EXPECT_NEAR(customSpeed(peak, 0.5, 4.0, 500.0), 1.0, 1e-9);
    EXPECT_NEAR(customSpeed(peak, 0.75, 4.0, 500.0), 2.0, eps);

    // Cycled every beat, the corner eases over a sixteenth of the cycle's
    // beats, and each finished cycle adds a cycle's length.
    Curve cycled = peak;
    // A cycle of 48 is a quarter of this block, so its peak is 0.125 before the same 0.0114 comes
    // off. Position 0.625 is two finished cycles, 0.5, plus the middle of the third.
    cycled.cycle = 48;
    EXPECT_NEAR(customLag(cycled, 0.125, 4.0, 500.0), 0.11364436788648692, 1e-9);
    EXPECT_NEAR(customLag(cycled, 0.625, 4.0, 500.0), 0.6136443678864869, 1e-9);
    EXPECT_NEAR(customSpeed(cycled, 0.625, 4.0, 500.0), 1.0, 1e-9);
}

TEST(CustomCurves, FineRangeIsAbsoluteInMilliseconds)
{
    Curve fine = curveOf({{0, 0, 0}, {192, 384, 0}});
    fine.fine = 200; // 100 ms at full height
    // Height 384 is full here, so the end lags 100 ms, 0.2 of a 500 ms beat. Halfway it is 50 ms,
    // or 0.1 beat, which is 0.05 of a two-beat block. With no beat or block length to divide by,
    // the lag is 0 and the speed 1.
    EXPECT_NEAR(customLag(fine, 1.0, 1.0, 500.0), 0.2, eps);
    EXPECT_NEAR(customLag(fine, 0.5, 2.0, 500.0), 0.05, eps);
    EXPECT_DOUBLE_EQ(customLag(fine, 0.5, 1.0, 0.0), 0.0);
    EXPECT_NEAR(customSpeed(fine, 0.5, 1.0, 500.0), 0.8, eps);
    EXPECT_DOUBLE_EQ(customSpeed(fine, 0.5, 0.0, 500.0), 1.0);
}

TEST(DrawnCurves, GainReadsTheCurveOrItsCycle)
{
    EXPECT_FLOAT_EQ(drawnGain(Curve{}, 0.5, 1.0), 1.0f);
    const Curve rise = curveOf({{0, 0, 0}, {192, 384, 0}});
    EXPECT_FLOAT_EQ(drawnGain(rise, 0.25, 0.0), 0.5f);
    EXPECT_FLOAT_EQ(drawnGain(rise, 0.75, 0.0), 1.0f); // above full height is full
    Curve cycled = curveOf({{0, 0, 0}, {192, 192, 0}});
    cycled.cycle = 24; // half a beat
    // With a cycle the beats are read and not the progress: 0.75 is a quarter beat into the second
    // cycle, halfway up the rise.
    EXPECT_FLOAT_EQ(drawnGain(cycled, 0.0, 0.75), 0.5f);
    EXPECT_FLOAT_EQ(drawnGain(cycled, 0.9, -2.0), 0.0f);
}

TEST(DrawnCurves, FilterSettingTakesKindAndQFromItsTone)
{
    Curve c = curveOf({{0, 96, 0}, {192, 96, 0}});
    FilterSetting s = drawnFilterSetting(c, 0.5, 0.0);
    EXPECT_EQ(s.kind, FilterKind::lowPass);
    EXPECT_DOUBLE_EQ(s.q, 1.4);
    // The scale is logarithmic from 20 to 20000 Hz and height 96 is its middle: 20 * sqrt(1000).
    EXPECT_NEAR(s.cutoff, 632.4555320336758, 1e-9);
    c.tone = 16; // crush8
    s = drawnFilterSetting(c, 0.5, 0.0);
    EXPECT_EQ(s.kind, FilterKind::crush);
    EXPECT_DOUBLE_EQ(s.q, 8.0);
    c.tone = 30;
    EXPECT_EQ(drawnFilterSetting(c, 0.5, 0.0).kind, FilterKind::lowPass);
    EXPECT_DOUBLE_EQ(drawnFilterSetting(Curve{}, 0.5, 0.0).cutoff, 20000.0);
}

TEST(VolumeGain, EveryKindAtHandWorkedPoints)
{
    struct Case
    {
        int variant;
        double progress;
        double beats;
        float gain;
    };
    // Fades are squared: a quarter of the way out leaves 0.75 * 0.75 = 0.5625. Gates open for the
    // first part of each period: 30% of short16's 0.25 beat is 0.075, between the 0.07 and 0.08
    // tried. A fading gate multiplies the two, so 0.25 at half progress while open. Variant 32
    // counts periods as beats times the average rate so far: 0.15 * 5 = 0.75, past the open half.
    const std::vector<Case> cases{
        {0, 0.5, 1.0, 0.0f},     {1, 0.5, 1.0, 0.25f},    {36, 0.5, 1.0, 0.75f}, // level
        {37, 0.5, 1.0, 0.0f},    {-1, 0.5, 1.0, 0.0f}, // out of range: silent
        {2, 0.25, 0.0, 0.5625f}, {2, -1.0, 0.0, 1.0f},    {2, 2.0, 0.0, 0.0f}, // fade out
        {3, 0.5, 0.0, 0.25f},                                                  // fade in
        {34, 0.5, 0.0, 1.0f},    {34, 0.25, 0.0, 0.5f},                        // swell
        {4, 0.0, 0.0, 0.0f},     {4, 0.0, 0.35, 0.5f},    {4, 0.0, 0.7, 1.0f},
        {4, 0.0, 1.35, 0.5f}, // pump, from silence each beat
        {6, 0.0, 0.0, 1.0f},     {6, 0.0, 0.24, 1.0f},    {6, 0.0, 0.25, 0.0f},
        {6, 0.0, 0.5, 1.0f},     {6, 0.0, -0.3, 1.0f},  // gate8, open at the block's start
        {14, 0.0, 0.07, 1.0f},   {14, 0.0, 0.08, 0.0f}, // short16: open 30%
        {30, 0.5, 0.1, 0.25f},   {30, 0.5, 0.2, 0.0f},  // gate fading out
        {31, 0.5, 0.1, 0.25f},                          // gate fading in
        {32, 0.0, 0.2, 1.0f},    {32, 0.0, 0.3, 0.0f},  // speeding up: 2 gates a beat...
        {32, 1.0, 0.05, 1.0f},   {32, 1.0, 0.15, 0.0f}, // ...averaging 5 by the end
        {17, 0.0, 0.75, 1.0f},   {17, 0.0, 0.5, 0.0f},    {17, 0.0, 4.0, 1.0f},
        {17, 0.0, 3.9, 0.0f},    {21, 0.0, 0.0, 0.0f}, // rhythms
        {16, 0.0, 0.30, 0.0f},   {16, 0.0, 0.25, 1.0f},   {16, 0.0, 0.35, 1.0f},
        {16, 0.0, 0.47, 0.0f},                                                   // swing16
        {24, 0.0, 0.125, 0.75f}, {26, 0.0, 0.125, 0.25f},                        // saw, ramp
        {27, 0.0, 0.0, 1.0f},    {27, 0.0, 0.5, 0.0f},    {27, 0.0, 0.25, 0.5f}, // tremolo
    };
    for (const Case& c : cases)
        EXPECT_NEAR(volumeGain(c.variant, c.progress, c.beats), c.gain, 1e-6)
            << variantId(Mode::mute, c.variant) << " " << c.progress << " " << c.beats;
}

// The shapes' phase is taken without the library's fmod (per sample in the
// engine); it must be fmod's to the last bit, for periods that are powers of
// two and for those that are not, across the range the shapes read and past it.
TEST(VolumeGain, PhaseRemainderIsFmodToTheBit)
{
    const double periods[] = {1.0, 0.5, 0.25, 0.125, 2.0, 1.0 / 3.0, 1.0 / 6.0, 0.75, 0.3, 3.0};
    std::uint64_t seed = 12345;
    for (const double y : periods)
        for (int i = 0; i < 20000; ++i)
        {
            // The fixed seed keeps runs repeatable. The top 53 bits make a fraction below 1, so x
            // stays within 80 periods.
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            const double x = double(seed >> 11) / double(1ull << 53) * 80.0 * y;
            EXPECT_EQ(volume_detail::remainderOf(x, y), std::fmod(x, y)) << x << " % " << y;
        }
    // At or next to whole multiples, a quotient rounded the wrong way would leave nearly a full
    // period instead of none. fmod(-y, y) is -0.0, which compares equal to 0.0, so either zero
    // passes.
    for (const double y : periods)
        for (const double x : {0.0, y, 63.0 * y, 64.0 * y, -y})
            EXPECT_EQ(volume_detail::remainderOf(x, y), std::fmod(x, y)) << x << " % " << y;
}

TEST(FilterShapes, SweepsGlideExponentiallyAndWobblesSwing)
{
    FilterSetting s = filterSetting(0, 0.5, 0.0); // lpdown
    EXPECT_EQ(s.kind, FilterKind::lowPass);
    EXPECT_DOUBLE_EQ(s.q, 1.4);
    // Halfway through an exponential sweep lies the geometric mean of its ends, sqrt(18000 * 250).
    // Progress outside 0 to 1 reads the nearer end.
    EXPECT_NEAR(s.cutoff, 2121.3203435596424, 1e-6);
    EXPECT_NEAR(filterSetting(0, -1.0, 0.0).cutoff, 18000.0, 1e-9);
    EXPECT_NEAR(filterSetting(0, 2.0, 0.0).cutoff, 250.0, 1e-9);
    EXPECT_NEAR(filterSetting(25, 0.0, 0.0).cutoff, 18000.0, 1e-9); // out of range: lpdown

    // The wobble goes by beats, not by the progress of 0.9: down to 250 Hz in a quarter beat and
    // back in another.
    for (const auto& [beats, hz] :
         std::vector<std::pair<double, double>>{{0.0, 5000.0},
                                                {0.125, 1118.033988749895},
                                                {0.25, 250.0},
                                                {0.5, 5000.0},
                                                {-1.0, 5000.0}})
        EXPECT_NEAR(filterSetting(8, 0.9, beats).cutoff, hz, 1e-6) << beats; // wob8

    s = filterSetting(20, 0.0, 0.25); // crushwob8 at the far end of its swing
    EXPECT_EQ(s.kind, FilterKind::crush);
    EXPECT_DOUBLE_EQ(s.q, 6.0);
    EXPECT_NEAR(s.cutoff, 900.0, 1e-6);
}

TEST(FilterScale, CutoffAndDisplayAreInverse)
{
    EXPECT_DOUBLE_EQ(filterCutoff(0.0), 20.0);
    EXPECT_NEAR(filterCutoff(1.0), 20000.0, 1e-9);
    EXPECT_NEAR(filterCutoff(0.5), 632.4555320336758, 1e-9);
    EXPECT_DOUBLE_EQ(filterCutoff(-1.0), 20.0);
    EXPECT_NEAR(filterCutoff(3.0), 20000.0, 1e-9);
    EXPECT_NEAR(filterCutoff(filterDisplay(1000.0)), 1000.0, 1e-9);
    EXPECT_DOUBLE_EQ(filterDisplay(10.0), 0.0);
    EXPECT_DOUBLE_EQ(filterDisplay(20.0), 0.0);
    EXPECT_NEAR(filterDisplay(20000.0), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(filterDisplay(40000.0), 1.0);
    // NaN fails every comparison, so a plain clamp would let it through to the display.
    EXPECT_DOUBLE_EQ(filterDisplay(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(PatternShaping, GainAndFilterComeFromTheCurveOrTheVariant)
{
    Pattern p;
    p.paint(0, 96, Mode::mute, 1);
    p.paintCurve(96, 192, Mode::drawn, curveOf({{0, 48, 0}, {192, 48, 0}}));
    p.paint(0, 96, Mode::filter, 8);
    Curve tone = curveOf({{0, 0, 0}, {192, 0, 0}});
    tone.tone = 22; // drive row
    p.paintCurve(96, 192, Mode::filterdrawn, tone);
    ASSERT_EQ(p.blockCount, 4);
    // Sorted: mute 0, filter 0, drawn 96, filterdrawn 96.
    EXPECT_FLOAT_EQ(p.gainOf(p.blocks[0], 0.5, 1.0), 0.25f);
    EXPECT_FLOAT_EQ(p.gainOf(p.blocks[2], 0.5, 1.0), 0.25f);
    EXPECT_NEAR(p.filterOf(p.blocks[1], 0.0, 0.25).cutoff, 250.0, 1e-6);
    const FilterSetting drawn = p.filterOf(p.blocks[3], 0.5, 0.0);
    EXPECT_EQ(drawn.kind, FilterKind::drive);
    EXPECT_DOUBLE_EQ(drawn.cutoff, 20.0);
}

TEST(PatternShaping, StepsOnPurposeOnlyForCrushDriveAndDestroyFilters)
{
    Pattern p;
    p.paint(0, 48, Mode::filter, 0);
    p.paint(0, 48, Mode::mute, 15); // a volume variant whose index is a crush filter row
    EXPECT_FALSE(p.stepsOnPurpose());
    for (int variant : {15, 21, 23})
    {
        // Each variant goes onto a fresh copy, so a stepped filter painted earlier cannot make a
        // later one pass.
        Pattern q = p;
        q.paint(96, 144, Mode::filter, variant);
        EXPECT_TRUE(q.stepsOnPurpose()) << variant;
    }
    Curve crush = curveOf({{0, 192, 0}});
    crush.tone = 17; // crush4
    Pattern drawn = p;
    drawn.paintCurve(96, 144, Mode::filterdrawn, crush);
    EXPECT_TRUE(drawn.stepsOnPurpose());
}

TEST(DisplayLag, SilentVolumeHidesWhateverPlays)
{
    Pattern p = withBlock(Length::oneBar, 0, 48, Mode::repeat, 4);
    EXPECT_NEAR(displayLagBeats(p, 0.3), 0.25, eps);
    EXPECT_DOUBLE_EQ(displayLagBeats(p, 2.0), 0.0); // no time block there
    p.paint(0, 24, Mode::mute, 0);
    // Ticks 0 to 24 are the first half beat, so 0.3 is silent. The -1 stands for hidden, as
    // distinct from 0, which is playing in time.
    EXPECT_DOUBLE_EQ(displayLagBeats(p, 0.3), -1.0);
    EXPECT_NEAR(displayLagBeats(p, 0.6), 0.5, eps); // past the silent block
    p.paint(0, 24, Mode::mute, 1);                  // a duck still plays
    EXPECT_NEAR(displayLagBeats(p, 0.3), 0.25, eps);
}

TEST(DisplayLag, HidesTurningRecordsFrozenCurvesAndStoppedTape)
{
    const Pattern scratch = withBlock(Length::oneBar, 0, 96, Mode::scratch, 2);
    // At a quarter of its half-beat swing the record turns and its speed is 0; at 0.25 it is
    // moving again, back through the block's start.
    EXPECT_DOUBLE_EQ(displayLagBeats(scratch, 0.125), -1.0);
    EXPECT_NEAR(displayLagBeats(scratch, 0.25), 0.25, eps);

    const Pattern frozen = withCustom(Length::oneBar, 0, 96, curveOf({{0, 0, 0}, {192, 192, 0}}));
    // A lag that grows as fast as time passes means the sound stands still. The flat curve below
    // keeps moving, half of two beats behind.
    EXPECT_DOUBLE_EQ(displayLagBeats(frozen, 1.0), -1.0);
    const Pattern flat = withCustom(Length::oneBar, 0, 96, curveOf({{0, 96, 0}, {192, 96, 0}}));
    EXPECT_NEAR(displayLagBeats(flat, 1.0), 1.0, eps);

    const Pattern stop = withBlock(Length::oneBar, 0, 192, Mode::stop, 0);
    EXPECT_NEAR(displayLagBeats(stop, 2.0), 0.5, eps);
    // The speed left is 1 - 3.99 / 4 = 0.0025, which counts as stopped, while the 0.5 at beat 2
    // does not.
    EXPECT_DOUBLE_EQ(displayLagBeats(stop, 3.99), -1.0);
}

TEST(DisplayLag, PositionsOutsideThePatternReadItsEnds)
{
    const Pattern p = withBlock(Length::oneBar, 0, 192, Mode::reverse, 0);
    EXPECT_DOUBLE_EQ(displayLagBeats(p, -3.0), 0.0);
    // Position 9.0 is cut to the pattern's 4 beats, where reverse at normal speed lags 2 * 4.
    // Infinity is cut likewise, but NaN reads the start.
    EXPECT_NEAR(displayLagBeats(p, 9.0), 8.0, eps);
    EXPECT_DOUBLE_EQ(displayLagBeats(p, std::numeric_limits<double>::infinity()), 8.0);
    EXPECT_DOUBLE_EQ(displayLagBeats(p, std::numeric_limits<double>::quiet_NaN()), 0.0);
}

} // namespace
} // namespace kavel
