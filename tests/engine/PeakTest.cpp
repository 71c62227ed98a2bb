// No stage of the engine adds gain. Fades, levels, grains, crush and drive
// only average or clamp, so with exact-sample reads a full-scale square wave
// never comes out louder, even through four engines in series. With a band
// chosen the output can exceed full scale, but only because the effected band
// (played from another moment) and the kept band are added back: the output
// is exactly the effect on the high part plus the low part, 8 samples late.

#include "EngineHarness.h"
#include "engine/BandSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel
{
namespace
{

constexpr double sampleRate = 48000.0;

// Full scale, 1001 Hz: its edges fall on every fraction of a sample.
test::Signal square(int length)
{
    test::Signal s(2, std::vector<float>(std::size_t(length), 0.0f));
    for (int i = 0; i < length; ++i)
    {
        const float v =
            std::sin(2.0 * std::numbers::pi * 1001.0 * i / sampleRate) >= 0.0 ? 1.0f : -1.0f;
        s[0][std::size_t(i)] = v;
        s[1][std::size_t(i)] = -0.8f * v;
    }
    return s;
}

void paint(Pattern& p, int start, int end, Mode mode, const char* id)
{
    p.paint(start, end, mode, *variantFromId(mode, id));
}

Pattern grainsUnderCrush()
{
    Pattern p;
    paint(p, 0, 96, Mode::half, "keep");
    paint(p, 96, 192, Mode::repeat, "1/32");
    const char* filters[] = {"crush8", "drive", "destroy", "crushwob8"};
    for (int k = 0; k < 4; ++k)
        paint(p, k * 48, k * 48 + 36, Mode::filter, filters[k]);
    paint(p, 24, 120, Mode::mute, "pump");
    return p;
}

double peakOf(const test::Signal& s, std::size_t from = 0)
{
    double peak = 0.0;
    for (const auto& channel : s)
        for (std::size_t n = from; n < channel.size(); ++n)
            peak = std::max(peak, double(std::abs(channel[n])));
    return peak;
}

TEST(Peak, NoStageAddsGainToAFullScaleSquare)
{
    struct Case
    {
        const char* name;
        Pattern pattern;
        TimeEngine::Resample resample;
        int engines;
    };
    const Case cases[] = {
        {"every time mode, exact-sample reads", test::busyPattern(), TimeEngine::Resample::vintage,
         1},
        {"the same through four engines", test::busyPattern(), TimeEngine::Resample::vintage, 4},
        {"grains, repeats, crush and drive", grainsUnderCrush(), TimeEngine::Resample::clean, 4},
    };
    test::HostRun run;
    run.sampleRate = sampleRate;
    run.hostBlock = 997;
    const int length = int(2.1 * 4 * test::samplesPerBeat(run)); // two passes
    for (const Case& c : cases)
    {
        test::Signal signal = square(length);
        for (int k = 0; k < c.engines; ++k)
        {
            TimeEngine engine;
            engine.prepare(sampleRate, run.maxBlock, 2);
            engine.setResample(c.resample);
            signal = test::play(engine, signal, c.pattern, run);
        }
        EXPECT_LE(peakOf(signal), 1.0 + 1e-6) << c.name;
    }
}

// The first layer of a slot that went past 4 in the soak with "Highs" chosen:
// tape spin-ups, a speed block, repeats and a volume gap over two bars.
Pattern soakSpinUps()
{
    return Pattern::fromText("2bars|19t+9t:start:tape,28t+8t:start:tape,3+25t:start:tape,"
                             "47t+3:mute:silent,61t+13t:start:tape,74t+3t:start:tape,"
                             "77t+17t:half:tape,94t+2t:repeat:1/16,12+6t:repeat:1/16-r1/8")
        .value_or(Pattern{});
}

TEST(Peak, AChosenBandAddsTheKeptPartBackUnchanged)
{
    struct Case
    {
        const char* name;
        Pattern pattern;
        TimeEngine::Resample resample;
        double bpm;
    };
    const Case cases[] = {
        {"every time mode, exact-sample reads", test::busyPattern(), TimeEngine::Resample::vintage,
         120.0},
        {"the soak's spin-ups, interpolated", soakSpinUps(), TimeEngine::Resample::clean, 42.03},
    };
    for (const Case& c : cases)
    {
        ASSERT_GT(c.pattern.blockCount, 0) << c.name;
        test::HostRun run;
        run.sampleRate = sampleRate;
        run.bpm = c.bpm;
        const int length = int(1.05 * c.pattern.beats() * test::samplesPerBeat(run));
        const test::Signal input = square(length);

        TimeEngine split;
        split.prepare(sampleRate, run.maxBlock, 2);
        split.setResample(c.resample);
        split.setBand(TimeEngine::Band::highs, 200.0f);
        const test::Signal out = test::play(split, input, c.pattern, run);

        // The same effect on the high part alone, and the low part it leaves.
        test::Signal high = input, low = input;
        for (std::size_t ch = 0; ch < 2; ++ch)
        {
            BandSplit crossover;
            crossover.setCutoff(std::tan(std::numbers::pi * 200.0 / sampleRate));
            for (std::size_t n = 0; n < input[ch].size(); ++n)
            {
                const BandSplit::Parts parts = crossover.process(input[ch][n]);
                high[ch][n] = parts.high;
                low[ch][n] = parts.low;
            }
        }
        TimeEngine whole;
        whole.prepare(sampleRate, run.maxBlock, 2);
        whole.setResample(c.resample);
        const test::Signal effected = test::play(whole, high, c.pattern, run);

        // After the split's 20 ms fade-in has left the history the reads reach.
        const std::size_t from = std::size_t(test::samplesPerBeat(run));
        double worst = 0.0;
        for (std::size_t ch = 0; ch < 2; ++ch)
            for (std::size_t n = from; n < out[ch].size(); ++n)
                worst = std::max(worst,
                                 double(std::abs(out[ch][n] - (effected[ch][n] + low[ch][n - 8]))));
        EXPECT_LT(worst, 1e-5) << c.name;
        // A high part played from another moment than the low part it joins
        // exceeds full scale: that is the split, not a gain.
        EXPECT_GT(peakOf(out, from), 1.5) << c.name;
    }
}

} // namespace
} // namespace kavel
