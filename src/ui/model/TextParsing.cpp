/*
 * Splits texts and reads and writes small numbers for the other text code. Digits are compared as
 * plain characters, so the locale plays no part. A failed read gives an empty optional, and
 * checking the range is left to the callers.
 */
#include "ui/model/TextParsing.h"

namespace kavel
{

namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;)
    {
        const std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos)
        {
            pieces.emplace_back(text.substr(from));
            return pieces;
        }
        pieces.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
}

std::optional<int> parseSmallInt(std::string_view text)
{
    // Three digits cap the value at 999, so it cannot overflow, and with no sign accepted it is
    // never negative.
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : text)
    {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<int> parseTicks(std::string_view text)
{
    // A lone "t" leaves an empty number and fails.
    if (endsWith(text, "t")) return parseSmallInt(text.substr(0, text.size() - 1));
    const auto steps = parseSmallInt(text);
    if (!steps) return std::nullopt;
    return *steps * 12;
}

std::string ticksText(int ticks)
{
    // Whole steps drop the suffix: 48 gives "4" and 18 gives "18t", and parseTicks reads both back
    // unchanged.
    if (ticks % 12 == 0) return std::to_string(ticks / 12);
    return std::to_string(ticks) + "t";
}

std::optional<double> parseDecimalPrefix(std::string_view text, std::size_t& used)
{
    double whole = 0.0, fraction = 0.0, scale = 1.0;
    std::size_t i = 0;
    int digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits)
        whole = whole * 10.0 + (text[i] - '0');
    if (i < text.size() && text[i] == '.')
    {
        std::size_t j = i + 1;
        for (; j < text.size() && isDigit(text[j]); ++j, ++digits)
        {
            fraction = fraction * 10.0 + (text[j] - '0');
            scale *= 10.0;
        }
        // "5." counts its point as used, while a lone "." has no digits and fails below.
        if (digits > 0) i = j;
    }
    if (digits == 0) return std::nullopt;
    used = i;
    // One division keeps "0.375" as close to 0.375 as a double can be.
    return whole + fraction / scale;
}

} // namespace kavel
