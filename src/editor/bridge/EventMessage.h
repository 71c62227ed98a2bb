#pragma once

#include <string>
#include <string_view>

namespace kavel
{

// One Server-Sent Events message carrying the single-line JSON object
// {"name":<name>,"value":<value>}: "data: {...}\n\n".
std::string eventStreamMessage(std::string_view name, std::string_view value);

} // namespace kavel
