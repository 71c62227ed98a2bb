// Pitch-keeping grains and Warm resampling, measured on the sound: a slowed
// block that keeps its pitch stays at the input's frequency where the tape
// variant drops an octave, grains join without clicks or level dips, and
// Warm darkens slowed playback but leaves full-speed playback alone.

#include "EngineHarness.h"
#include "Spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kavel
{
namespace
{

constexpr double rate = 48000.0;
constexpr int barSamples = 96000; // one bar at 120 BPM
constexpr int fftLength = 32768;

Pattern speedBar(const char* variant)
{
    Pattern p;
    p.paint(0, patternTicks, Mode::half, *variantFromId(Mode::half, variant));
    return p;
}

// A drawn curve whose lag grows to half the block: half speed.
Pattern halfSpeedCurve(bool keep)
{
    Curve c;
    c.points[c.count++] = {0, 0, 0};
    c.points[c.count++] = {192, 96, 0};
    c.keep = keep ? 1 : 0;
    Pattern p;
    p.paintCustom(0, patternTicks, c);
    return p;
}

struct PitchCase
{
    const char* name;
    std::function<Pattern()> pattern;
    double ratio; // output frequency / input frequency
};

class KeepPitch : public ::testing::TestWithParam<PitchCase>
{
};

TEST_P(KeepPitch, HalfSpeedPlaysAtThePitchItShould)
{
    const PitchCase c = GetParam();
    const test::Signal out = test::play(test::sine(barSamples, 440.0, rate), c.pattern());
    // The middle of the block, clear of its start and end.
    const double hz = test::dominantFrequency(out[0], 30000, fftLength, rate);
    EXPECT_NEAR(hz, 440.0 * c.ratio, 440.0 * c.ratio * 0.01) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, KeepPitch,
    ::testing::Values(PitchCase{"keep", [] { return speedBar("keep"); }, 1.0},
                      PitchCase{"tape", [] { return speedBar("tape"); }, 0.5},
                      PitchCase{"curve keeping pitch", [] { return halfSpeedCurve(true); }, 1.0},
                      PitchCase{"curve", [] { return halfSpeedCurve(false); }, 0.5}),
    [](const auto& test)
    {
        std::string name = test.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Grains are windowed reads of exact samples, overlapping a hop apart: the
// output is w * a + (1 - w) * b for two stretches of the sine. Its step per
// sample is at most the sine's own (2 pi 40 / 48000 = 0.0052 at full scale)
// plus the window's slope (pi / 2400 = 0.0013) times the largest difference
// of the two reads (2): 0.0078. A grain that starts or ends off its window,
// or reads a wrong position mid-grain, jumps by up to 2.
TEST(Grains, KeepPitchPlaybackHasNoClicks)
{
    for (const Pattern& pattern : {speedBar("keep"), halfSpeedCurve(true)})
    {
        const test::Signal out = test::play(test::sine(barSamples, 40.0, rate), pattern);
        double largest = 0.0;
        for (int n = 1000; n < barSamples - 1000; ++n)
            largest = std::max(
                largest, double(std::abs(out[0][std::size_t(n)] - out[0][std::size_t(n - 1)])));
        EXPECT_LT(largest, 0.0078);
    }
}

// Grains aligned to the waveform add up in phase: the level of a steady sine
// stays put. Unaligned grains would cancel where they overlap out of phase.
TEST(Grains, AlignedGrainsKeepTheLevelOfASteadySine)
{
    const test::Signal out = test::play(test::sine(barSamples, 440.0, rate), speedBar("keep"));
    for (int at = 2000; at + 240 <= barSamples - 2000; at += 240)
    {
        double sum = 0.0;
        for (int n = at; n < at + 240; ++n)
            sum += double(out[0][std::size_t(n)]) * out[0][std::size_t(n)];
        const double rms = std::sqrt(sum / 240.0);
        ASSERT_GT(rms, 0.9 * std::sqrt(0.5)) << at;
        ASSERT_LT(rms, 1.1 * std::sqrt(0.5)) << at;
    }
}

test::Signal playWith(TimeEngine::Resample resample, const test::Signal& input,
                      const Pattern& pattern)
{
    TimeEngine engine;
    engine.prepare(rate, 128, 2);
    engine.setResample(resample);
    return test::play(engine, input, pattern, {});
}

TEST(Warm, QuarterSpeedTapeLosesItsHighs)
{
    const test::Signal input = test::noise(barSamples);
    const Pattern quarter = speedBar("quarter");
    auto highs = [&](TimeEngine::Resample resample)
    {
        const test::Signal out = playWith(resample, input, quarter);
        const auto power = test::powerSpectrum(out[0], 30000, fftLength);
        return test::bandEnergy(power, fftLength, rate, 5000.0, 24000.0);
    };
    // At 1/4 speed the cutoff is 12 kHz * 0.25^1.5 = 1.5 kHz, two poles.
    EXPECT_GT(
        test::decibels(highs(TimeEngine::Resample::clean) / highs(TimeEngine::Resample::warm)),
        20.0);
}

TEST(Warm, FullSpeedAndFasterPlaybackIsUntouched)
{
    // Repeats, a full-speed reverse and double speed: the read head never
    // moves slower than the input.
    Pattern p;
    p.paint(0, 48, Mode::repeat, *variantFromId(Mode::repeat, "1/8"));
    p.paint(48, 96, Mode::reverse, *variantFromId(Mode::reverse, "normal"));
    p.paint(96, 144, Mode::half, *variantFromId(Mode::half, "double"));
    p.paint(144, 192, Mode::repeat, *variantFromId(Mode::repeat, "1/16T"));
    const test::Signal input = test::noise(2 * barSamples);
    const test::Signal clean = playWith(TimeEngine::Resample::clean, input, p);
    const test::Signal warm = playWith(TimeEngine::Resample::warm, input, p);
    double largest = 0.0;
    for (std::size_t n = 0; n < clean[0].size(); ++n)
        largest = std::max(largest, double(std::abs(clean[0][n] - warm[0][n])));
    EXPECT_LT(largest, 1e-6); // -120 dB
}

} // namespace
} // namespace kavel
