#include "ui/model/JsonQuoting.h"

#include <cstdint>

namespace kavel
{
namespace
{

void appendEscape(std::string& out, std::uint32_t unit)
{
    constexpr std::string_view hexDigits = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hexDigits[(unit >> static_cast<unsigned>(shift)) & 0xfu];
}

// The code point starting at text[at], and its length in bytes; a byte that
// does not start a well-formed sequence (overlong, cut short, beyond U+10FFFF)
// reads as U+FFFD, one byte long.
std::uint32_t decodeAt(std::string_view text, std::size_t at, std::size_t& length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = 1;
    std::size_t trailing = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if (lead >= 0xc2 && lead <= 0xdf)
    {
        trailing = 1;
        code = lead & 0x1fu;
        least = 0x80;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        trailing = 2;
        code = lead & 0x0fu;
        least = 0x800;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        trailing = 3;
        code = lead & 0x07u;
        least = 0x10000;
    }
    else
        return 0xfffd;
    if (at + trailing >= text.size()) return 0xfffd; // cut short
    for (std::size_t i = 1; i <= trailing; ++i)
    {
        if ((byte(at + i) & 0xc0u) != 0x80u) return 0xfffd;
        code = (code << 6) | (byte(at + i) & 0x3fu);
    }
    // A surrogate in the three-byte form is kept: text read from a JSON \u
    // escape can hold one on its own, and its escape reads back the same.
    if (code < least || code > 0x10ffff) return 0xfffd;
    length = trailing + 1;
    return code;
}

} // namespace

void appendJsonQuoted(std::string& out, std::string_view utf8, bool asciiOnly)
{
    out.reserve(out.size() + utf8.size() + 2);
    out += '"';
    for (std::size_t at = 0; at < utf8.size();)
    {
        const char c = utf8[at];
        const auto unit = static_cast<unsigned char>(c);
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (unit < 0x20 || (asciiOnly && unit == 0x7f))
                appendEscape(out, unit);
            else if (unit < 0x80 || !asciiOnly)
                out += c;
            else
            {
                std::size_t length = 1;
                const std::uint32_t code = decodeAt(utf8, at, length);
                if (code > 0xffff)
                {
                    appendEscape(out, 0xd800 + ((code - 0x10000) >> 10));
                    appendEscape(out, 0xdc00 + ((code - 0x10000) & 0x3ffu));
                }
                else
                    appendEscape(out, code);
                at += length;
                continue;
            }
        }
        ++at;
    }
    out += '"';
}

std::string jsonQuoted(std::string_view utf8, bool asciiOnly)
{
    std::string out;
    appendJsonQuoted(out, utf8, asciiOnly);
    return out;
}

} // namespace kavel
