/*
 * Writes a pattern as text behind a fixed prefix and parses it back, refusing text without it.
 */
#include "editor/PatternClipboard.h"

namespace patternclipboard
{
const juce::String prefix = "orvoKavel pattern: ";

juce::String textOf(const kavel::Pattern& pattern)
{
    return prefix + juce::String::fromUTF8(pattern.toText().c_str());
}

bool hasPrefix(const juce::String& text)
{
    return text.trim().startsWith(prefix);
}

std::optional<kavel::Pattern> read(const juce::String& text)
{
    const juce::String trimmed = text.trim();
    // The prefix ends in a space, which trimming removes from a bare prefix, so that is refused
    // too.
    if (!trimmed.startsWith(prefix)) return std::nullopt;
    return kavel::Pattern::fromText(trimmed.substring(prefix.length()).trim().toStdString());
}
} // namespace patternclipboard
