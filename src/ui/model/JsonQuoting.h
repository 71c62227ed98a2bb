#pragma once

#include <string>
#include <string_view>

namespace kavel
{

// `utf8` as a JSON string literal, quotes included, appended to `out`. Quotes,
// backslashes and every control character are escaped, so the literal never
// spans lines. Other text passes through as UTF-8, unless `asciiOnly`: then
// DEL and every character beyond ASCII are written as \u escapes (a surrogate
// pair beyond U+FFFF; a lone surrogate keeps its own escape), and bytes that
// are not UTF-8 as U+FFFD.
void appendJsonQuoted(std::string& out, std::string_view utf8, bool asciiOnly = false);

// The same literal as a string of its own.
std::string jsonQuoted(std::string_view utf8, bool asciiOnly = false);

} // namespace kavel
