// The drum-loop preview read at the loop's own rate whatever the host's, its
// wrap from the last frame to the first, and an audition heard in place of
// the slot's pattern.

#include "ProcessorHarness.h"

#include <BinaryData.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
void emptyAllSlots(KavelProcessor& p)
{
    for (int slot = 0; slot < 12; ++slot)
        p.setPattern(slot, kavel::Pattern{}, false);
}

struct Loop
{
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
};

Loop decodeLoop()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(
        formats.createReaderFor(std::make_unique<juce::MemoryInputStream>(
            KavelBinaryData::groove_flac, KavelBinaryData::groove_flacSize, false)));
    Loop loop;
    if (reader == nullptr) return loop;
    loop.audio.setSize(2, int(reader->lengthInSamples));
    reader->read(&loop.audio, 0, int(reader->lengthInSamples), 0, true, true);
    loop.rate = reader->sampleRate;
    return loop;
}

// The loop read at `position` frames, between a frame and the next, the last
// frame leading on to the first.
float loopAt(const Loop& loop, int channel, double position)
{
    const int frames = loop.audio.getNumSamples();
    const int i0 = int(position);
    const int i1 = i0 + 1 < frames ? i0 + 1 : 0;
    const float* x = loop.audio.getReadPointer(channel);
    return x[i0] + (x[i1] - x[i0]) * float(position - i0);
}

double energy(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(x[i]) * x[i];
    return sum;
}
} // namespace

TEST(Preview, ReadsTheLoopAtItsOwnRateAndWrapsWithoutAStep)
{
    const Loop loop = decodeLoop();
    ASSERT_EQ(loop.audio.getNumSamples(), 384000);
    ASSERT_EQ(loop.rate, 48000.0);
    for (const double rate : {44100.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        kavel_test::Rig rig(rate, 4096);
        emptyAllSlots(rig.processor);
        rig.head.playing = false;
        rig.head.ppq = 5.5; // the preview starts from its own beat 0
        ASSERT_TRUE(rig.processor.setPreview(true));
        // The loop lasts 8 seconds whatever the rate; run past its end.
        const int frames = int(rate * 8.0) + 4000;
        const auto out = rig.run(kavel_test::silence(frames), 4096);

        // With empty patterns the output is the loop 32 samples late.
        const double step = loop.rate / rate;
        const int wrapAt = int(std::ceil(384000.0 / step)) + 32;
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 32; i < frames; ++i)
            {
                const double position = std::fmod((i - 32) * step, 384000.0);
                worst = std::max(worst, std::abs(out[std::size_t(ch)][std::size_t(i)] -
                                                 loopAt(loop, ch, position)));
            }
        EXPECT_LT(worst, 1e-4f);

        // Across the wrap the output moves no more than the loop does from
        // one frame to the next around its start and end.
        float loopStep = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* x = loop.audio.getReadPointer(ch);
            for (int i = 0; i < 200; ++i)
                loopStep = std::max(
                    {loopStep, std::abs(x[i + 1] - x[i]), std::abs(x[383999 - i] - x[383998 - i])});
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = wrapAt - 3; i <= wrapAt + 3; ++i)
                EXPECT_LE(std::abs(out[std::size_t(ch)][std::size_t(i)] -
                                   out[std::size_t(ch)][std::size_t(i - 1)]),
                          loopStep + 1e-6f)
                    << i;

        // The preview's clock runs at 120 BPM: two beats a second.
        const double beats = 2.0 * (frames - 1 - 8) / rate;
        EXPECT_NEAR(rig.processor.engine(0).playheadBeats(), std::fmod(beats, 4.0), 1e-6);
    }
}

TEST(Audition, IsHeardInPlaceOfTheSlotsPatternUntilItEnds)
{
    kavel_test::Rig rig;
    emptyAllSlots(rig.processor);
    kavel::Pattern silent;
    silent.paint(0, kavel::patternTicks, kavel::Mode::mute, 0);
    const juce::String silentText(silent.toText());
    const auto input = kavel_test::sine(24000, rig.sampleRate);
    const double dry = energy(input[0], 4000, 23968);

    struct Step
    {
        const char* name;
        int slot;
        const char* text; // nullptr: the silent pattern
        bool heard;       // the dry signal comes through
    };
    const Step steps[] = {
        {"no audition", -1, "", true},
        {"another slot", 5, nullptr, true},
        {"the playing slot", 0, nullptr, false},
        {"ended", 0, "", true},
        {"again, then the slot's pattern set", 0, nullptr, false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        if (step.slot >= 0)
        {
            EXPECT_TRUE(rig.processor.audition(step.slot,
                                               step.text ? juce::String(step.text) : silentText));
        }
        const auto out = rig.run(input, 480);
        const double wet = energy(out[0], 4032, 24000);
        if (step.heard)
        {
            EXPECT_NEAR(wet, dry, dry * 1e-3);
        }
        else
        {
            EXPECT_LT(wet, dry * 1e-6);
        }
        EXPECT_EQ(rig.processor.bank()[0], kavel::Pattern{});
    }
    // Setting any pattern ends the audition: the slot's own (empty) pattern
    // is heard again.
    rig.processor.setPattern(7, silent, false);
    const auto out = rig.run(input, 480);
    EXPECT_NEAR(energy(out[0], 4032, 24000), dry, dry * 1e-3);
}
