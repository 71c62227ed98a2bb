// Loaded as LV2, the processor reads the transport the way LV2 hosts tell
// it: beats and tempo in the meter's beat unit, and a position only when it
// changes other than by playing on. It must play exactly as under a host that
// tells the position in quarter notes with every block.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using kavel_test::setParam;

// What the framework's LV2 wrapper hands the processor: the host's message
// as it came, in the blocks that had one, and nothing in the others.
struct Lv2PlayHead : juce::AudioPlayHead
{
    bool told = false;
    bool tellsBeat = true; // some hosts tell only the frame (and the bar)
    double beat = 0.0;     // in the meter's beat unit
    std::int64_t frame = 0;
    double beatsPerMinute = 0.0;
    int beatsPerBar = 4, beatUnit = 4;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!told) return {};
        PositionInfo info;
        info.setIsPlaying(true);
        if (tellsBeat) info.setPpqPosition(beat);
        info.setTimeInSamples(frame);
        info.setBpm(beatsPerMinute);
        info.setTimeSignature(TimeSignature{beatsPerBar, beatUnit});
        return info;
    }
};

// A processor made as the LV2 wrapper makes it.
struct Lv2Rig
{
    Lv2Rig()
    {
        // The processor's wrapper type is the one set for the next processor
        // made on this thread (the host type the framework reports is not it).
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_LV2);
        processor = std::make_unique<KavelProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        processor->setPlayHead(&head);
        processor->setPlayConfigDetails(2, 2, 48000.0, 512);
        processor->prepareToPlay(48000.0, 512);
    }
    ~Lv2Rig() { processor->setPlayHead(nullptr); }

    Lv2PlayHead head;
    std::unique_ptr<KavelProcessor> processor;
};

struct Host
{
    int numerator, denominator;
    bool tellsBeat;
};
} // namespace

TEST(Lv2Transport, PlaysAsAHostTellingQuarterNotesEveryBlock)
{
    // The song plays from beat 0 and jumps to quarter note 37.5 after 1.5 s;
    // the LV2 host tells the position then and at the start only. The chain
    // and a slot that follows the beat show any difference in position.
    constexpr int block = 480;
    constexpr int total = 48000 * 3;
    constexpr int jumpAt = 48000 * 3 / 2;
    constexpr double jumpTo = 37.5;
    const auto input = kavel_test::sine(total, 48000.0);

    for (const auto meter : {Host{4, 4, true}, Host{6, 8, true}, Host{3, 4, true}, Host{2, 2, true},
                             Host{4, 4, false}, Host{6, 8, false}})
    {
        SCOPED_TRACE(juce::String(meter.numerator) + "/" + juce::String(meter.denominator) +
                     (meter.tellsBeat ? "" : ", frame only"));
        const double perQuarter = meter.denominator / 4.0;

        kavel_test::Rig reference;
        reference.head.numerator = meter.numerator;
        reference.head.denominator = meter.denominator;
        Lv2Rig lv2;
        ASSERT_EQ(lv2.processor->wrapperType, juce::AudioProcessor::wrapperType_LV2);
        lv2.head.beatsPerBar = meter.numerator;
        lv2.head.beatUnit = meter.denominator;
        lv2.head.beatsPerMinute = 120.0 * perQuarter;
        lv2.head.tellsBeat = meter.tellsBeat;
        for (auto* p : {&reference.processor, lv2.processor.get()})
        {
            p->setChain("1x1,3x1");
            setParam(*p, "chainOn", 1);
        }

        juce::AudioBuffer<float> a(2, block), b(2, block);
        juce::MidiBuffer midi;
        int mismatches = 0;
        for (int at = 0; at < total; at += block)
        {
            // Reckoned as the processor runs a told position on.
            const int from = at < jumpAt ? 0 : jumpAt;
            const double told = at < jumpAt ? 0.0 : jumpTo;
            reference.head.ppq = told + double(at - from) * 120.0 / 60.0 / 48000.0;
            lv2.head.told = at == 0 || at == jumpAt;
            lv2.head.beat = (at == 0 ? 0.0 : jumpTo) * perQuarter;
            lv2.head.frame = at == 0 ? 0 : std::int64_t(jumpTo * 24000.0);
            for (int ch = 0; ch < 2; ++ch)
            {
                a.copyFrom(ch, 0, input[std::size_t(ch)].data() + at, block);
                b.copyFrom(ch, 0, input[std::size_t(ch)].data() + at, block);
            }
            reference.processor.processBlock(a, midi);
            lv2.processor->processBlock(b, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    mismatches += a.getSample(ch, i) != b.getSample(ch, i);
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(lv2.processor->shownChainStepNow(), reference.processor.shownChainStepNow());
    }
}
