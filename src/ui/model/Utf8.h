#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kavel
{

// One UTF-8 sequence: its code point and its length in bytes.
struct Utf8Sequence
{
    std::uint32_t code = 0;
    std::size_t length = 1;
};

// The sequence starting at text[at], in the forms of RFC 3629 (no overlong
// forms, nothing above U+10FFFF, never cut short); nothing when text[at] does
// not start one. A surrogate in the three-byte form reads as its code point:
// callers decide whether text may hold one (isSurrogate).
std::optional<Utf8Sequence> readUtf8(std::string_view text, std::size_t at);

constexpr bool isSurrogate(std::uint32_t code)
{
    return code >= 0xd800 && code <= 0xdfff;
}

} // namespace kavel
