#pragma once

// The parameters the page shows and changes, in one table: the page's key,
// the host parameter behind it, its kind, and the label and choice names the
// page uses (which differ from the host's names in places). Ranges, steps,
// centres and defaults are read from the parameters themselves, so the
// parameter layout stays their one source. The bridge's state, setParam and
// gestures are driven from this table, and the page receives it in "hello".

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

struct PageParam
{
    enum class Kind
    {
        floating, // a knob; the only kind that opens host gestures
        choice,   // a whole number 0..choices - 1
        toggle
    };

    const char* key;
    const char* id;
    Kind kind;
    const char* label;
    std::array<const char*, 6> choices{}; // for choices; nullptr past the last
    int choiceCount() const;
};

namespace pageparams
{
extern const std::array<PageParam, 13> table;

// The entry with this page key, or nullptr.
const PageParam* find(const juce::String& key);

// The value the page sees: floats rounded to their step's decimals (half
// away from zero), choices as whole numbers, toggles as booleans.
juce::var stateValue(const PageParam& entry, const juce::RangedAudioParameter& parameter,
                     float raw);

// A value from the page as the parameter's plain value, or nothing when it
// is not a finite number (or boolean): choices rounded and clamped, floats
// clamped to the range.
std::optional<float> plainValue(const PageParam& entry, const juce::RangedAudioParameter& parameter,
                                const juce::var& value);

// The table as the page receives it: per entry key, id, kind, label and,
// from the parameter, min, max, centre (null without a skew), step and
// default, or the choices and default for choices and toggles.
juce::var describe(juce::AudioProcessorValueTreeState& parameters);
} // namespace pageparams
