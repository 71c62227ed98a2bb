#include "ui/model/Utf8.h"

namespace kavel
{

std::optional<Utf8Sequence> readUtf8(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return Utf8Sequence{lead, 1};
    // The lead byte sets how many continuation bytes follow and the range of
    // the first of them, which rules out overlong forms and code points above
    // U+10FFFF.
    std::size_t more = 0;
    std::uint32_t code = 0;
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf)
    {
        more = 1;
        code = lead & 0x1fu;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        more = 2;
        code = lead & 0x0fu;
        if (lead == 0xe0) low = 0xa0;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        more = 3;
        code = lead & 0x07u;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    }
    else
        return std::nullopt;
    if (text.size() - at <= more || byte(at + 1) < low || byte(at + 1) > high) return std::nullopt;
    for (std::size_t i = 1; i <= more; ++i)
    {
        if ((byte(at + i) & 0xc0u) != 0x80u) return std::nullopt;
        code = (code << 6) | (byte(at + i) & 0x3fu);
    }
    return Utf8Sequence{code, more + 1};
}

} // namespace kavel
