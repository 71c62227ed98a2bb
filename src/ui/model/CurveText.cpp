/*
 * Converts a curve to compact text and back. The text holds the points, then optional parts for
 * the cycle ('@'), the fine range ('!') and a tag ('#'). Reading works from the tag backwards,
 * cutting each part off the body before the next is parsed, so the points are what remains. Broken
 * numbers or points out of order reject the whole text, while values above a limit are lowered to
 * it.
 */
#include "ui/model/Curve.h"
#include "ui/model/Modes.h"
#include "ui/model/TextParsing.h"

#include <algorithm>

namespace kavel
{

namespace
{
// The modes a curve may remember having been made from.
bool isTaggableMode(Mode mode)
{
    switch (mode)
    {
    case Mode::repeat:
    case Mode::half:
    case Mode::reverse:
    case Mode::stop:
    case Mode::start:
    case Mode::scratch:
        return true;
    default:
        return false;
    }
}

// The glide goes before "-k" because readTag strips the suffixes from the end: glide 3 with keep
// gives "-g3-k". A glide of 1 is left out.
std::string glideAndKeep(const Curve& c)
{
    std::string out;
    if (c.glide != 1) out += "-g" + std::to_string(c.glide);
    if (c.keep != 0) out += "-k";
    return out;
}

// The sign is split off first, so the limit applies to the size alone and the range is the same on
// both sides of zero.
std::optional<int> parseBend(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    const auto size = parseSmallInt(negative ? text.substr(1) : text);
    if (!size) return std::nullopt;
    const int clamped = std::min(*size, Curve::maxBend);
    return negative ? -clamped : clamped;
}

// Reads the tag into the curve; unknown words are not errors.
void readTag(std::string tag, Curve& c)
{
    // Tags are stored one above their table index, leaving 0 free for "no tag": "lpup" is row 1
    // and gives tone 2.
    const auto tone = variantFromId(Mode::filter, tag);
    c.tone = std::uint8_t(tone.value_or(0) + 1);
    if (tag.size() > 2 && endsWith(tag, "-k"))
    {
        c.keep = 1;
        tag.resize(tag.size() - 2);
    }
    // A 'g' counts only at the start or after '-'. "repeat-g3" gives glide 3 and leaves "repeat";
    // "g3" leaves nothing. The tag stays whole if no number follows the 'g', as in the volume id
    // "gate8".
    const std::size_t g = tag.rfind('g');
    if (g != std::string::npos && (g == 0 || tag[g - 1] == '-'))
    {
        if (const auto glide = parseSmallInt(std::string_view(tag).substr(g + 1)))
        {
            c.glide = std::uint8_t(std::min(*glide, Curve::maxGlide));
            tag.resize(g == 0 ? 0 : g - 1);
        }
    }
    if (const auto mode = modeFromId(tag); mode && isTaggableMode(*mode))
        c.modeTag = std::uint8_t(int(*mode) + 1);
    if (const auto shape = variantFromId(Mode::mute, tag)) c.volumeTag = std::uint8_t(*shape + 1);
}
} // namespace

std::string Curve::toText() const
{
    std::string out;
    for (int i = 0; i < count; ++i)
    {
        const Point& p = points[std::size_t(i)];
        if (i > 0) out += '/';
        out += std::to_string(p.t) + '~' + std::to_string(p.lag);
        if (p.bend != 0) out += '~' + std::to_string(p.bend);
    }
    if (cycle != 0) out += '@' + std::to_string(cycle);
    // The range is kept in half steps, so 5 is written as "!2.5".
    if (fine != 0) out += '!' + std::to_string(fine / 2) + (fine % 2 ? ".5" : "");

    // One tag is written at most, and the first set field in this order wins. "custom" is a mode
    // id that isTaggableMode refuses, so it reads back as keep and glide without a mode tag.
    if (tone != 0)
        out += std::string("#") + variantId(Mode::filter, tone - 1);
    else if (modeTag != 0)
        out += std::string("#") + modeId(Mode(modeTag - 1)) + glideAndKeep(*this);
    else if (keep != 0)
        out += "#custom" + glideAndKeep(*this);
    else if (glide != 1)
        out += "#g" + std::to_string(glide);
    else if (volumeTag != 0)
        out += std::string("#") + variantId(Mode::mute, volumeTag - 1);
    return out;
}

std::optional<Curve> Curve::fromText(const std::string& text)
{
    Curve c;
    std::string body = text;

    // The tag goes first so that no character in it can be taken for a '!', '@' or '/' of the
    // body.
    if (const std::size_t hash = body.find('#'); hash != std::string::npos)
    {
        readTag(body.substr(hash + 1), c);
        body.resize(hash);
    }

    if (const std::size_t bang = body.find('!'); bang != std::string::npos)
    {
        std::string range = body.substr(bang + 1);
        body.resize(bang);
        const bool halfMs = range.size() > 2 && endsWith(range, ".5");
        if (halfMs) range.resize(range.size() - 2);
        const auto ms = parseSmallInt(range);
        if (!ms) return std::nullopt;
        const int fine = std::min(*ms * 2 + (halfMs ? 1 : 0), maxFine);
        if (fine == 0) return std::nullopt;
        c.fine = std::uint8_t(fine);
    }

    if (const std::size_t at = body.find('@'); at != std::string::npos)
    {
        const auto cycle = parseSmallInt(std::string_view(body).substr(at + 1));
        body.resize(at);
        if (!cycle || *cycle == 0) return std::nullopt;
        c.cycle = std::uint16_t(std::min(*cycle, maxCycle));
    }

    if (!body.empty())
    {
        for (const std::string& piece : split(body, '/'))
        {
            const auto parts = split(piece, '~');
            if (parts.size() < 2 || parts.size() > 3 || c.count >= maxPoints) return std::nullopt;
            const auto t = parseSmallInt(parts[0]);
            const auto lag = parseSmallInt(parts[1]);
            const auto bend = parts.size() == 3 ? parseBend(parts[2]) : std::optional<int>(0);
            if (!t || !lag || !bend) return std::nullopt;
            const Point p{std::uint16_t(std::min(*t, int(fullT))),
                          std::uint16_t(std::min(*lag, maxLag)), std::int8_t(*bend)};
            // Times may not run backwards. Two points may share a time, but a third there is
            // refused. The test uses limited times, so points beyond fullT count as equal.
            if (c.count >= 1 && p.t < c.points[c.count - 1].t) return std::nullopt;
            if (c.count >= 2 && p.t == c.points[c.count - 1].t && p.t == c.points[c.count - 2].t)
                return std::nullopt;
            c.points[c.count++] = p;
        }
    }
    c.tidyBends();
    return c;
}

} // namespace kavel
