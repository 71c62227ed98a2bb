// How the chain keeps its place bar by bar: the host's bar lines with small
// jitter, meter changes, jumps, hosts without bar lines or meter, and the
// chain on the processor's own clock (play when stopped, the preview).

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using kavel_test::setParam;

// Entry k of this chain plays slot k, so the slot heard is the bar count
// modulo 7.
constexpr const char* countingChain = "1x1,2x1,3x1,4x1,5x1,6x1,7x1";

// One block as the host reports it, and the chain entry it must play.
struct Report
{
    double ppq;
    int numerator, denominator;
    std::optional<double> barStart; // none: the host gives no bar line
    int entry;
};

struct Row
{
    const char* name;
    std::vector<Report> blocks;
};

// A bar line reported 1/2000 beat off is within the tolerance of 1/960; one
// 1/500 off is not.
constexpr double near = 1.0 / 2000.0;
constexpr double far = 1.0 / 500.0;
} // namespace

TEST(ChainBarTracking, FollowsTheHostsBarLines)
{
    // In 3/4 the bar at 9 is bar 3; from 12 on the host plays 4/4, so the
    // bar at 12 is bar 4 by counting on, but bar 3 by rounding 12 / 4.
    const Row rows[] = {
        {"a bar line of a new meter counts on",
         {{9.5, 3, 4, 9.0, 3},
          {12.5, 4, 4, 12.0, 4},
          {16.5, 4, 4, 16.0, 5},
          {20.5, 4, 4, 20.0, 6}}},
        {"the next line a little late counts on",
         {{9.5, 3, 4, 9.0, 3}, {12.5, 4, 4, 12.0 + near, 4}}},
        {"the next line a little early counts on",
         {{9.5, 3, 4, 9.0, 3}, {12.5, 4, 4, 12.0 - near, 4}}},
        {"the next line further off re-bases", {{9.5, 3, 4, 9.0, 3}, {12.5, 4, 4, 12.0 + far, 3}}},
        {"the same line with jitter keeps the count",
         {{9.5, 3, 4, 9.0, 3},
          {12.5, 4, 4, 12.0, 4},
          {13.0, 4, 4, 12.0 + near, 4},
          {13.5, 4, 4, 12.0 - near, 4},
          {14.0, 4, 4, 12.0, 4}}},
        {"the same line moved further re-bases",
         {{9.5, 3, 4, 9.0, 3}, {12.5, 4, 4, 12.0, 4}, {13.0, 4, 4, 12.0 + far, 3}}},
        {"a loop back to the start re-bases",
         {{9.5, 3, 4, 9.0, 3}, {12.5, 4, 4, 12.0, 4}, {0.5, 3, 4, 0.0, 0}, {3.5, 3, 4, 3.0, 1}}},
        {"a bar start more than a bar behind is not taken", {{6.7, 4, 4, 2.5, 1}}},
        {"a bar start ahead of the position is not taken", {{6.7, 4, 4, 10.1, 1}}},
        {"without bar lines bars of the meter count from zero",
         {{9.5, 3, 4, std::nullopt, 3},
          {12.5, 3, 4, std::nullopt, 4},
          {31.0, 3, 4, std::nullopt, 3}}},
        {"bar lines come back after a gap",
         {{9.5, 3, 4, 9.0, 3}, {12.5, 3, 4, std::nullopt, 4}, {15.5, 3, 4, 15.0, 5}}},
        {"a chain longer than the count wraps", {{42.5, 3, 4, 42.0, 0}, {45.5, 3, 4, 45.0, 1}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        kavel_test::Rig rig;
        rig.processor.setChain(countingChain);
        setParam(rig.processor, "chainOn", 1);
        juce::AudioBuffer<float> buffer(2, 240);
        juce::MidiBuffer midi;
        for (const auto& block : row.blocks)
        {
            SCOPED_TRACE(block.ppq);
            buffer.clear();
            rig.head.ppq = block.ppq;
            rig.head.numerator = block.numerator;
            rig.head.denominator = block.denominator;
            rig.head.reportBarStart = block.barStart.has_value();
            rig.head.barStartAt = block.barStart;
            rig.processor.processBlock(buffer, midi);
            EXPECT_EQ(rig.processor.shownChainStepNow(), block.entry);
            EXPECT_EQ(rig.processor.engine(0).playheadSlot(), block.entry);
        }
    }
}

TEST(ChainBarTracking, WithoutAMeterBarsAreFourBeats)
{
    kavel_test::Rig rig;
    rig.processor.setChain(countingChain);
    setParam(rig.processor, "chainOn", 1);
    rig.head.reportTimeSignature = false;
    rig.head.numerator = 3; // what the bar start is worked out from; not reported
    struct Case
    {
        double ppq;
        std::optional<double> barStart;
        int entry;
    };
    // With a bar start of 9: bar llround(9 / 4) = 2, and 9.5 lies in it.
    for (const auto& c :
         {Case{9.5, 9.0, 2}, Case{17.0, std::nullopt, 4}, Case{3.9, std::nullopt, 0}})
    {
        SCOPED_TRACE(c.ppq);
        rig.head.ppq = c.ppq;
        rig.head.reportBarStart = c.barStart.has_value();
        rig.head.barStartAt = c.barStart;
        rig.run(kavel_test::silence(240), 240);
        EXPECT_EQ(rig.processor.shownChainStepNow(), c.entry);
    }
}

TEST(ChainBarTracking, OnItsOwnClockCountsBarsFromItsOwnZero)
{
    // Stopped at 8.3 in a song whose bars start at 0.4, 4.4, 8.4...: the
    // host's bar start would make it bar 1; on its own clock 8.3 is in bar 2
    // (8 to 12), and the next bar line is at 12, not at 12.4. The preview
    // starts at its own beat 0, which the late engines reach 8 samples on:
    // its first samples are still in bar -1.
    struct Case
    {
        const char* name;
        bool preview;
        int firstEntry;
        double nextBarBeats; // beats from the start to the next bar line
    };
    for (const auto& c : {Case{"play when stopped", false, 2, 3.7}, Case{"preview", true, 6, 0.0}})
    {
        SCOPED_TRACE(c.name);
        kavel_test::Rig rig(48000.0, 4096);
        rig.processor.setChain(countingChain);
        setParam(rig.processor, "chainOn", 1);
        rig.head.playing = false;
        rig.head.ppq = 8.3;
        rig.head.barStartAt = 4.4;
        if (c.preview)
        {
            ASSERT_TRUE(rig.processor.setPreview(true));
        }
        else
            setParam(rig.processor, "freeRun", 1);

        juce::MidiBuffer midi;
        const auto play = [&](int n)
        {
            juce::AudioBuffer<float> buffer(2, n);
            buffer.clear();
            rig.processor.processBlock(buffer, midi);
        };
        play(1);
        EXPECT_EQ(rig.processor.shownChainStepNow(), c.firstEntry);
        // 24000 samples a beat; the line reaches the engines 8 samples late.
        const std::int64_t lineAt = std::llround(c.nextBarBeats * 24000.0) + 8;
        std::int64_t sample = 1;
        for (; sample + 4000 < lineAt - 20; sample += 4000)
            play(4000);
        if (lineAt - 20 > sample) play(int(lineAt - 20 - sample));
        std::int64_t changedAt = -1;
        for (sample = std::max<std::int64_t>(sample, lineAt - 20);
             sample < lineAt + 20 && changedAt < 0; ++sample)
        {
            play(1);
            if (rig.processor.shownChainStepNow() != c.firstEntry) changedAt = sample;
        }
        EXPECT_EQ(changedAt, lineAt);
        EXPECT_EQ(rig.processor.shownChainStepNow(), (c.firstEntry + 1) % 7);
    }
}
