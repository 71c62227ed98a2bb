// Which slot plays when: the parameter, MIDI notes with trigger sync and
// held keys, and the chain bar by bar.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using kavel_test::setParam;

// Runs blocks one at a time from a given host sample and reports the slot
// the first engine played in each.
struct Stepper
{
    explicit Stepper(kavel_test::Rig& r, std::int64_t startSample) : rig(r), sample(startSample)
    {
        rig.head.ppq = double(sample) / samplesPerBeat();
    }

    double samplesPerBeat() const { return rig.sampleRate * 60.0 / rig.head.bpm; }

    // One block of n samples with optional events at offsets within it.
    int block(int n, std::initializer_list<std::pair<int, juce::MidiMessage>> events = {})
    {
        juce::AudioBuffer<float> buffer(2, n);
        buffer.clear();
        juce::MidiBuffer midi;
        for (const auto& [offset, message] : events)
            midi.addEvent(message, offset);
        rig.head.ppq = double(sample) / samplesPerBeat();
        rig.processor.processBlock(buffer, midi);
        if (rig.head.playing) sample += n;
        return rig.processor.engine(0).playheadSlot();
    }

    // Runs single-sample blocks until the slot changes; the host sample of
    // the first block that played the new slot, or -1.
    std::int64_t sampleOfChange(int limit)
    {
        const int before = rig.processor.engine(0).playheadSlot();
        for (int k = 0; k < limit; ++k)
        {
            const std::int64_t at = sample;
            if (block(1) != before) return at;
        }
        return -1;
    }

    kavel_test::Rig& rig;
    std::int64_t sample;
};

juce::MidiMessage on(int note)
{
    return juce::MidiMessage::noteOn(1, note, juce::uint8(100));
}
juce::MidiMessage off(int note)
{
    return juce::MidiMessage::noteOff(1, note);
}
} // namespace

TEST(SlotChoice, ParameterChoosesTheSlot)
{
    kavel_test::Rig rig;
    Stepper s(rig, 0);
    EXPECT_EQ(s.block(64), 0);
    setParam(rig.processor, "pattern", 9);
    EXPECT_EQ(s.block(64), 8);
    EXPECT_EQ(rig.processor.shownSlotNow(), 8);
}

TEST(SlotChoice, EveryNoteNameChoosesItsSlotInAnyOctave)
{
    kavel_test::Rig rig;
    rig.head.playing = false;
    Stepper s(rig, 0);
    s.block(32);
    for (int note = 0; note < 128; note += 7)
        EXPECT_EQ(s.block(32, {{5, on(note)}}), note % 12) << note;

    setParam(rig.processor, "midiSelect", 0);
    EXPECT_EQ(s.block(32, {{5, on(62)}}), s.block(32));
    EXPECT_NE(rig.processor.shownSlotNow(), 2);
}

TEST(SlotChoice, TriggerSyncSwitchesOnTheLineWithTwoSamplesTolerance)
{
    // 1/4 at 120 BPM and 48 kHz: a line every 24000 samples. The engines run
    // 8 samples late, so the line reaches them in the block at line + 8.
    struct Case
    {
        std::int64_t noteAt;
        std::int64_t switchAt;
    };
    for (const auto& c :
         {Case{24001, 24008}, Case{24000, 24008}, Case{23990, 24008}, Case{24003, 48008}})
    {
        SCOPED_TRACE(c.noteAt);
        kavel_test::Rig rig;
        setParam(rig.processor, "triggerSync", 3);
        Stepper s(rig, c.noteAt - 2000);
        s.block(2000);
        ASSERT_EQ(s.sample, c.noteAt);
        EXPECT_EQ(s.block(1, {{0, on(64)}}), 0);
        if (c.switchAt > 24100) s.block(int(c.switchAt - 60 - s.sample));
        EXPECT_EQ(s.sampleOfChange(200), c.switchAt);
        EXPECT_EQ(rig.processor.shownSlotNow(), 4);
    }
}

TEST(SlotChoice, BarSyncFollowsTheHostsMeter)
{
    // "1 bar" switches on the host's bar line: 24000 samples a beat.
    struct Case
    {
        int numerator, denominator;
        std::int64_t switchAt;
    };
    for (const auto& c : {Case{4, 4, 96008}, Case{3, 4, 72008}, Case{6, 8, 72008},
                          Case{7, 8, 84008}, Case{2, 2, 96008}})
    {
        SCOPED_TRACE(juce::String(c.numerator) + "/" + juce::String(c.denominator));
        kavel_test::Rig rig;
        rig.head.numerator = c.numerator;
        rig.head.denominator = c.denominator;
        setParam(rig.processor, "triggerSync", 5);
        Stepper s(rig, 30000);
        s.block(64);
        EXPECT_EQ(s.block(1, {{0, on(64)}}), 0);
        s.block(int(c.switchAt - 60 - s.sample));
        EXPECT_EQ(s.sampleOfChange(200), c.switchAt);
        EXPECT_EQ(rig.processor.shownSlotNow(), 4);
    }
}

