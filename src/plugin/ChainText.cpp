/*
 * Turns chain text into a canonical string or into packed steps. Both routes split at commas and
 * read each part through readToken, but normalise drops or clamps what is out of range, while
 * parse makes a step of each part it reaches, readable or not.
 */
#include "plugin/ChainText.h"

#include <algorithm>
#include <vector>

namespace
{
// Empty text gives one empty part, and so does the end of a text with a trailing comma.
std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;)
    {
        const std::size_t comma = text.find(',', from);
        parts.push_back(
            text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) return parts;
        from = comma + 1;
    }
}

std::string trimmed(const std::string& text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b]))
        ++b;
    while (e > b && isSpace(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// The digits at the start of the trimmed text (0 when there are none),
// saturating instead of overflowing on long digit runs.
int leadingInteger(const std::string& text)
{
    const std::string t = trimmed(text);
    long value = 0;
    for (char c : t)
    {
        if (c < '0' || c > '9') break;
        // The cap applies after each digit, so the product stays near ten million and fits a
        // 32-bit long.
        value = std::min(value * 10 + (c - '0'), 1000000L);
    }
    return int(value);
}

struct Token
{
    bool hasX = false;
    int slot = 0;
    int bars = 0;
};

// Splits at the first 'x': "3x4" is slot 3 for 4 bars, "x4" is slot 0 and "3x" has 0 bars.
Token readToken(const std::string& token)
{
    Token t;
    const std::size_t x = token.find('x');
    if (x == std::string::npos) return t;
    t.hasX = true;
    t.slot = leadingInteger(token.substr(0, x));
    t.bars = leadingInteger(token.substr(x + 1));
    return t;
}
} // namespace

namespace chain
{
std::string normalise(const std::string& text)
{
    std::string out;
    int kept = 0;
    for (const std::string& part : splitAtCommas(text))
    {
        const Token t = readToken(part);
        // "1x0,13x2,foo,2x40" comes out as "1x1,2x16": slot 13 and the part without an 'x' go, and
        // the bars are clamped.
        if (!t.hasX || t.slot < 0 || t.slot > 12 || kept >= maxSteps) continue;
        if (kept++ > 0) out += ',';
        out += std::to_string(t.slot) + "x" + std::to_string(std::clamp(t.bars, 1, 16));
    }
    return out;
}

Steps parse(const std::string& text)
{
    Steps steps;
    // Without this the single empty part would become a step, heard as a rest of one bar.
    if (text.empty()) return steps;
    for (const std::string& part : splitAtCommas(text))
    {
        if (steps.length >= maxSteps) break;
        const Token t = readToken(part);
        // A slot above 255 cannot be packed; it plays as the last slot anyway.
        const int slot = std::min(t.slot, 255);
        // Slot 3 for 4 bars packs to 3 * 256 + 4 = 772.
        steps.entries[std::size_t(steps.length++)] = std::uint16_t((slot << 8) | (t.bars & 255));
    }
    return steps;
}
} // namespace chain
