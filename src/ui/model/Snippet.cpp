/*
 * Lifts the blocks of a tick range out of one pattern, stamps them into another, and gives the
 * piece a text form. Both ways repaint the blocks through the receiving pattern's methods instead
 * of copying the structs, because a curve block's variant is an index into its own pattern's curve
 * table. Each painted block is then found again by tick and lane to receive its remaining
 * settings.
 */
#include "ui/model/Snippet.h"

#include "ui/model/BlockTiming.h"
#include "ui/model/TextParsing.h"

#include <algorithm>

namespace kavel
{

namespace
{
// Copies what painting does not carry: chance, wet, refresh and a half block's speed.
void copySettings(Pattern& into, int index, const Block& from)
{
    // There is no block to set when painting left it out, as happens with a full curve table.
    if (index < 0) return;
    into.setChance(index, from.chance);
    into.setWet(index, from.wet);
    into.setRefresh(index, from.refresh);
    if (from.mode == Mode::half) into.setSpeed(index, blockSpeed(from), blockKeepsPitch(from));
}
} // namespace

// Blocks are chosen by start tick alone, so one that begins before `from` is skipped even if it
// reaches into the range. One that begins inside is kept whole and may widen the span: lifting
// 0..24 with a block at 12 of length 24 gives a span of 36.
Snippet Snippet::lift(const Pattern& source, int from, int to, std::uint8_t laneMask)
{
    from = std::clamp(from, 0, patternTicks - 1);
    to = std::min(to, patternTicks);
    Snippet s;
    s.span = to - from;
    // An empty or reversed range becomes one tick: 50..40 turns into 50..51.
    if (to < from + 1)
    {
        s.span = 1;
        to = from + 1;
    }
    for (int i = 0; i < source.blockCount; ++i)
    {
        const Block& b = source.blocks[std::size_t(i)];
        if (b.start < from || b.start >= to || (laneMask & laneBit(b.lane())) == 0) continue;
        const int start = b.start - from;
        if (isCurveMode(b.mode))
            s.pattern.paintCurve(start, start + b.length, b.mode, source.curveOf(b));
        else
            s.pattern.paint(start, start + b.length, b.mode, b.variant);
        copySettings(s.pattern, s.pattern.blockAt(start, b.lane()), b);
        s.span = std::max(s.span, b.end() - from);
    }
    return s;
}

void Snippet::stamp(Pattern& target, int at) const
{
    if (at < 0 || at >= patternTicks) return;
    // Clears the whole span, gaps included, but only in lanes the snippet uses.
    target.erase(at, at + span, pattern.lanesUsed());
    for (int i = 0; i < pattern.blockCount; ++i)
    {
        const Block& b = pattern.blocks[std::size_t(i)];
        const int start = at + b.start;
        if (start >= patternTicks) continue;
        if (isCurveMode(b.mode))
        {
            const int end = std::min(start + b.length, patternTicks);
            const Curve& whole = pattern.curveOf(b);
            // A 24-tick block stamped at 180 is cut at 192, so only 0.0 to 0.5 of its curve is
            // taken. Uncut, the whole shape would be laid over half the length.
            const Curve fitted =
                end - start < b.length
                    ? whole.cropped(0.0, double(end - start) / b.length, b.mode == Mode::custom)
                    : whole;
            target.paintCurve(start, end, b.mode, fitted);
        }
        else
            target.paint(start, start + b.length, b.mode, b.variant);
        copySettings(target, target.blockAt(start, b.lane()), b);
    }
}

std::string Snippet::toText() const
{
    const std::string text = pattern.toText();
    return ticksText(span) + text.substr(text.find('|'));
}

std::optional<Snippet> Snippet::fromText(const std::string& text)
{
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos) return std::nullopt;
    const auto span = parseTicks(std::string_view(text).substr(0, bar));
    if (!span || *span < 1 || *span > patternTicks) return std::nullopt;
    // A fixed length name replaces the span so that the pattern reader can check the blocks.
    auto pattern = Pattern::fromText("1bar" + text.substr(bar));
    if (!pattern || pattern->blockCount == 0 || !pattern->layers.empty()) return std::nullopt;
    for (int i = 0; i < pattern->blockCount; ++i)
        if (pattern->blocks[std::size_t(i)].end() > *span) return std::nullopt;
    Snippet s;
    s.span = *span;
    s.pattern = std::move(*pattern);
    return s;
}

} // namespace kavel
