// The time lane measured on sound: a ramp goes in, and the value of each
// output sample tells how far behind the input it was read.

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kavel
{
namespace
{

constexpr int blockStart = 48; // beat 1 of a one-bar pattern
constexpr int blockEnd = 96;   // one beat long

struct LagCase
{
    const char* name;
    std::function<void(Pattern&)> build;
    std::vector<double> instants; // fractions of the block where the output plays at full gain
};

Curve sawCurve()
{
    // Lag rises to a quarter block over half the block (speed 0.5), drops
    // back to 0 and rises again.
    Curve c;
    c.points[c.count++] = {0, 0, 0};
    c.points[c.count++] = {96, 48, 0};
    c.points[c.count++] = {96, 0, 0};
    c.points[c.count++] = {192, 48, 0};
    c.glide = 0;
    return c;
}

std::vector<LagCase> lagCases()
{
    auto mode = [](Mode m, const char* variant)
    {
        return [m, variant](Pattern& p)
        { p.paint(blockStart, blockEnd, m, *variantFromId(m, variant)); };
    };
    return {
        {"repeat16", mode(Mode::repeat, "1/16"), {0.1, 0.4, 0.6, 0.9}},
        {"repeat16RefreshedEvery8th",
         [](Pattern& p)
         {
             p.paint(blockStart, blockEnd, Mode::repeat, *variantFromId(Mode::repeat, "1/16"));
             p.setRefresh(0, 2);
         },
         {0.1, 0.3, 0.6, 0.8}},
        {"halfTape", mode(Mode::half, "tape"), {0.1, 0.2, 0.5, 0.9}},
        {"halfDouble", mode(Mode::half, "double"), {0.1, 0.3, 0.6, 0.95}},
        {"reverse", mode(Mode::reverse, "normal"), {0.1, 0.5, 0.9}},
        {"reverseHalf", mode(Mode::reverse, "half"), {0.2, 0.7}},
        {"tapeStop", mode(Mode::stop, "turntable"), {0.2, 0.5, 0.8}},
        {"brakeStop", mode(Mode::stop, "brake"), {0.2, 0.5}},
        {"spinUp", mode(Mode::start, "turntable"), {0.3, 0.6, 0.9}},
        {"scratch", mode(Mode::scratch, "1/4"), {0.1, 0.5, 0.9}},
        {"customSaw",
         [](Pattern& p) { p.paintCustom(blockStart, blockEnd, sawCurve()); },
         {0.25, 0.45, 0.75, 0.95}},
    };
}

class TimeLaneLag : public ::testing::TestWithParam<LagCase>
{
};

TEST_P(TimeLaneLag, MeasuredLagIsTheBlocksLagPlusEightSamples)
{
    Pattern pattern;
    GetParam().build(pattern);
    ASSERT_EQ(pattern.blockCount, 1);
    const Block& block = pattern.blocks[0];

    test::HostRun run;
    const double spb = test::samplesPerBeat(run);
    const int length = int(2.2 * spb);
    const test::Signal out = test::play(test::ramp(length), pattern, run);

    const double startSample = pattern.ticksToBeats(blockStart) * spb + 8.0;
    const double blockSamples = pattern.ticksToBeats(block.length) * spb;
    for (double f : GetParam().instants)
    {
        const int n = int(startSample + f * blockSamples);
        const double t = (n - startSample) / spb;
        const double expected = 8.0 + blockLagBeats(pattern, block, t) * spb;
        EXPECT_NEAR(test::rampLag(out[0], n), expected, 1.5) << "at " << f << " of the block";
        EXPECT_NEAR(test::rampLag(out[1], n), expected, 1.5) << "at " << f << " of the block";
    }
    // Before the block and well after it the input passes delayed by 8.
    EXPECT_NEAR(test::rampLag(out[0], int(startSample) - 500), 8.0, 1e-3);
    EXPECT_NEAR(test::rampLag(out[0], int(startSample + blockSamples) + 1000), 8.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Modes, TimeLaneLag, ::testing::ValuesIn(lagCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// 48 kHz, 120 BPM, one bar: ticks are 500 samples, and the block is heard from
// its tick on the delayed clock, 8 samples after the host's.
TEST(TimeLane, BlocksStartOnTickBoundariesOfTheDelayedClock)
{
    for (int tick : {13, 101, 190})
    {
        Pattern pattern;
        pattern.paint(tick, tick + 2, Mode::reverse, 0);
        const int length = tick * 500 + 1200;
        const test::Signal out = test::play(test::ramp(length), pattern, {});
        const int first = tick * 500 + 8;
        for (int n = first - 300; n < first; ++n)
            ASSERT_NEAR(test::rampLag(out[0], n), 8.0, 1e-3) << "tick " << tick << " n " << n;
        // Past the crossfade a full-speed reverse lags twice its age.
        for (int k : {250, 400, 900})
            EXPECT_NEAR(test::rampLag(out[0], first + k), 8.0 + 2.0 * k, 0.2) << "tick " << tick;
    }
}

} // namespace
} // namespace kavel
