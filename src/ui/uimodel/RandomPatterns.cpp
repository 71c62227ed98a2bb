// New patterns built from pieces of the factory patterns. The generator is
// std::mt19937 and every choice reads its raw output (never a standard
// distribution, whose results differ between C++ libraries), so the same
// text, category and seed give the same pattern natively and in the page.

#include "ui/model/Catalogue.h"
#include "ui/model/Snippet.h"
#include "ui/uimodel/PageArguments.h"
#include "ui/uimodel/UiModel.h"

#include <cstdint>
#include <random>
#include <vector>

namespace kavel
{

namespace
{

constexpr int quarterTicks = patternTicks / 4;
constexpr int attempts = 16;
constexpr int piecesTried = 8;

struct Source
{
    int index; // into factoryPatterns()
    double beats;
    const char* category;
};

// The factory patterns that read and hold blocks, found once.
const std::vector<Source>& sources()
{
    static const std::vector<Source> found = []
    {
        std::vector<Source> list;
        const auto& patterns = factoryPatterns();
        for (int i = 0; i < int(patterns.size()); ++i)
        {
            const auto read = Pattern::fromText(patterns[std::size_t(i)].text);
            if (read && read->blockCount > 0)
                list.push_back({i, read->beats(), patterns[std::size_t(i)].category});
        }
        return list;
    }();
    return found;
}

// Keeps the patterns of the given length when there are any.
std::vector<int> narrowed(const std::vector<const Source*>& pool, double beats)
{
    std::vector<int> same, all;
    for (const Source* s : pool)
    {
        all.push_back(s->index);
        if (s->beats == beats) same.push_back(s->index);
    }
    return same.empty() ? all : same;
}

class PiecePicker
{
public:
    PiecePicker(const std::string& category, double beats, std::uint32_t seed) : random(seed)
    {
        std::vector<const Source*> inCategory, everything;
        for (const Source& s : sources())
        {
            everything.push_back(&s);
            if (category == s.category) inCategory.push_back(&s);
        }
        if (inCategory.empty()) inCategory = everything;
        ownPool = narrowed(inCategory, beats);
        widePool = narrowed(everything, beats);
    }

    // A whole number below `count`.
    int below(int count) { return count > 0 ? int(random() % std::uint32_t(count)) : 0; }

    // A piece `quarters` long from a factory pattern, taken at a quarter
    // boundary where no block crosses its edges; empty when none turned up.
    std::optional<Snippet> piece(int quarters)
    {
        for (int tries = 0; tries < piecesTried; ++tries)
        {
            const Pattern source = patternOrDefault(factoryPatterns()[pickSource()].text);
            const int at = below(5 - quarters) * quarterTicks;
            const int end = at + quarters * quarterTicks;
            if (crossesEdges(source, at, end)) continue;
            Snippet s = Snippet::lift(source, at, end, laneMaskAll);
            s.span = end - at;
            return s;
        }
        return std::nullopt;
    }

    // Whether a block reaches across the edges of [from, to).
    static bool crossesEdges(const Pattern& pattern, int from, int to)
    {
        for (int i = 0; i < pattern.blockCount; ++i)
        {
            const Block& b = pattern.blocks[std::size_t(i)];
            const bool overlaps = b.start < to && b.end() > from;
            if (overlaps && (b.start < from || b.end() > to)) return true;
        }
        return false;
    }

private:
    // The category's own patterns count twice.
    std::size_t pickSource()
    {
        const int own = int(ownPool.size()), wide = int(widePool.size());
        const int pick = below(2 * own + wide);
        if (pick < 2 * own) return std::size_t(ownPool[std::size_t(pick / 2)]);
        return std::size_t(widePool[std::size_t(pick - 2 * own)]);
    }

