/*
 * Builds the parameter set that the processor hands to its value tree state. Small helpers wrap
 * the ids, skewed ranges, switches and choices, and createLayout adds the parameters one by one.
 * The ids must match KavelParams::ids, since the processor looks up each raw value by them.
 */
#include "plugin/KavelParams.h"

namespace
{
// The 1 is JUCE's version hint for the parameter. The id itself identifies the parameter in saved
// state, so renaming one loses its stored value.
juce::ParameterID idOf(const char* id)
{
    return juce::ParameterID{id, 1};
}

// Puts `centre` at the middle of the control's travel; it must lie strictly between low and high.
juce::NormalisableRange<float> skewedRange(float low, float high, float step, float centre)
{
    juce::NormalisableRange<float> range(low, high, step);
    range.setSkewForCentre(centre);
    return range;
}

std::unique_ptr<juce::AudioParameterBool> boolParam(const char* id, const char* name, bool value)
{
    return std::make_unique<juce::AudioParameterBool>(idOf(id), name, value);
}

// The default is the first choice. Hosts store a choice as index / (count - 1), so adding one
// shifts existing automation: index 2 of four is 0.667, of five 0.5.
std::unique_ptr<juce::AudioParameterChoice> choiceParam(const char* id, const char* name,
                                                        const juce::StringArray& choices)
{
    return std::make_unique<juce::AudioParameterChoice>(idOf(id), name, choices, 0);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout KavelParams::createLayout()
{
    using Attributes = juce::AudioParameterFloatAttributes;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Counted from 1 for the user; the processor's slots count from 0.
    layout.add(std::make_unique<juce::AudioParameterInt>(idOf("pattern"), "Pattern", 1, 12, 1));
    // Steps are 0.1 but the text is rounded: 33.3 shows as "33%".
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        idOf("mix"), "Mix", juce::NormalisableRange<float>(0.0f, 100.0f, 0.1f), 100.0f,
        Attributes().withLabel("%").withStringFromValueFunction(
            [](float value, int) { return juce::String(juce::roundToInt(value)) + "%"; })));
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        idOf("smooth"), "Smooth", skewedRange(0.5f, 20.0f, 0.1f, 4.0f), 4.0f,
        Attributes().withLabel("ms").withStringFromValueFunction(
            [](float value, int) { return juce::String(value, 1) + " ms"; })));
    layout.add(boolParam("midiSelect", "MIDI Picks Pattern", true));
    // The order must match triggerSyncBeats: "1/8" is index 2, which gives 0.5 beats there.
    layout.add(
        choiceParam("triggerSync", "Trigger Sync", {"Off", "1/16", "1/8", "1/4", "1/2", "1 bar"}));
    layout.add(boolParam("keyHeld", "Key Held", false));
    layout.add(boolParam("freeRun", "Play When Stopped", false));
    layout.add(boolParam("chainOn", "Chain", false));
    layout.add(boolParam("retrigger", "Retrigger", false));
    layout.add(choiceParam("band", "Band", {"Full", "Highs", "Lows"}));
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        idOf("bandSplit"), "Band Split", skewedRange(40.0f, 2000.0f, 1.0f, 250.0f), 200.0f,
        Attributes().withLabel("Hz").withStringFromValueFunction(
            [](float value, int) { return juce::String(juce::roundToInt(value)) + " Hz"; })));
    layout.add(choiceParam("hitRestart", "Restart On Hits", {"Off", "Low", "Medium", "High"}));
    layout.add(choiceParam("resample", "Resample", {"Clean", "Vintage", "Warm"}));
    // The order must match repeatRefreshSixteenths: "As Drawn" is index 0 and gives -1, "1 Bar" is
    // index 2 and gives 16.
    layout.add(choiceParam("repeatRefresh", "Repeat Refresh",
                           {"As Drawn", "Off", "1 Bar", "1/2", "1/4", "1/8"}));
    return layout;
}
