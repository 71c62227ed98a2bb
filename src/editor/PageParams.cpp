/*
 * Translates between host parameters and the values a page shows, driven by one table. A caller
 * looks up an entry with find, then passes it with the matching parameter to stateValue for
 * outgoing values or plainValue for incoming ones; describe sends the table itself, with ranges
 * and defaults read from the live parameters. Values here are plain ones, such as a choice's
 * index, not the normalised 0 to 1.
 */
#include "editor/PageParams.h"

#include <cmath>

namespace pageparams
{
using Kind = PageParam::Kind;

// A choice travels as its position in the list, so the names must stay in the order of the host
// parameter's indices: 2 for "band" is "Lows only".
const std::array<PageParam, 13> table{{
    {"mix", "mix", Kind::floating, "Mix"},
    {"smooth", "smooth", Kind::floating, "Smooth"},
    {"band", "band", Kind::choice, "Band", {"All", "Highs only", "Lows only"}},
    {"bandSplit", "bandSplit", Kind::floating, "Band split"},
    {"midi", "midiSelect", Kind::toggle, "MIDI notes pick patterns"},
    {"sync",
     "triggerSync",
     Kind::choice,
     "Trigger sync",
     {"Off", "1/16", "1/8", "1/4", "1/2", "Bar"}},
    {"held", "keyHeld", Kind::toggle, "Only while the note is held"},
    {"run", "freeRun", Kind::toggle, "Keep playing when the host stops"},
    {"chainOn", "chainOn", Kind::toggle, "Play chain"},
    {"retrigger", "retrigger", Kind::toggle, "Notes restart the pattern"},
    {"hits", "hitRestart", Kind::choice, "Hits restart the pattern", {"Off", "Low", "Mid", "High"}},
    {"resample", "resample", Kind::choice, "Resample", {"Clean", "Vintage", "Warm"}},
    {"refreshAll",
     "repeatRefresh",
     Kind::choice,
     "Refresh",
     {"As Drawn", "Off", "1 Bar", "1/2", "1/4", "1/8"}},
}};

namespace
{
// Decimals that show a step exactly: 0.1 -> 1, 1 -> 0.
int decimalsOf(double step)
{
    // Written as a negation so that NaN lands here too. A step of zero also gives no decimals, so
    // stateValue then rounds to whole numbers.
    if (!(step > 0.0) || step >= 1.0) return 0;
    return int(std::ceil(-std::log10(step) - 1e-9));
}

// Rounds half away from zero at the given decimals.
double roundedTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Float parameters keep float ranges: show them as the decimals they mean.
double tidy(float value)
{
    // 0.1f widened to double is 0.10000000149; six decimals bring it back to 0.1.
    return roundedTo(double(value), 6);
}

const char* kindName(Kind kind)
{
    switch (kind)
    {
    case Kind::floating:
        return "float";
    case Kind::choice:
        return "choice";
    case Kind::toggle:
        return "bool";
    }
    return "";
}
} // namespace

const PageParam* find(const juce::String& key)
{
    for (const auto& entry : table)
        if (key == entry.key) return &entry;
    return nullptr;
}

juce::var stateValue(const PageParam& entry, const juce::RangedAudioParameter& parameter, float raw)
{
    switch (entry.kind)
    {
    case Kind::toggle:
        return raw > 0.5f;
    case Kind::choice:
        return int(std::lround(raw));
    case Kind::floating:
        break;
    }
    return roundedTo(double(raw), decimalsOf(parameter.getNormalisableRange().interval));
}

std::optional<float> plainValue(const PageParam& entry, const juce::RangedAudioParameter& parameter,
                                const juce::var& value)
{
    // A var holding text or nothing would convert to a number without complaint, often 0, so other
    // types are refused first.
    if (!(value.isBool() || value.isInt() || value.isInt64() || value.isDouble())) return {};
    const double v = double(value);
    // NaN would pass through the clamps below, since its comparisons are all false.
    if (!std::isfinite(v)) return {};
    switch (entry.kind)
    {
    case Kind::toggle:
        return v > 0.5 ? 1.0f : 0.0f;
    case Kind::choice:
        // With three choices, 2.6 rounds to 3 and is clamped to 2. The entry needs at least one
        // choice, or the upper bound falls below the lower.
        return float(std::clamp(std::round(v), 0.0, double(entry.choiceCount() - 1)));
    case Kind::floating:
        break;
    }
    const auto& range = parameter.getNormalisableRange();
    // Only the range is enforced here; the value is not snapped to the step.
    return std::clamp(float(v), range.start, range.end);
}

juce::var describe(juce::AudioProcessorValueTreeState& parameters)
{
    juce::Array<juce::var> out;
    for (const auto& entry : table)
    {
        auto* parameter = parameters.getParameter(entry.id);
        // An entry whose id the layout lacks is left out of the list.
        if (parameter == nullptr) continue;
        auto* o = new juce::DynamicObject();
        o->setProperty("key", entry.key);
        o->setProperty("id", entry.id);
        o->setProperty("kind", kindName(entry.kind));
        // getDefaultValue is normalised, so it is converted before being shown as a number, index
        // or boolean.
        const float defaultValue = parameter->convertFrom0to1(parameter->getDefaultValue());
        if (entry.kind == Kind::floating)
        {
            const auto& range = parameter->getNormalisableRange();
            o->setProperty("min", tidy(range.start));
            o->setProperty("max", tidy(range.end));
            // A skew set for a centre puts that centre at the half-way point.
            o->setProperty("centre", range.skew == 1.0f
                                         ? juce::var()
                                         : juce::var(roundedTo(double(range.convertFrom0to1(0.5f)),
                                                               decimalsOf(range.interval))));
            o->setProperty("step", tidy(range.interval));
            o->setProperty("default", tidy(defaultValue));
        }
        else if (entry.kind == Kind::choice)
        {
            juce::Array<juce::var> choices;
            for (int i = 0; i < entry.choiceCount(); ++i)
                choices.add(entry.choices[size_t(i)]);
            o->setProperty("choices", choices);
            o->setProperty("default", int(std::lround(defaultValue)));
        }
        else
        {
            o->setProperty("default", defaultValue > 0.5f);
        }
        o->setProperty("label", entry.label);
        // The var takes shared ownership of the raw object made above.
        out.add(juce::var(o));
    }
    return out;
}
} // namespace pageparams

int PageParam::choiceCount() const
{
    // The size test must come first: a list that fills all six places, like "sync", has no nullptr
    // to stop at.
    int n = 0;
    while (n < int(choices.size()) && choices[size_t(n)] != nullptr)
        ++n;
    return n;
}
