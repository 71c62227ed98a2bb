#pragma once

// The one way outside JSON text (files, the page's requests and arguments) is
// read, and the one way numbers are written for it to read back.
//
// The framework's JSON reader accumulates the digits of a number in a 64-bit
// integer and an exponent in an int without any limit, so a long run of
// digits overflows inside it. read() turns such text away before it gets
// there, exactly like any other text that is not JSON.

#include <juce_core/juce_core.h>

#include <string>

namespace jsontext
{
// Whether `data` (its first `size` bytes, or up to its first zero byte) is
// well-formed UTF-8. The framework's own check also passes overlong forms and
// encoded surrogates, which its strings then keep as they are but its readers
// decode: such text does not read back as it was written.
bool wellFormedUtf8(const char* data, std::size_t size);

// Outside bytes as text for read() (or any other reader of outside text).
// Text that is not well-formed UTF-8, which the framework's strings would
// read past their end or keep in a form they do not write, gives the empty
// text (no JSON).
juce::String textFromUtf8(const char* data, std::size_t size);

// Parses `text` (an object or an array, as the framework's reader takes it).
// Text that is not JSON, or holds a number the framework cannot read, gives
// false and leaves `out` void.
bool read(const juce::String& text, juce::var& out);

// Whether every number in `text` is one the framework's reader can take: an
// integer part (leading zeros aside) up to the 64-bit limit and an exponent
// of at most nine digits. Digits inside strings are not numbers.
bool numbersReadable(const juce::String& text);

// The shortest text that the framework's reader (and JavaScript) reads back
// as exactly `finite`: plain digits where that is shortest and within the 18
// digits the reader keeps, otherwise with an exponent. Negative zero is
// written as 0; subnormal numbers, which the reader takes as zero, as 0.
std::string number(double finite);
} // namespace jsontext
