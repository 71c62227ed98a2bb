#include "ui/model/JsonQuoting.h"

#include "ui/model/Utf8.h"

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
                // A lone surrogate keeps its escape: text read from a JSON
                // \u escape can hold one, and the escape reads back the same.
                const auto sequence = readUtf8(utf8, at);
                const std::uint32_t code = sequence ? sequence->code : 0xfffd;
                // U+1F600 less 0x10000 is 0xf600: its upper bits give d83d and its low ten bits
                // de00.
                if (code > 0xffff)
                {
                    appendEscape(out, 0xd800 + ((code - 0x10000) >> 10));
                    appendEscape(out, 0xdc00 + ((code - 0x10000) & 0x3ffu));
                }
                else
                    appendEscape(out, code);
                // An undecodable byte is skipped alone, so decoding resumes at the next one. The
                // continue avoids the extra step after the switch.
                at += sequence ? sequence->length : 1;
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
