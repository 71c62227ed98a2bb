// The filter lane, measured on the sound: filters cut where they should,
// sweeps and wobbles move the cutoff, the crusher holds and quantises, the
// drive clips into odd harmonics, the wet control mixes, and silence after a
// loud signal leaves neither NaNs nor denormals behind.

#include "EngineHarness.h"
#include "Spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kavel
{
namespace
{

constexpr double rate = 48000.0;
constexpr int barSamples = 96000; // one bar at 120 BPM
constexpr int fftLength = 32768;
constexpr int middle = 24000; // a stretch well inside the first pass of the block

Pattern filterBar(const char* variant, int wet = 100)
{
    Pattern p;
    p.paint(0, patternTicks, Mode::filter, *variantFromId(Mode::filter, variant));
    if (wet != 100) p.setWet(0, wet);
    return p;
}

// The input as the engine's dry path delivers it: 8 samples late.
std::vector<float> delayed(const std::vector<float>& input)
{
    std::vector<float> out(input.size(), 0.0f);
    std::copy(input.begin(), input.end() - TimeEngine::delaySamples,
              out.begin() + TimeEngine::delaySamples);
    return out;
}

struct ToneCase
{
    const char* variant;
    double stopFrom, stopTo; // a band a decade beyond the cutoff
    double passFrom, passTo; // a band well inside the pass band
};

class FilterTone : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P(FilterTone, CutsTheStopBandByTwentyDecibelsAndPassesThePassBand)
{
    const ToneCase c = GetParam();
    const test::Signal input = test::noise(barSamples);
    const test::Signal out = test::play(input, filterBar(c.variant));
    const auto in = test::powerSpectrum(delayed(input[0]), middle, fftLength);
    const auto wet = test::powerSpectrum(out[0], middle, fftLength);
    auto loss = [&](double from, double to)
    {
        return test::decibels(test::bandEnergy(in, fftLength, rate, from, to) /
                              test::bandEnergy(wet, fftLength, rate, from, to));
    };
    EXPECT_GE(loss(c.stopFrom, c.stopTo), 20.0);
    EXPECT_NEAR(loss(c.passFrom, c.passTo), 0.0, 1.0);
}

// "lp" is 600 Hz and "hp" 900 Hz, both at Q 0.707.
INSTANTIATE_TEST_SUITE_P(Tones, FilterTone,
                         ::testing::Values(ToneCase{"lp", 5500.0, 6500.0, 50.0, 150.0},
                                           ToneCase{"hp", 70.0, 110.0, 8000.0, 12000.0}));

TEST(FilterSweep, ALowPassSweepDownLowersTheMeasuredCutoffAlongItsCurve)
{
    // "lpdown" glides from 18 kHz to 250 Hz, evenly on a log scale.
    const test::Signal out = test::play(test::noise(barSamples), filterBar("lpdown"));
    const int window = 4096;
    double previous = 1e9;
    for (int k = 1; k <= 5; ++k)
    {
        const int from = k * barSamples / 6 - window / 2;
        const double progress = (from + window / 2.0 - 8.0) / barSamples;
        const double expected = 18000.0 * std::pow(250.0 / 18000.0, progress);
        const double measured =
            test::medianFrequency(test::powerSpectrum(out[0], from, window), window, rate);
        EXPECT_LT(measured, previous) << "window " << k;
        // The half-energy point of noise through a resonant low-pass lies
        // close to the cutoff.
        EXPECT_GT(measured, expected / 2.0) << "window " << k;
        EXPECT_LT(measured, expected * 2.0) << "window " << k;
        previous = measured;
    }
}

// Loudness of noise through a moving filter, every 10 ms.
std::vector<double> shortTermLevels(const std::vector<float>& s, int from, int to)
{
    std::vector<double> levels;
    for (int at = from; at + 480 <= to; at += 480)
    {
        double sum = 0.0;
        for (int n = at; n < at + 480; ++n)
            sum += double(s[std::size_t(n)]) * s[std::size_t(n)];
        levels.push_back(sum);
    }
    double mean = 0.0;
    for (double v : levels)
        mean += v;
    mean /= double(levels.size());
    for (double& v : levels)
        v -= mean;
    return levels;
}

struct WobbleCase
{
    const char* variant;
    double periodBeats;
};

class FilterWobble : public ::testing::TestWithParam<WobbleCase>
{
};

TEST_P(FilterWobble, TheLevelOfFilteredNoiseCyclesAtTheWobblePeriod)
{
    const WobbleCase c = GetParam();
    const test::Signal out = test::play(test::noise(barSamples), filterBar(c.variant));
    const std::vector<double> levels = shortTermLevels(out[0], 480, barSamples);
    const double period = c.periodBeats * 24000.0 / 480.0; // in 10 ms windows
    int bestLag = 0;
    double best = -1e300;
    for (int lag = int(period / 2); lag <= int(period * 1.5); ++lag)
    {
        double sum = 0.0;
        for (std::size_t n = 0; n + std::size_t(lag) < levels.size(); ++n)
            sum += levels[n] * levels[n + std::size_t(lag)];
        sum /= double(levels.size() - std::size_t(lag));
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    EXPECT_NEAR(bestLag, period, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Wobbles, FilterWobble,
                         ::testing::Values(WobbleCase{"wob4", 1.0}, WobbleCase{"wob8", 0.5},
                                           WobbleCase{"wob8t", 1.0 / 3.0},
                                           WobbleCase{"hpwob8", 0.5}));

TEST(Crush, FourBitsAtEightKilohertzHoldSixSamplesOnAGridOfEighths)
{
    // Noise within 0.8 with a 0.9 peak every 24 samples: the peak follower
    // stays above every quantised level, so nothing is clipped to it.
    test::Signal input = test::noise(barSamples);
    for (auto& channel : input)
        for (std::size_t n = 0; n < channel.size(); ++n)
            channel[n] = n % 24 == 0 ? (channel[n] < 0.0f ? -0.9f : 0.9f) : 0.8f * channel[n];
    const test::Signal out = test::play(input, filterBar("crush4"));

    // 4 bits: steps of 1/8, sixteen of them across full scale.
    std::vector<int> levels;
    int lastChange = -1;
    for (int n = 1000; n < 90000; ++n)
    {
        const float v = out[0][std::size_t(n)];
        const double steps = double(v) * 8.0;
        ASSERT_NEAR(steps, std::round(steps), 1e-5) << n;
        if (std::find(levels.begin(), levels.end(), int(std::round(steps))) == levels.end())
            levels.push_back(int(std::round(steps)));
        if (std::abs(v - out[0][std::size_t(n - 1)]) > 1e-3f)
        {
            // 8 kHz holds every 6th sample; rounding of the rate may move a
            // hold by one sample.
            if (lastChange >= 0)
            {
                const int interval = n - lastChange;
                ASSERT_GE(interval, 5) << n;
                const int off = interval % 6;
                ASSERT_TRUE(off == 0 || off == 1 || off == 5) << n << " after " << interval;
            }
            lastChange = n;
        }
    }
    EXPECT_GE(levels.size(), 13u);
    EXPECT_LE(levels.size(), 15u); // -7/8 .. 7/8 with these inputs
}

TEST(Drive, ALoudSineIsClippedIntoOddHarmonics)
{
    // 341 bins of 48000 / 32768 Hz: the fundamental sits on a bin.
    const double hz = 341.0 * rate / fftLength;
    const test::Signal out =
        test::play(test::sine(barSamples, hz, rate, 2, 0.9f), filterBar("drive"));
    const auto power = test::powerSpectrum(out[0], middle, fftLength);
    auto harmonic = [&](int k)
    {
        const double f = k * hz;
        return test::bandEnergy(power, fftLength, rate, f - 5.0, f + 5.0);
    };
    const double fundamental = harmonic(1);
    EXPECT_GT(test::decibels(harmonic(3) / fundamental), -20.0);
    EXPECT_GT(test::decibels(harmonic(5) / fundamental), -30.0);
    EXPECT_LT(test::decibels(harmonic(2) / fundamental), -60.0);
    EXPECT_LT(test::decibels(harmonic(4) / fundamental), -60.0);
}

TEST(FilterWet, HalfWetMixesHalfOfTheFilteredSignalWithTheUnfiltered)
{
    const test::Signal input = test::noise(barSamples / 2);
    const test::Signal full = test::play(input, filterBar("lp"));
    const test::Signal half = test::play(input, filterBar("lp", 50));
    const std::vector<float> dry = delayed(input[0]);
    // After the stage has faded in (4 ms).
    for (int n = 400; n < barSamples / 2; ++n)
        ASSERT_NEAR(half[0][std::size_t(n)], 0.5f * (dry[std::size_t(n)] + full[0][std::size_t(n)]),
                    1e-6f)
            << n;
}

TEST(FilterTypeChange, AnotherTypeFadesThroughTheDrySignalWhileTheSameTypeGlides)
{
    const test::Signal input = test::noise(barSamples / 2 + 2000);
    const std::vector<float> dry = delayed(input[0]);
    auto twoBlocks = [](const char* first, const char* second)
    {
        Pattern p;
        p.paint(0, 96, Mode::filter, *variantFromId(Mode::filter, first));
        p.paint(96, 192, Mode::filter, *variantFromId(Mode::filter, second));
        return p;
    };
    // Samples around the change at half a bar where the output is the dry input.
    auto drySamplesAroundChange = [&](const Pattern& p)
    {
        const test::Signal out = test::play(input, p);
        int count = 0;
        for (int n = 48000 - 1000; n < 48000 + 1000; ++n)
            count += out[0][std::size_t(n)] == dry[std::size_t(n)] ? 1 : 0;
        return count;
    };
    EXPECT_EQ(drySamplesAroundChange(twoBlocks("lp", "lp")), 0);
    EXPECT_GE(drySamplesAroundChange(twoBlocks("lp", "hp")), 1);
}

TEST(FilterSilence, TenSecondsOfZerosAfterALoudSignalLeaveOnlyZerosOrNormalNumbers)
{
    const char* variants[] = {"wob8", "bpup", "notch", "hpup", "crush8", "drive", "destroy"};
    for (const char* variant : variants)
    {
        test::Signal input = test::noise(int(11 * rate));
        for (auto& channel : input)
            std::fill(channel.begin() + int(rate), channel.end(), 0.0f);
        const test::Signal out = test::play(input, filterBar(variant));
        for (std::size_t n = 0; n < out[0].size(); ++n)
        {
            const float v = out[0][n];
            ASSERT_TRUE(std::isfinite(v)) << variant << " at " << n;
            ASSERT_TRUE(v == 0.0f || std::abs(v) >= FLT_MIN) << variant << " at " << n;
        }
        EXPECT_EQ(out[0].back(), 0.0f) << variant;
    }
}

} // namespace
} // namespace kavel
