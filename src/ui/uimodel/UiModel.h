#pragma once

// The page's view of the pattern model: every function takes texts and
// numbers and returns a text, so the page keeps patterns only as their text
// and asks the model for each change. Pattern results are canonical pattern
// texts; what the page reads (catalogue, parsed patterns, drawings) comes as
// JSON. Nothing throws: unreadable patterns read as the default pattern,
// unreadable curves and snippets leave the pattern as it was.

#include <string>

namespace kavel
{

struct UiModel
{
    // Everything the page needs to know about the model, built once.
    static const std::string& catalog();

    // {text, length, beats, name, blocks}.
    static std::string parse(const std::string& text);
    // {text, span, blocks}; {"text":""} when the text is no snippet.
    static std::string parseSnippet(const std::string& text);

    // Edits, each returning the new canonical pattern text.
    static std::string paint(const std::string& text, int start, int end, const std::string& modeId,
                             int variant);
    static std::string paintCustom(const std::string& text, int start, int end,
                                   const std::string& curveText);
    static std::string erase(const std::string& text, int start, int end, int laneMask);
    static std::string slice(const std::string& text, int tick, int laneMask);
    static std::string resize(const std::string& text, int index, int start, int end);
    static std::string setVariant(const std::string& text, int index, int variant);
    static std::string setLength(const std::string& text, const std::string& lengthText);
    static std::string setChance(const std::string& text, int index, int chance);
    static std::string setWet(const std::string& text, int index, int wet);
    static std::string setRefresh(const std::string& text, int index, int steps);
    static std::string setSpeed(const std::string& text, int index, double speed, bool keep);
    static std::string setCurve(const std::string& text, int index, const std::string& curveText);
    static std::string setDrawn(const std::string& text, int index, const std::string& curveText);
    static std::string stamp(const std::string& text, const std::string& snippetText, int at);
    // Random patterns: the same text, category and seed always give the same result.
    static std::string dice(const std::string& text, const std::string& category, int seed);
    static std::string vary(const std::string& text, const std::string& category, int seed);

    // Pieces and shapes.
    static std::string lift(const std::string& text, int start, int end, int laneMask);
    static std::string glyph(const std::string& modeId, int variant, double beats, int n);
    static std::string timeline(const std::string& text, int n);
    static std::string drawnFrom(int variant, int ticks, const std::string& lengthText);
    static std::string filterDrawnFrom(int variant, int ticks, const std::string& lengthText);
    static std::string customFrom(const std::string& modeId, int variant, int ticks,
                                  const std::string& lengthText);
    static std::string fitDrawn(const std::string& samplesText, int cycle, int most);
};

} // namespace kavel
