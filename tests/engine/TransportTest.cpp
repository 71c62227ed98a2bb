// Following the host: jumps restart segments, a block already running when
// play starts plays from its beginning, chance masks pick their passes.

#include "EngineHarness.h"

#include <gtest/gtest.h>

namespace kavel
{
namespace
{

// One engine fed a continuous ramp across several host calls.
class TransportFixture : public ::testing::Test
{
protected:
    void SetUp() override { engine.prepare(48000.0, 128, 2); }

    // Plays the next `length` ramp samples from `ppq`; returns their output.
    std::vector<float> next(int length, bool playing, double ppq, const Pattern& pattern)
    {
        const test::Signal whole = test::ramp(fed + length);
        test::Signal part(2);
        for (int ch = 0; ch < 2; ++ch)
            part[std::size_t(ch)].assign(whole[std::size_t(ch)].begin() + fed,
                                         whole[std::size_t(ch)].end());
        test::HostRun run;
        run.playing = playing;
        run.startPpq = ppq;
        const test::Signal out = test::play(engine, part, pattern, run);
        fed += length;
        return out[0];
    }

    // Lag of output sample k of a slice that began at absolute sample `from`.
    static double lagAt(const std::vector<float>& out, int from, int k)
    {
        return double(from + k) - double(out[std::size_t(k)]) / double(test::rampStep);
    }

    TimeEngine engine;
    int fed = 0;
};

Pattern wholeBarRepeat()
{
    Pattern p;
    p.paint(0, patternTicks, Mode::repeat, *variantFromId(Mode::repeat, "1/4")); // 24000 samples
    return p;
}

TEST_F(TransportFixture, AJumpRestartsTheSegmentEvenWhenTheSameBlockIsDue)
{
    const Pattern pattern = wholeBarRepeat();
    const std::vector<float> before = next(36000, true, 0.0, pattern);
    // 1.5 beats in, the loop of the first beat plays: half a loop behind plus 8.
    EXPECT_NEAR(lagAt(before, 0, 35000), 8.0 + 24000.0, 0.01);

    const std::int32_t restarts = engine.restarts();
    const std::vector<float> after = next(4000, true, 2.25, pattern);
    EXPECT_EQ(engine.restarts(), restarts + 1);
    // The block began before the jump, so a fresh loop starts at the jump.
    for (int k : {500, 2000, 3999})
        EXPECT_NEAR(lagAt(after, 36000, k), 8.0, 0.01) << k;
}

TEST_F(TransportFixture, SmallPositionJitterDoesNotRestart)
{
    const Pattern pattern = wholeBarRepeat();
    next(12000, true, 0.0, pattern);
    const std::int32_t restarts = engine.restarts();
    // Continuing where the last call ended, give or take a sample.
    next(1000, true, 0.5 + 1.0 / 24000.0, pattern);
    EXPECT_EQ(engine.restarts(), restarts);
}

TEST_F(TransportFixture, ABlockRunningWhenPlayStartsPlaysFromItsBeginning)
{
    const Pattern pattern = wholeBarRepeat();
    next(48000, false, 0.0, pattern); // a second of input while stopped
    const std::vector<float> out = next(30000, true, 1.5, pattern);
    // Not the slice from the block's start (before play): a loop from now.
    EXPECT_NEAR(lagAt(out, 48000, 1000), 8.0, 0.01);
    EXPECT_NEAR(lagAt(out, 48000, 20000), 8.0, 0.01);
    EXPECT_NEAR(lagAt(out, 48000, 25000), 8.0 + 24000.0, 0.01);
}

TEST_F(TransportFixture, ChanceMasksPlayOnTheirPasses)
{
    // Half-bar pattern (48000 samples per pass); a reverse in its middle
    // playing on passes 1 and 2 of every 3.
    Pattern pattern;
    pattern.length = Length::half;
    pattern.paint(48, 144, Mode::reverse, 0);
    pattern.setChance(0, (3 << 16) | 0b110);
    const std::vector<float> out = next(4 * 48000, true, 0.0, pattern);

    const bool plays[] = {false, true, true, false};
    for (int pass = 0; pass < 4; ++pass)
    {
        const int blockStart = pass * 48000 + 12000 + 8;
        const double expected = plays[pass] ? 8.0 + 2.0 * 6000.0 : 8.0;
        EXPECT_NEAR(lagAt(out, 0, blockStart + 6000), expected, 0.2) << "pass " << pass;
    }
}

TEST_F(TransportFixture, PlayheadFollowsThePattern)
{
    const Pattern pattern = wholeBarRepeat();
    next(24000 * 5 + 8, true, 0.0, pattern);
    EXPECT_TRUE(engine.playheadPlaying());
    EXPECT_EQ(engine.playheadCycle(), 1);
    EXPECT_NEAR(engine.playheadBeats(), 1.0 - 1.0 / 24000.0, 1e-9);
    EXPECT_EQ(engine.playheadSlot(), 0);
    next(128, false, 0.0, pattern);
    EXPECT_FALSE(engine.playheadPlaying());
    EXPECT_EQ(engine.playheadBeats(), 0.0);
}

} // namespace
} // namespace kavel
