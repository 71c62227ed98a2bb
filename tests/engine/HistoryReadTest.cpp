// The history reads that every segment uses, and the clamping of settings.

#include "EngineHarness.h"
#include "engine/Kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace kavel
{
namespace
{

// Rows step the read position's fraction in 1/512ths: row 0 lands on a sample and row 512 on the
// next one, so reads stay continuous across whole positions.
TEST(InterpolationKernel, RowsSumToOneAndEndInImpulses)
{
    const auto& rows = interpolationKernel().rows;
    // Weights that sum to one pass a constant signal at its own level; the 0.0 start makes the sum
    // run in double.
    for (const auto& row : rows)
        EXPECT_NEAR(std::accumulate(row.begin(), row.end(), 0.0), 1.0, 1e-6);
    for (int i = 0; i < InterpolationKernel::taps; ++i)
    {
        // Tap i weighs the sample at floor(position) - 7 + i, so tap 7 is the sample itself and
        // tap 8 the one after it.
        EXPECT_EQ(rows[0][std::size_t(i)], i == 7 ? 1.0f : 0.0f);
        EXPECT_EQ(rows[512][std::size_t(i)], i == 8 ? 1.0f : 0.0f);
    }
    EXPECT_FLOAT_EQ(rows[256][7], rows[256][8]);
}

// An engine holding 1000 samples of noise, read directly.
class HistoryReads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.prepare(48000.0, 1000, 2);
        input = test::noise(1000);
        // process works in place, so it gets a copy and input keeps the samples that reads are
        // compared with.
        test::Signal copy = input;
        float* pointers[] = {copy[0].data(), copy[1].data()};
        engine.process(pointers, 2, 1000, {}, Pattern{}, 0);
    }
    float sample(int ch, int index) const { return input[std::size_t(ch)][std::size_t(index)]; }

    TimeEngine engine;
    test::Signal input;
};

TEST_F(HistoryReads, ExactReadsAndTheirLimits)
{
    EXPECT_EQ(engine.history().at(1, 500), sample(1, 500));
    EXPECT_EQ(engine.history().at(0, 999), sample(0, 999));
    EXPECT_EQ(engine.history().at(0, 1000), 0.0f); // not yet written
    EXPECT_EQ(engine.history().at(0, -1), 0.0f);
}

TEST_F(HistoryReads, InterpolatedReadsKeepEightSamplesOfHeadroom)
{
    const int newest = 999;
    // The sixteen taps reach from 7 samples before the base to 8 after it: at 991 the last tap
    // reads 999, the newest, so 991.5 falls back to 991.
    EXPECT_EQ(engine.history().interpolated(0, newest - 7.5),
              sample(0, newest - 8)); // clamps to lag 8
    EXPECT_EQ(engine.history().interpolated(0, newest - 8.0), sample(0, newest - 8));
    EXPECT_EQ(engine.history().interpolated(1, 400.0), sample(1, 400));
    // Half way: the kernel's middle row, symmetric around the two neighbours.
    const auto& row = interpolationKernel().rows[256];
    float expected = 0.0f;
    for (int i = 0; i < 16; ++i)
        expected += row[std::size_t(i)] * sample(0, 400 - 7 + i);
    EXPECT_NEAR(engine.history().interpolated(0, 400.5), expected, 1e-6);
    // The taps would cover -16 to -1, all before the first sample.
    EXPECT_EQ(engine.history().interpolated(0, -9.0), 0.0f);
}

TEST_F(HistoryReads, VintageReadsTheNearestEarlierSample)
{
    engine.setResample(TimeEngine::Resample::vintage);
    EXPECT_EQ(engine.history().interpolated(0, 100.6), sample(0, 100));
    // A position 1e-10 short of 101 counts as 101, so a tiny rounding error doesn't slip the read
    // back a whole sample.
    EXPECT_EQ(engine.history().interpolated(0, 100.9999999999), sample(0, 101));
    EXPECT_EQ(engine.history().interpolated(0, 995.0), sample(0, 991)); // never past lag 8
}

TEST(Settings, OutOfRangeValuesAreClampedOrReplaced)
{
    TimeEngine engine;
    engine.prepare(48000.0, 128, 2);
    engine.setRefreshOverride(3);
    EXPECT_EQ(engine.refreshOverride(), -1);
    engine.setRefreshOverride(8);
    EXPECT_EQ(engine.refreshOverride(), 8);
    engine.setBand(TimeEngine::Band(7), 1e6f);
    EXPECT_EQ(engine.band(), TimeEngine::Band::full);
    EXPECT_EQ(engine.splitHz(), 5000.0f);
    // NaN would pass through a plain std::clamp; the expected 5000 is the value left by the call
    // above.
    engine.setBand(TimeEngine::Band::lows, std::nanf(""));
    EXPECT_EQ(engine.splitHz(), 5000.0f);
    engine.setSmoothMs(100.0f);
    // 100 ms is held to 50 ms, and 0.05 * 48000 = 2400 samples.
    EXPECT_EQ(engine.fadeLength(), 2400);
    engine.setSmoothMs(std::nanf(""));
    EXPECT_EQ(engine.smoothMs(), 50.0f);
    engine.setResample(TimeEngine::Resample(5));
    EXPECT_EQ(engine.resample(), TimeEngine::Resample::clean);

    TimeEngine unprepared;
    unprepared.prepare(0.0, 0, 5);
    EXPECT_EQ(unprepared.sampleRate(), 44100.0);
    EXPECT_EQ(unprepared.channels(), 2);
}

} // namespace
} // namespace kavel
