#pragma once

// The clipboard form of a pattern, shared by both editors: the prefix
// "orvoKavel pattern: " followed by the pattern's text.

#include "ui/model/Pattern.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace patternclipboard
{
extern const juce::String prefix;

juce::String textOf(const kavel::Pattern& pattern);
// Whether the (trimmed) text carries the prefix; the paste item is offered then.
bool hasPrefix(const juce::String& text);
// The pattern in a clipboard text: the trimmed text after the first prefix,
// read strictly; nothing without the prefix or when it does not read.
std::optional<kavel::Pattern> read(const juce::String& text);
} // namespace patternclipboard
