// The bar a host reports: taken by the chain and by trigger sync "1 bar"
// only when it fits the position and the meter; otherwise the bar is counted
// from the position.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using kavel_test::setParam;

constexpr double samplesPerBeat = 24000.0; // 120 BPM at 48 kHz

// The bar start a host reports for a position, by kind of host.
enum class BarKind
{
    exact,      // the true bar start, bars of the meter from the song's start
    fourPerBar, // four beats a bar whatever the meter, bars counted from 1
    barBehind,  // one bar before the true one
    twoBarsBehind,
    afterFourFour // one bar of 4/4, then bars of the meter; reported truly
};

double reportedBarStart(BarKind kind, double ppq, double beats)
{
    const double exact = beats * std::floor(ppq / beats + 1e-9);
    switch (kind)
    {
    case BarKind::exact:
        return exact;
    case BarKind::fourPerBar:
        return 4.0 * (std::floor(ppq / beats + 1e-9) + 1.0);
    case BarKind::barBehind:
        return exact - beats;
    case BarKind::twoBarsBehind:
        return exact - 2.0 * beats;
    case BarKind::afterFourFour:
        return ppq < 4.0 ? 0.0 : 4.0 + beats * std::floor((ppq - 4.0) / beats + 1e-9);
    }
    return exact;
}

struct BarPlayHead : kavel_test::TestPlayHead
{
    BarKind kind = BarKind::exact;

    juce::Optional<PositionInfo> getPosition() const override
    {
        auto info = TestPlayHead::getPosition();
        info->setPpqPositionOfLastBarStart(
            reportedBarStart(kind, ppq, numerator * 4.0 / denominator));
        return info;
    }
};

struct Case
{
    const char* name;
    int numerator;
    BarKind kind;
    int slotAtStart;         // chain "1x1,2x1" at beat 5
    std::int64_t lineSample; // the next bar line after beat 5
};

const Case cases[] = {
    {"4/4, exact", 4, BarKind::exact, 1, 192000},
    {"4/4, four a bar from 1", 4, BarKind::fourPerBar, 1, 192000},
    {"4/4, a bar behind", 4, BarKind::barBehind, 1, 192000},
    {"3/4, exact", 3, BarKind::exact, 1, 144000},
    {"3/4, four a bar from 1", 3, BarKind::fourPerBar, 1, 144000},
    {"3/4, a bar behind", 3, BarKind::barBehind, 1, 144000},
    {"3/4, two bars behind", 3, BarKind::twoBarsBehind, 1, 144000},
    // The host's own bars are followed when they fit: after a bar of 4/4,
    // bars of 3/4 start on beats 4, 7, 10.
    {"3/4 after a bar of 4/4", 3, BarKind::afterFourFour, 1, 168000},
};

struct BarRig
{
    explicit BarRig(const Case& c)
    {
        rig.processor.setPlayHead(&head);
        head.numerator = c.numerator;
        head.kind = c.kind;
    }

    // One block of n samples from host sample `at`; the slot the first
    // engine played.
    int block(std::int64_t at, int n, const juce::MidiBuffer& midi = {})
    {
        head.ppq = double(at) / samplesPerBeat;
        juce::AudioBuffer<float> buffer(2, n);
        buffer.clear();
        juce::MidiBuffer events(midi);
        rig.processor.processBlock(buffer, events);
        return rig.processor.engine(0).playheadSlot();
    }

    // Plays from `from` to `to` in blocks of 64, then single samples until
    // the slot changes: the host sample of the first block with the new slot.
    std::int64_t sampleOfChange(std::int64_t from, std::int64_t to)
    {
        for (; from + 64 <= to; from += 64)
            block(from, 64);
        const int before = rig.processor.engine(0).playheadSlot();
        for (int k = 0; k < 400; ++k, ++from)
            if (block(from, 1) != before) return from;
        return -1;
    }

    kavel_test::Rig rig;
    BarPlayHead head;
};
} // namespace

TEST(BarStart, ChainTakesTheHostsBarOnlyWhenItFitsThePositionAndMeter)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BarRig r(c);
        r.rig.processor.setChain("1x1,2x1");
        setParam(r.rig.processor, "chainOn", 1);
        const std::int64_t start = std::int64_t(5 * samplesPerBeat);
        EXPECT_EQ(r.block(start, 64), c.slotAtStart);
        // The line reaches the engines 8 samples late.
        EXPECT_EQ(r.sampleOfChange(start + 64, c.lineSample - 100), c.lineSample + 8);
        EXPECT_EQ(r.rig.processor.engine(0).playheadSlot(), 1 - c.slotAtStart);
    }
}

TEST(BarStart, BarSyncSwitchesOnTheBarThatFitsThePositionAndMeter)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BarRig r(c);
        setParam(r.rig.processor, "triggerSync", 5);
        const std::int64_t start = std::int64_t(5 * samplesPerBeat);
        r.block(start, 64);
        juce::MidiBuffer note;
        note.addEvent(juce::MidiMessage::noteOn(1, 64, juce::uint8(100)), 0);
        EXPECT_EQ(r.block(start + 64, 64, note), 0);
        EXPECT_EQ(r.sampleOfChange(start + 128, c.lineSample - 100), c.lineSample + 8);
        EXPECT_EQ(r.rig.processor.engine(0).playheadSlot(), 4);
    }
}
