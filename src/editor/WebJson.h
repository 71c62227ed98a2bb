#pragma once

// JSON as the page and the editor exchange it: one line, no optional white
// space, and (for everything that crosses the web view) pure ASCII behind a
// "json:" tag, because the web view measures message lengths in characters
// and damages any message holding other characters.

#include <juce_core/juce_core.h>

namespace webjson
{
// `value` as single-line JSON. With `asciiOnly`, every character above
// U+007F is written as \uXXXX (lower-case hex, UTF-16 surrogates above
// U+FFFF); otherwise the text is UTF-8 with only quotes, backslashes and
// control characters escaped. Finite numbers are written in the shortest form
// that reads back exactly (jsontext::number), others as null; objects keep
// their key order.
juce::String write(const juce::var& value, bool asciiOnly);

// "json:" followed by write(value, true).
juce::String pack(const juce::var& value);

// The arguments of a native call as the page sent them: a single string
// argument "json:<array>" stands for that array's elements; anything else
// (several arguments, not a string, no tag, not JSON, not an array) is used
// as it came.
juce::Array<juce::var> unpackArguments(const juce::var& params);
} // namespace webjson
