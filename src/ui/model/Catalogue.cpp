/*
 * Turns catalogue text into live patterns and recognises live patterns by parsing that text again,
 * so the text is the one source for both. The short lists sit in function-local statics and are
 * handed out by const reference. Rhythms take one more step: note lengths become whole 1/48 beats
 * and are written out as curve text, the notation the curve and glide lists use. Text that cannot
 * be used gives an empty result or a default pattern.
 */
#include "ui/model/Catalogue.h"
#include "ui/model/TextParsing.h"

#include <cmath>
#include <sstream>

namespace kavel
{

const std::vector<const char*>& factoryCategories()
{
    static const std::vector<const char*> categories{
        "Half time", "Speed",           "Kavel",          "Builds & fills", "Tape stops & spin ups",
        "Reverse",   "Scratch",         "Gates",          "Pumps & fades",  "Layered",
        "Glitch",    "Trap & hip hop",  "Dubstep & bass", "Drum & bass",    "House & EDM",
        "Lo-fi",     "Filters & crush", "Transitions",
    };
    return categories;
}

const std::vector<FactoryRhythm>& factoryRhythms()
{
    static const std::vector<FactoryRhythm> rhythms{
        {"Tresillo", "3 3 2"},
        {"Tresillo, a bar", "3 3 3 3 2 2"},
        {"Slow tresillo", "6 6 4"},
        {"Short, long, long", "2 3 3"},
        {"Gallop", "2 1 1"},
        {"Gallop, turned round", "1 1 2"},
        {"Swing", "3 1"},
        {"Snap", "1 3"},
        {"Long, short, short", "4 2 2"},
        {"Kavel and hold", "1 1 1 1 4"},
        {"Speeding up", "4 4 2 2 1 1 1 1"},
        {"Slowing down", "1 1 1 1 2 2 4 4"},
    };
    return rhythms;
}

const std::vector<FactoryCurve>& factoryCurves()
{
    // Each pair is t~lag on a grid of 192 per block or cycle, and a line's speed is 1 minus its
    // slope. From 0~0 to 128~64 the lag rises 64 over 128, which is half speed; a second point at
    // 128 makes the jump back. @96 repeats the shape every 96/48 = 2 beats.
    static const std::vector<FactoryCurve> curves{
        {"Flat", "0~0/192~0"},
        {"Wobble", "0~0/48~24/96~0/144~24/192~0"},
        {"Rewind and catch up", "0~0/96~192/192~0"},
        {"Slow, then snap back", "0~0/128~64/128~0/192~0"},
        {"Kavel steps", "0~0/48~0/48~48/96~48/96~96/144~96/144~144/192~144"},
        {"Back and forth", "0~0/48~96/96~0/144~96/192~0"},
        {"Drift behind", "0~0/96~48/192~48"},
        {"Wow, 5 ms", "0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@96!5"},
        {"Flutter, 1 ms", "0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@12!1"},
    };
    return curves;
}

const std::vector<FactoryGlide>& factoryGlides()
{
    // Nothing derives the speeds text from the points, so the two must change together. In
    // "Slowing down" the lag rises by 0, 12, 24 and 36 over spans of 48, which gives 1x, 3/4, 1/2
    // and 1/4.
    static const std::vector<FactoryGlide> glides{
        {"Ease into 1/2", "0~0/64~0/192~64#half-g16", "1x, easing into 1/2"},
        {"Ease out of 1/2", "0~0/128~64/192~64#half-g16", "1/2, easing back to 1x"},
        {"Slowing down", "0~0/48~0/96~12/144~36/192~72#half-g16",
         "1x, 3/4, 1/2, then 1/4, easing all the way"},
        {"Speeding up", "0~0/48~36/96~60/144~72/192~72#half-g16",
         "1/4, 1/2, 3/4, then 1x, easing all the way"},
        {"Dip and catch up", "0~0/48~0/120~36/192~0#half-g16",
         "1x, easing to 1/2, then 1.5x back in time"},
        {"Slow, then rush", "0~0/48~0/144~48/192~0#half-g16",
         "1x, easing to 1/2, then 2x back in time"},
        {"Deep dip", "0~0/48~0/96~36/144~36/192~0#half-g16",
         "1x, easing to 1/4, back to 1x, then 1.75x back in time"},
        {"Sway", "0~0/48~12/96~0/144~12/192~0#half-g8",
         "3/4 and 1.25x by turns, easing between them"},
    };
    return glides;
}

PatternBank defaultBank()
{
    PatternBank bank;
    const auto& patterns = factoryPatterns();
    for (int slot = 0; slot < PatternBank::numSlots; ++slot)
    {
        // The slot number indexes the catalogue unchecked, so the list must hold at least numSlots
        // entries.
        auto read = Pattern::fromText(patterns[std::size_t(slot)].text);
        bank[slot] = read ? std::move(*read) : Pattern{};
    }
    return bank;
}

std::string describePattern(const Pattern& pattern)
{
    for (const auto& factory : factoryPatterns())
    {
        const auto read = Pattern::fromText(factory.text);
        // Parsed values are compared, not spelling, and an entry that does not read is passed
        // over.
        if (read && *read == pattern) return factory.name;
    }
    return pattern.blockCount > 0 ? "Custom" : "Empty";
}

namespace
{

// Whitespace-separated decimal numbers up to the first word that is not one.
std::vector<double> leadingNumbers(const std::string& text)
{
    std::vector<double> numbers;
    std::istringstream words(text);
    std::string word;
    while (words >> word)
    {
        // A sign is read so that a negative length rejects the rhythm rather
        // than ending it.
        const bool negative = word[0] == '-';
        std::size_t used = 0;
        const auto value =
            parseDecimalPrefix(std::string_view(word).substr(negative ? 1 : 0), used);
        // A word must be a number from end to end: "3 3 x 2" yields 3 and 3, and the rest is
        // ignored.
        if (!value || used + (negative ? 1 : 0) != word.size()) break;
        numbers.push_back(negative ? -*value : *value);
    }
    return numbers;
}

} // namespace

std::string rhythmCurveText(const std::string& lengths)
{
    // Work in units of 1/48 beat: a sixteenth note is 12.
    std::vector<int> units;
    int total = 0;
    for (double sixteenths : leadingNumbers(lengths))
    {
        const double exact = 12.0 * sixteenths;
        if (!std::isfinite(exact) || !(sixteenths > 0.0)) return {};
        const double rounded = std::round(exact);
        // The tolerance admits rounded triplets: 1.3333333 gives 15.9999996, taken as 16, while
        // 0.1 gives 1.2 and is refused.
        if (rounded < 1.0 || std::abs(rounded - exact) > 1e-6) return {};
        // The whole rhythm is one curve cycle, which cannot exceed the longest
        // cycle a curve text holds; anything longer would not read back.
        if (rounded > double(Curve::maxCycle - total)) return {};
        units.push_back(int(rounded));
        total += int(rounded);
    }
    if (units.empty()) return {};

    // Each length after the first jumps back to the block's start: at x the
    // lag becomes x, so the played position returns to 0.
    std::string text = "0~0";
    int previous = 0;
    int elapsed = 0;
    // The last length adds no jump, as the cycle's end closes it. For "3 3 2" the units are 36, 36
    // and 24, total 96, so jumps fall at 36/96 * 192 = 72 and at 144:
    // 0~0/72~0/72~72/144~72/144~144/192~144@96#repeat.
    for (std::size_t k = 0; k + 1 < units.size(); ++k)
    {
        elapsed += units[k];
        const int x = int(std::round(double(elapsed) / double(total) * Curve::fullT));
        // In a long rhythm two ends can round to the same step, or one to 192; that jump is
        // dropped, so t keeps rising between jumps.
        if (x > previous && x < Curve::fullT)
        {
            text += "/" + std::to_string(x) + "~" + std::to_string(previous);
            text += "/" + std::to_string(x) + "~" + std::to_string(x);
            previous = x;
        }
    }
    text += "/" + std::to_string(Curve::fullT) + "~" + std::to_string(previous);
    text += "@" + std::to_string(total) + "#repeat";
    return text;
}

} // namespace kavel
