#include "user/JsonText.h"

#include "ui/model/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace jsontext
{
namespace
{
bool isDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

bool isExponentMark(juce::juce_wchar c)
{
    return c == 'e' || c == 'E';
}

// The framework's reader takes the character after a minus sign (and any
// white space) as the first digit whatever it is, then adds every digit that
// follows, in a 64-bit integer: false when that overflows. A minus sign at
// the very end makes the reader step past the end of the text.
bool integerFits(juce::juce_wchar first, juce::CharPointer_UTF8& p)
{
    if (first == 0) return false;
    std::int64_t value = std::int64_t(first) - '0';
    while (isDigit(*p))
    {
        const auto digit = std::int64_t(p.getAndAdvance()) - '0';
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, digit, &value))
            return false;
    }
    return true;
}

// An exponent (its sign or first digit `first`, then the digits that follow)
// goes into an int: at most nine digits, leading zeros aside.
bool exponentFits(juce::juce_wchar first, juce::CharPointer_UTF8& p)
{
    int significant = first >= '1' && first <= '9' ? 1 : 0;
    while (isDigit(*p))
        if (const auto digit = p.getAndAdvance();
            (significant > 0 || digit != '0') && ++significant > 9)
            return false;
    return significant <= 9;
}
} // namespace

bool numbersReadable(const juce::String& text)
{
    // Quotes as the framework's reader knows them: a string runs from either
    // quote to the same quote; a backslash takes the next character with it.
    // Outside strings, digits after an 'e' (or its sign) that follows a
    // number's digits or point are an exponent, digits after a point that
    // follows a digit are a fraction (read as a double, without limit), and
    // any other digits (or a minus sign) begin a number's integer part.
    juce::juce_wchar quote = 0, before = 0, beforeThat = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        if (quote != 0)
        {
            if (c == '\\' && !p.isEmpty())
                p.getAndAdvance();
            else if (c == quote)
                quote = 0;
            before = beforeThat = c;
            continue;
        }

        const bool afterMark = isExponentMark(before) && (isDigit(beforeThat) || beforeThat == '.');
        bool fits = true;
        if (c == '"' || c == '\'')
            quote = c;
        else if (afterMark && (isDigit(c) || c == '+' || c == '-'))
            fits = exponentFits(c, p);
        else if (c == '-')
        {
            p = p.findEndOfWhitespace();
            fits = integerFits(p.getAndAdvance(), p);
        }
        else if (isDigit(c) && before == '.' && isDigit(beforeThat))
        {
            while (isDigit(*p))
                ++p;
        }
        else if (isDigit(c))
            fits = integerFits(c, p);
        if (!fits) return false;

        // A number just read counts as a digit for what follows it.
        beforeThat = before;
        before = isDigit(c) || (c == '-' && !afterMark) ? juce::juce_wchar('0') : c;
    }
    return true;
}

bool wellFormedUtf8(const char* data, std::size_t size)
{
    const std::string_view text(data, std::size_t(std::find(data, data + size, '\0') - data));
    for (std::size_t at = 0; at < text.size();)
    {
        const auto sequence = kavel::readUtf8(text, at);
        if (!sequence || kavel::isSurrogate(sequence->code)) return false;
        at += sequence->length;
    }
    return true;
}

juce::String textFromUtf8(const char* data, std::size_t size)
{
    if (size > std::size_t(std::numeric_limits<int>::max()) || !wellFormedUtf8(data, size))
        return {};
    return juce::String::fromUTF8(data, int(size));
}

bool read(const juce::String& text, juce::var& out)
{
    out = juce::var();
    if (!numbersReadable(text)) return false;
    juce::var parsed;
    if (juce::JSON::parse(text, parsed).failed()) return false;
    out = parsed;
    return true;
}

std::string number(double finite)
{
    if (finite == 0.0 || std::fpclassify(finite) == FP_SUBNORMAL) return "0";
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, finite);
    std::string text(buffer, written.ptr);
    // The reader keeps the first 18 digits of a number and drops the rest:
    // zeros before the point are skipped, but those just after it count
    // (0.0001222222222222212 loses its last digit). Plain digits beyond 18
    // would also overflow the reader's 64-bit integer before it sees that the
    // number is a double (1.2345678901234567e20 is shortest as 21 plain
    // digits). Such numbers take the exponent form, whose at most 17 digits
    // all count.
    std::size_t counted = 0;
    bool afterPoint = false;
    for (const char c : std::string_view(text).substr(0, text.find('e')))
    {
        if (c == '.')
            afterPoint = true;
        else if (c >= '0' && c <= '9' && (afterPoint || counted > 0 || c != '0'))
            ++counted;
    }
    if (counted > 18)
    {
        written =
            std::to_chars(buffer, buffer + sizeof buffer, finite, std::chars_format::scientific);
        text.assign(buffer, written.ptr);
    }
    return text;
}
} // namespace jsontext