TEST(SlotChoice, StoppedHostSwitchesAtOnce)
{
    kavel_test::Rig rig;
    rig.head.playing = false;
    setParam(rig.processor, "triggerSync", 5);
    Stepper s(rig, 12345);
    s.block(64);
    EXPECT_EQ(s.block(64, {{10, on(69)}}), 9);
}

TEST(SlotChoice, HeldKeysReturnToTheEarlierKeyThenToTheParameter)
{
    kavel_test::Rig rig;
    rig.head.playing = false;
    setParam(rig.processor, "keyHeld", 1);
    setParam(rig.processor, "pattern", 3);
    Stepper s(rig, 0);
    EXPECT_EQ(s.block(32), 2);
    EXPECT_EQ(s.block(32, {{1, on(52)}}), 4);  // E
    EXPECT_EQ(s.block(32, {{1, on(55)}}), 7);  // G
    EXPECT_EQ(s.block(32, {{1, off(55)}}), 4); // back to E
    EXPECT_EQ(s.block(32, {{1, off(52)}}), 2); // back to the parameter

    // All notes off empties the list and returns to the parameter.
    EXPECT_EQ(s.block(32, {{1, on(59)}}), 11);
    EXPECT_EQ(s.block(32, {{1, juce::MidiMessage::allNotesOff(1)}}), 2);
    // Without key held a release changes nothing.
    setParam(rig.processor, "keyHeld", 0);
    EXPECT_EQ(s.block(32, {{1, on(61)}}), 1);
    EXPECT_EQ(s.block(32, {{1, off(61)}}), 1);
}

TEST(SlotChoice, SeventeenthHeldNoteDropsTheOldest)
{
    kavel_test::Rig rig;
    rig.head.playing = false;
    setParam(rig.processor, "keyHeld", 1);
    setParam(rig.processor, "pattern", 11);
    Stepper s(rig, 0);
    s.block(32);
    for (int note = 60; note <= 76; ++note)
        s.block(8, {{0, on(note)}});
    for (int note = 76; note >= 62; --note)
        s.block(8, {{0, off(note)}});
    // Only 61 is left; were 60 still held, its release would not be the last.
    EXPECT_EQ(s.block(8), 1);
    EXPECT_EQ(s.block(8, {{0, off(61)}}), 10);
}

TEST(SlotChoice, ChainPlaysSlotThenRestBarByBar)
{
    kavel_test::Rig rig;
    rig.processor.setChain("1x1,0x1");
    setParam(rig.processor, "chainOn", 1);
    setParam(rig.processor, "pattern", 7);
    Stepper s(rig, 0);
    const int bar = 96000;
    struct Expect
    {
        std::int64_t at;
        int slot;
        int step;
    };
    for (const auto& e : {Expect{0, 0, 0}, Expect{bar / 2, 0, 0}, Expect{bar + 480, -1, 1},
                          Expect{2 * bar + 480, 0, 0}, Expect{3 * bar + 96, -1, 1}})
    {
        s.block(int(e.at - s.sample));
        EXPECT_EQ(s.block(32), e.slot) << e.at;
        EXPECT_EQ(rig.processor.shownChainStepNow(), e.step) << e.at;
    }
    // The bar line reaches the engines 8 samples late.
    s.block(int(4 * bar - 4 - s.sample));
    EXPECT_EQ(s.sampleOfChange(40), 4 * bar + 8);

    // Chain off: the last chain slot plays on until the parameter moves.
    setParam(rig.processor, "chainOn", 0);
    EXPECT_EQ(s.block(32), 0);
    EXPECT_EQ(rig.processor.shownChainStepNow(), -1);
    setParam(rig.processor, "pattern", 6);
    EXPECT_EQ(s.block(32), 5);
}

TEST(SlotChoice, ChainCountsBarsOfTheTimeSignature)
{
    kavel_test::Rig rig;
    rig.head.numerator = 6;
    rig.head.denominator = 8;
    rig.processor.setChain("3x1,5x2");
    setParam(rig.processor, "chainOn", 1);
    Stepper s(rig, 0);
    EXPECT_EQ(s.block(64), 2);
    s.block(int(72000 - 4 - s.sample));
    EXPECT_EQ(s.sampleOfChange(40), 72008);
    EXPECT_EQ(rig.processor.engine(0).playheadSlot(), 4);
    s.block(int(3 * 72000 - 4 - s.sample));
    EXPECT_EQ(s.sampleOfChange(40), 3 * 72000 + 8);
    EXPECT_EQ(rig.processor.engine(0).playheadSlot(), 2);
}
