// Switches are faded: a busy pattern leaves no clicks, the mix and the band
// split behave as their settings say.

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kavel
{
namespace
{

double largestStep(const std::vector<float>& s, int from)
{
    double step = 0.0;
    for (std::size_t n = std::size_t(from) + 1; n < s.size(); ++n)
        step = std::max(step, double(std::abs(s[n] - s[n - 1])));
    return step;
}

// Bound for a full-scale 40 Hz sine: the sine itself moves at most 0.0052 a
// sample. The fastest fades are the 1 ms fade-in (48 samples, a slope of at
// most pi / 96 = 0.033 of full scale) and the 2 ms level slew (0.0104), and
// the fastest reads run at 3x (scratch swing, 0.016). Faded switches stay
// below 0.06; an unfaded cut between two reads of the sine jumps by up to 2.
constexpr double clickBound = 0.06;

TEST(Smoothness, ABusyPatternSwitchesWithoutClicks)
{
    test::HostRun run;
    const int length = int(2.1 * 4 * test::samplesPerBeat(run)); // two passes
    const test::Signal out =
        test::play(test::sine(length, 40.0, 48000.0), test::busyPattern(), run);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT(largestStep(out[std::size_t(ch)], 0), clickBound) << "channel " << ch;
}

TEST(Smoothness, ABusyPatternAtShortestSmoothingStillFadesEverySwitch)
{
    TimeEngine engine;
    engine.prepare(48000.0, 128, 2);
    engine.setSmoothMs(0.5f); // 24 samples: the fades' slope is at most pi / 48
    const int length = 4 * 24000;
    const test::Signal out =
        test::play(engine, test::sine(length, 40.0, 48000.0), test::busyPattern(), {});
    EXPECT_LT(largestStep(out[0], 0), 0.08);
}

TEST(Mix, FullyDryOutputIsTheDelayedInputWhateverThePatternPlays)
{
    TimeEngine engine;
    engine.prepare(48000.0, 128, 2);
    engine.setMixTarget(0.0f);
    engine.reset(); // the mix starts at its target after a reset
    const test::Signal input = test::noise(30000);
    const test::Signal out = test::play(engine, input, test::busyPattern(), {});
    for (int n = 8; n < 30000; ++n)
        ASSERT_EQ(out[1][std::size_t(n)], input[1][std::size_t(n - 8)]) << n;
}

TEST(Mix, AChangedMixGlidesOverTwentyMilliseconds)
{
    TimeEngine engine;
    engine.prepare(48000.0, 128, 2);
    Pattern silent;
    silent.paint(0, patternTicks, Mode::mute, *variantFromId(Mode::mute, "silent"));
    const test::Signal input = test::sine(6000, 40.0, 48000.0, 2, 0.0f);
    test::Signal dc = input;
    for (auto& ch : dc)
        std::fill(ch.begin(), ch.end(), 1.0f);
    test::play(engine, dc, silent, {});
    engine.setMixTarget(0.0f);
    const test::Signal out = test::play(engine, dc, silent, {});
    // Wet is silence, dry is 1: the output is how dry the mix is.
    EXPECT_NEAR(out[0][0], 1.0f / 960.0f, 1e-5);
    EXPECT_NEAR(out[0][479], 0.5f, 1e-3);
    EXPECT_EQ(out[0][1000], 1.0f);
}

// Correlation amplitude of `s` at `hz` over [from, to).
double amplitudeAt(const std::vector<float>& s, double hz, int from, int to)
{
    double re = 0.0, im = 0.0;
    for (int n = from; n < to; ++n)
    {
        const double a = 2.0 * std::numbers::pi * hz * n / 48000.0;
        re += s[std::size_t(n)] * std::cos(a);
        im += s[std::size_t(n)] * std::sin(a);
    }
    return 2.0 * std::hypot(re, im) / (to - from);
}

struct BandCase
{
    const char* name;
    TimeEngine::Band band;
    double lowLeft;  // expected amplitude of the 60 Hz part
    double highLeft; // expected amplitude of the 4 kHz part
};

class BandSplitting : public ::testing::TestWithParam<BandCase>
{
};

// A muting block shows which part of the spectrum the effect reaches.
TEST_P(BandSplitting, OnlyTheChosenBandIsEffected)
{
    TimeEngine engine;
    engine.prepare(48000.0, 128, 2);
    engine.setBand(GetParam().band, 600.0f);
    Pattern mute;
    mute.paint(0, patternTicks, Mode::mute, *variantFromId(Mode::mute, "silent"));

    const int length = 24000;
    test::Signal input = test::sine(length, 60.0, 48000.0, 2, 0.5f);
    const test::Signal high = test::sine(length, 4000.0, 48000.0, 2, 0.5f);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < length; ++n)
            input[std::size_t(ch)][std::size_t(n)] += high[std::size_t(ch)][std::size_t(n)];
    const test::Signal out = test::play(engine, input, mute, {});

    // Past the 20 ms ramp, over whole cycles of both tones.
    EXPECT_NEAR(amplitudeAt(out[0], 60.0, 4000, 23200), GetParam().lowLeft, 0.02);
    EXPECT_NEAR(amplitudeAt(out[0], 4000.0, 4000, 23200), GetParam().highLeft, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Bands, BandSplitting,
                         ::testing::Values(BandCase{"full", TimeEngine::Band::full, 0.0, 0.0},
                                           BandCase{"highs", TimeEngine::Band::highs, 0.5, 0.0},
                                           BandCase{"lows", TimeEngine::Band::lows, 0.0, 0.5}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace kavel
