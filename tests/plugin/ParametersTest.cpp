// Identity and the fourteen parameters as the host sees them.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
struct ParameterCase
{
    const char* id;
    const char* name;
    // In the parameter's own units, not the host's 0 to 1; for a choice it is the index, so 0 for
    // "band" means "Full".
    float defaultValue;
    const char* defaultText;
    int choices; // number of choices; 0 for other kinds
};

// Row k is compared with the processor's parameter k, so the order here is part of the check. A
// parameter added to the processor needs its row at the same place, and the two 14s in the test
// below raised with it.
const ParameterCase parameterCases[] = {
    {"pattern", "Pattern", 1.0f, "1", 0},
    {"mix", "Mix", 100.0f, "100%", 0},
    {"smooth", "Smooth", 4.0f, "4.0 ms", 0},
    {"midiSelect", "MIDI Picks Pattern", 1.0f, "On", 0},
    {"triggerSync", "Trigger Sync", 0.0f, "Off", 6},
    {"keyHeld", "Key Held", 0.0f, "Off", 0},
    {"freeRun", "Play When Stopped", 0.0f, "Off", 0},
    {"chainOn", "Chain", 0.0f, "Off", 0},
    {"retrigger", "Retrigger", 0.0f, "Off", 0},
    {"band", "Band", 0.0f, "Full", 3},
    {"bandSplit", "Band Split", 200.0f, "200 Hz", 0},
    {"hitRestart", "Restart On Hits", 0.0f, "Off", 4},
    {"resample", "Resample", 0.0f, "Clean", 3},
    {"repeatRefresh", "Repeat Refresh", 0.0f, "As Drawn", 6},
};

// The test framework builds a new fixture for each test, so each starts from a newly constructed
// processor at its defaults. Nothing here calls prepareToPlay: what these tests read must already
// hold after construction.
class ProcessorParameters : public testing::Test
{
protected:
    KavelProcessor processor;
};
} // namespace

TEST_F(ProcessorParameters, FourteenParametersInOrderWithNamesDefaultsAndTexts)
{
    const auto& all = processor.getParameters();
    // An assertion rather than an expectation, because the loop indexes 14 entries and must not
    // run on a shorter list.
    ASSERT_EQ(all.size(), 14);
    for (int k = 0; k < 14; ++k)
    {
        const auto& c = parameterCases[k];
        SCOPED_TRACE(c.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(all[k]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), c.id);
        EXPECT_EQ(p->getVersionHint(), 1);
        EXPECT_EQ(p->getName(100), c.name);
        // The default is held as 0 to 1 and goes back through the range here: for "mix" 1.0
        // becomes 100.
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getDefaultValue()), c.defaultValue);
        EXPECT_EQ(p->getCurrentValueAsText(), c.defaultText);
        if (c.choices > 0)
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*>(p);
            ASSERT_NE(choice, nullptr);
            EXPECT_EQ(choice->choices.size(), c.choices);
        }
    }
}

TEST_F(ProcessorParameters, ChoiceListsAndTables)
{
    // Joins the choices in order, so one comparison covers their number, wording and order. The id
    // must name a choice parameter.
    auto choicesOf = [this](const char* id)
    {
        return dynamic_cast<juce::AudioParameterChoice*>(processor.parameters().getParameter(id))
            ->choices.joinIntoString("|");
    };
    EXPECT_EQ(choicesOf("triggerSync"), "Off|1/16|1/8|1/4|1/2|1 bar");
    EXPECT_EQ(choicesOf("band"), "Full|Highs|Lows");
    EXPECT_EQ(choicesOf("hitRestart"), "Off|Low|Medium|High");
    EXPECT_EQ(choicesOf("resample"), "Clean|Vintage|Warm");
    EXPECT_EQ(choicesOf("repeatRefresh"), "As Drawn|Off|1 Bar|1/2|1/4|1/8");
    // Entry k belongs to choice k of the list above, in quarter-note beats: "1/16" is 0.25 and "1
    // bar" is 4.
    EXPECT_EQ(KavelParams::triggerSyncBeats, (std::array<double, 6>{0, 0.25, 0.5, 1, 2, 4}));
    // Counted in sixteenths, so "1 Bar" is 16 and "1/8" is 2. "As Drawn" is -1 to keep it apart
    // from "Off", which is 0.
    EXPECT_EQ(KavelParams::repeatRefreshSixteenths, (std::array<int, 6>{-1, 0, 16, 8, 4, 2}));
}

TEST_F(ProcessorParameters, RangesStepsSkewsAndTexts)
{
    struct RangeCase
    {
        const char* id;
        // The centre is the value at the middle of the control's travel, which pins the skew:
        // "smooth" gives 4 there where a straight range would give 10.25, while "mix" at 50 is
        // straight.
        float low, high, step, centre;
    };
    for (const auto& c :
         {RangeCase{"mix", 0, 100, 0.1f, 50}, RangeCase{"smooth", 0.5f, 20, 0.1f, 4},
          RangeCase{"bandSplit", 40, 2000, 1, 250}, RangeCase{"pattern", 1, 12, 1, 6.5f}})
    {
        SCOPED_TRACE(c.id);
        auto* p = processor.parameters().getParameter(c.id);
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, c.low);
        EXPECT_FLOAT_EQ(range.end, c.high);
        EXPECT_FLOAT_EQ(range.interval, c.step);
        // The conversion does not snap to the step, so "pattern" gives 6.5 here although it moves
        // in whole numbers.
        EXPECT_NEAR(range.convertFrom0to1(0.5f), c.centre, 1e-3);
    }
    auto* smooth = processor.parameters().getParameter("smooth");
    EXPECT_EQ(smooth->getText(smooth->convertTo0to1(12.34f), 100), "12.3 ms");
    EXPECT_EQ(smooth->getLabel(), "ms");
    auto* mix = processor.parameters().getParameter("mix");
    // The text is coarser than the 0.1 step and rounds rather than cuts: 33.6 shows as 34.
    EXPECT_EQ(mix->getText(mix->convertTo0to1(33.6f), 100), "34%");
    auto* split = processor.parameters().getParameter("bandSplit");
    EXPECT_EQ(split->getText(split->convertTo0to1(1234.0f), 100), "1234 Hz");
    EXPECT_EQ(split->getLabel(), "Hz");
}

TEST_F(ProcessorParameters, IdentityBusesAndLayouts)
{
    EXPECT_EQ(processor.getName(), "orvoKavel");
    EXPECT_EQ(processor.getLatencySamples(), 32);
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getProgramName(0), "Default"); // an empty name fails the format's validator
    EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getMainBusNumInputChannels(), 2);

    using Set = juce::AudioChannelSet;
    struct LayoutCase
    {
        Set in, out;
        bool supported;
    };
    // Input and output must match, and the 5.1 case shows that matching alone is not enough: only
    // mono and stereo are accepted.
    for (const auto& c :
         {LayoutCase{Set::stereo(), Set::stereo(), true},
          LayoutCase{Set::mono(), Set::mono(), true}, LayoutCase{Set::mono(), Set::stereo(), false},
          LayoutCase{Set::stereo(), Set::mono(), false},
          LayoutCase{Set::create5point1(), Set::create5point1(), false}})
    {
        // One bus each way, like the processor's own; the framework refuses a layout with a
        // different number of buses before the channel sets matter.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        // This only asks and does not apply the layout, so no case affects the next.
        EXPECT_EQ(processor.checkBusesLayoutSupported(layout), c.supported);
    }
}
