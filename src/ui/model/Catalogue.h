#pragma once

// The content that ships with the plug-in: named patterns in categories,
// repeat rhythms, custom curves and speed glides, all held as text, plus the
// default slot contents and the naming of a pattern by catalogue lookup.
// Every list is built once on first use and read-only afterwards, so any
// thread may read it.

#include "ui/model/Pattern.h"

#include <string>
#include <vector>

namespace kavel
{

struct FactoryPattern
{
    const char* name;
    const char* text;     // pattern text
    const char* category; // one of factoryCategories(), or "" (the empty slot)
};

struct FactoryRhythm
{
    const char* name;
    const char* text; // lengths in sixteenth notes separated by spaces
};

struct FactoryCurve
{
    const char* name;
    const char* text; // curve text
};

struct FactoryGlide
{
    const char* name;
    const char* text;   // curve text of a custom block easing between speeds
    const char* speeds; // the speeds it passes through, for people
};

const std::vector<const char*>& factoryCategories();
// Indexes 0..11 are the default slot contents; the rest follow the category order.
const std::vector<FactoryPattern>& factoryPatterns();
const std::vector<FactoryRhythm>& factoryRhythms();
// The first is what a new custom block plays.
const std::vector<FactoryCurve>& factoryCurves();
const std::vector<FactoryGlide>& factoryGlides();

// Slot k holds factory pattern k (a default pattern should its text not read).
PatternBank defaultBank();

// The first factory pattern equal to `pattern`; else "Custom", or "Empty" when
// it has no blocks. Parses catalogue texts: message thread only.
std::string describePattern(const Pattern& pattern);

// The curve text of a repeat rhythm given as lengths in sixteenth notes
// ("3 3 2"): a staircase of jumps back to the block's start, cycling over the
// rhythm's total length. Empty when the lengths are not whole 1/48 beats,
// not positive, missing, or longer in total than the longest curve cycle.
std::string rhythmCurveText(const std::string& lengths);

} // namespace kavel
