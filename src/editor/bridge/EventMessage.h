#pragma once

#include <string>
#include <string_view>

namespace kavel
{

// `text` as a JSON string literal, quotes included. Control characters are
// escaped, so the result never spans lines; other bytes pass through as they
// are (UTF-8 stays UTF-8).
std::string jsonQuoted(std::string_view text);

// One Server-Sent Events message carrying the single-line JSON object
// {"name":<name>,"value":<value>}: "data: {...}\n\n".
std::string eventStreamMessage(std::string_view name, std::string_view value);

} // namespace kavel
