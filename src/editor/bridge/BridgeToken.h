#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavel
{

// The secret path segment that every URL of one bridge server lives under:
// 128 bits from the kernel's random source as 32 lower-case hex digits, or an
// empty string when the kernel cannot supply them.
std::string makeBridgeToken();

// The part of a request target "/<token>/<rest>" after the token and its slash,
// or nullopt when the target does not start that way. The token's characters
// are compared in constant time, so response timing tells a guesser nothing
// about how much of it matched.
std::optional<std::string_view> targetAfterToken(std::string_view target, std::string_view token);

} // namespace kavel