    std::mt19937 random;
    std::vector<int> ownPool, widePool;
};

// Puts a fresh piece over quarters [first, first + quarters) of the pattern.
bool placePiece(Pattern& pattern, PiecePicker& picker, int first, int quarters)
{
    const auto piece = picker.piece(quarters);
    if (!piece) return false;
    pattern.erase(first * quarterTicks, (first + quarters) * quarterTicks, laneMaskAll);
    piece->stamp(pattern, first * quarterTicks);
    return true;
}

Pattern emptyLike(const Pattern& current)
{
    Pattern p;
    p.length = current.length;
    p.quarterBeats = current.quarterBeats;
    p.layers = current.layers; // layers are edited on their own
    return p;
}

// The ways four quarters split into parts, chosen alike.
const int splits[5][5] = {{2, 2, 0}, {1, 1, 2, 0}, {2, 1, 1, 0}, {1, 2, 1, 0}, {1, 1, 1, 1, 0}};

Pattern diced(const Pattern& current, PiecePicker& picker)
{
    Pattern p = emptyLike(current);
    int quarter = 0;
    for (const int* part = splits[picker.below(5)]; *part != 0; ++part)
    {
        if (!placePiece(p, picker, quarter, *part))
            for (int q = quarter; q < quarter + *part; ++q)
                placePiece(p, picker, q, 1);
        quarter += *part;
    }
    if (picker.below(4) == 0)
    {
        // Leave a gap, unless that would cut a block in two.
        const int gap = picker.below(4) * quarterTicks;
        if (!PiecePicker::crossesEdges(p, gap, gap + quarterTicks))
            p.erase(gap, gap + quarterTicks, laneMaskAll);
    }
    return p;
}

void nudgeVariant(Pattern& p, PiecePicker& picker)
{
    if (p.blockCount == 0) return;
    const int index = picker.below(p.blockCount);
    const Block& b = p.blocks[std::size_t(index)];
    const int count = numVariants(b.mode);
    if (count < 2) return;
    const int step = picker.below(2) == 0 ? -1 : 1;
    p.setVariant(index, (b.variant + step + count) % count);
}

void copyQuarter(Pattern& p, PiecePicker& picker)
{
    const int from = picker.below(4);
    const int to = (from + 1 + picker.below(3)) % 4;
    const int a = from * quarterTicks, b = to * quarterTicks;
    if (PiecePicker::crossesEdges(p, a, a + quarterTicks) ||
        PiecePicker::crossesEdges(p, b, b + quarterTicks))
        return;
    Snippet s = Snippet::lift(p, a, a + quarterTicks, laneMaskAll);
    s.span = quarterTicks;
    p.erase(b, b + quarterTicks, laneMaskAll);
    s.stamp(p, b);
}

void eraseBlock(Pattern& p, PiecePicker& picker)
{
    if (p.blockCount == 0) return;
    const Block b = p.blocks[std::size_t(picker.below(p.blockCount))];
    p.erase(b.start, b.end(), laneBit(b.lane()));
}

void change(Pattern& p, PiecePicker& picker)
{
    switch (picker.below(4))
    {
    case 0:
        nudgeVariant(p, picker);
        break;
    case 1:
    {
        const int q = picker.below(4);
        if (!PiecePicker::crossesEdges(p, q * quarterTicks, (q + 1) * quarterTicks))
            placePiece(p, picker, q, 1);
        break;
    }
    case 2:
        copyQuarter(p, picker);
        break;
    default:
        eraseBlock(p, picker);
        break;
    }
}

template <typename Attempt>
std::string firstNew(const std::string& text, const std::string& category, int seed,
                     Attempt attempt)
{
    const Pattern current = patternOrDefault(text);
    PiecePicker picker(category, current.beats(), std::uint32_t(seed));
    for (int i = 0; i < attempts; ++i)
    {
        const Pattern made = attempt(current, picker);
        if (made.blockCount > 0 && !(made == current)) return made.toText();
    }
    return current.toText();
}

} // namespace

std::string UiModel::dice(const std::string& text, const std::string& category, int seed)
{
    return firstNew(text, category, seed, diced);
}

std::string UiModel::vary(const std::string& text, const std::string& category, int seed)
{
    return firstNew(text, category, seed,
                    [](const Pattern& current, PiecePicker& picker)
                    {
                        Pattern p = current;
                        change(p, picker);
                        change(p, picker);
                        return p;
                    });
}

} // namespace kavel
