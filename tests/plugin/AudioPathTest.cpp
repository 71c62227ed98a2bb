// What the processor does to the sound: latency, bypass, hits, the preview,
// play when stopped and jitter in the host's position.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using kavel_test::setParam;

void emptyAllSlots(KavelProcessor& p)
{
    for (int slot = 0; slot < 12; ++slot)
        p.setPattern(slot, kavel::Pattern{}, false);
}

// A kick: a decaying 60 Hz burst of the given peak.
void addKick(std::vector<std::vector<float>>& x, int at, float peak, double rate)
{
    for (int i = 0; i < int(rate * 0.08) && at + i < int(x[0].size()); ++i)
    {
        const float v =
            float(peak * std::exp(-i / (rate * 0.02)) * std::cos(2.0 * M_PI * 60.0 * i / rate));
        x[0][std::size_t(at + i)] += v;
        x[1][std::size_t(at + i)] += v;
    }
}

double energy(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(x[i]) * x[i];
    return sum;
}
} // namespace

TEST(AudioPath, BypassSwitchingShowsNoStep)
{
    // With empty patterns the processed path is the input 32 samples late;
    // the bypassed path must be the very same, whichever blocks it takes.
    kavel_test::Rig rig;
    emptyAllSlots(rig.processor);
    const auto input = kavel_test::sine(48000, rig.sampleRate);
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<float> out;
    const int sizes[] = {100, 7, 480, 33, 1, 256};
    int at = 0;
    for (int k = 0; at < 48000; ++k)
    {
        const int n = std::min(sizes[k % 6], 48000 - at);
        buffer.setSize(2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom(ch, 0, input[std::size_t(ch)].data() + at, n);
        if (k % 2)
            rig.processor.processBlockBypassed(buffer, midi);
        else
            rig.processor.processBlock(buffer, midi);
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
        rig.head.ppq += n / 24000.0;
        at += n;
    }
    for (int i = 0; i < 48000; ++i)
        ASSERT_NEAR(out[std::size_t(i)], i < 32 ? 0.0f : input[0][std::size_t(i - 32)], 1e-5f) << i;
}

TEST(AudioPath, HitsRestartThePatternWithAHoldOff)
{
    kavel_test::Rig rig;
    emptyAllSlots(rig.processor); // one-bar patterns: the playhead is the beat
    setParam(rig.processor, "hitRestart", 3);
    const int n = 12000;
    auto input = kavel_test::silence(4 * n);
    addKick(input, 5000, 0.5f, rig.sampleRate);         // restarts
    addKick(input, 5000 + 2400, 0.5f, rig.sampleRate);  // 50 ms later: held off
    addKick(input, 3 * n + 1000, 0.5f, rig.sampleRate); // restarts again
    rig.head.ppq = 1.37;
    const double u = 120.0 / 60.0 / rig.sampleRate;
    std::vector<double> beats;
    juce::AudioBuffer<float> buffer(2, n);
    juce::MidiBuffer midi;
    for (int b = 0; b < 4; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom(ch, 0, input[std::size_t(ch)].data() + b * n, n);
        rig.processor.processBlock(buffer, midi);
        rig.head.ppq += n * u;
        beats.push_back(rig.processor.engine(0).playheadBeats());
    }
    // The pattern's beat 0 is the hit's sample on the engines' late clock.
    EXPECT_NEAR(beats[0], (n - 1 - 5000) * u, 3 * u);
    EXPECT_NEAR(beats[1], (2 * n - 1 - 5000) * u, 3 * u);
    EXPECT_NEAR(beats[3], (n - 1 - 1000) * u, 3 * u);
}

TEST(AudioPath, PreviewPlaysTheLoopWhileStoppedAndStopsWhenTheHostPlays)
{
    kavel_test::Rig rig;
    rig.head.playing = false;
    ASSERT_TRUE(rig.processor.setPreview(true));
    auto out = rig.run(kavel_test::silence(48000), 480);
    EXPECT_GT(energy(out[0], 0, 48000), 1.0);
    EXPECT_TRUE(rig.processor.engine(0).playheadPlaying());
    EXPECT_NEAR(rig.processor.engine(0).playheadBpm(), 120.0, 1e-9);

    rig.head.playing = true;
    out = rig.run(kavel_test::silence(480), 480);
    EXPECT_FALSE(rig.processor.previewActive());
    EXPECT_LT(energy(out[0], 100, 480), 1e-3);
}

TEST(AudioPath, PlayWhenStoppedRunsItsOwnClock)
{
    kavel_test::Rig rig;
    emptyAllSlots(rig.processor);
    rig.head.playing = false;
    rig.head.ppq = 2.0;
    rig.run(kavel_test::silence(4800), 480);
    EXPECT_FALSE(rig.processor.engine(0).playheadPlaying());
    setParam(rig.processor, "freeRun", 1);
    rig.run(kavel_test::silence(4800), 480);
    EXPECT_TRUE(rig.processor.engine(0).playheadPlaying());
    // From the host's stopped position on: 2 beats + 0.2 beats, 8 samples late.
    EXPECT_NEAR(rig.processor.engine(0).playheadBeats(), 2.2 - 9.0 / 24000.0, 1e-3);
}

TEST(AudioPath, SmallJitterInTheHostPositionChangesNothing)
{
    auto render = [](double jitterSamples)
    {
        kavel_test::Rig rig;
        const auto input = kavel_test::sine(48000, rig.sampleRate);
        std::vector<float> out;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        juce::Random random(3);
        for (int at = 0; at < 48000; at += 480)
        {
            buffer.setSize(2, 480, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom(ch, 0, input[std::size_t(ch)].data() + at, 480);
            // The first block sets the prediction; the later ones wobble around it.
            const double wobble = at == 0 ? 0.0 : (random.nextDouble() * 2.0 - 1.0) * jitterSamples;
            rig.head.ppq = (at + 24000 * 3 + wobble) / 24000.0;
            rig.processor.processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 480);
        }
        return out;
    };
    const auto clean = render(0.0);
    const auto jittered = render(0.45);
    for (std::size_t i = 0; i < clean.size(); ++i)
        ASSERT_NEAR(clean[i], jittered[i], 1e-6f) << i;
}
