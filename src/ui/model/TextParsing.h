#pragma once

// Small, strict, locale-independent readers and writers shared by the pattern,
// curve and snippet texts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavel
{

// Splits at every occurrence and keeps empty pieces; "" gives one empty piece.
std::vector<std::string> split(std::string_view text, char separator);
// Exactly 1 to 3 decimal digits, nothing else.
std::optional<int> parseSmallInt(std::string_view text);
// Steps ("4" is 48 ticks) or ticks with a "t" suffix ("8t").
std::optional<int> parseTicks(std::string_view text);
std::string ticksText(int ticks);
// Reads the longest decimal prefix ("12", "1.5", ".5"); the number of characters used goes to
// `used`.
std::optional<double> parseDecimalPrefix(std::string_view text, std::size_t& used);

inline bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace kavel
