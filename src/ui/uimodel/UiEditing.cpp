// Edits of a pattern text: read, apply one model operation, write back.

#include "ui/model/BlockTiming.h"
#include "ui/model/Snippet.h"
#include "ui/uimodel/PageArguments.h"
#include "ui/uimodel/UiModel.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace kavel
{

namespace
{

// Reads the text, lets `edit` change the pattern and writes the result.
template <typename Edit> std::string edited(const std::string& text, Edit edit)
{
    // The edit works on a parsed copy. When it returns early, the caller still gets the canonical
    // form of the pattern, which may differ from the text passed in, and an unreadable text comes
    // back as the default pattern.
    Pattern pattern = patternOrDefault(text);
    edit(pattern);
    return pattern.toText();
}

std::uint8_t lanes(int laneMask)
{
    // Bits outside laneMaskAll are dropped before narrowing, so -1 turns into laneMaskAll itself
    // and 0 selects no lane.
    return std::uint8_t(laneMask & laneMaskAll);
}

// Guards the edits here that index p.blocks themselves. Valid indices run from 0 to blockCount -
// 1, so in an empty pattern no index passes.
bool namesBlock(const Pattern& pattern, int index)
{
    return index >= 0 && index < pattern.blockCount;
}

// The hand-drawn mode of a block's lane, with the tags the drawing keeps from
// the block it replaces.
Mode drawnModeFor(const Pattern& pattern, const Block& block, Curve& curve)
{
    // Must be called while the pattern still holds the old block, because missing tags are taken
    // from its curve. Besides returning the mode, it fills in the tags of the curve passed in.
    const Curve& old = pattern.curveOf(block);
    switch (block.lane())
    {
    case Lane::volume:
        // A tag the new curve already carries wins, and 0 means it has none. Tags are the variant
        // plus 1, so variant 0 gives 1 and stays distinct from no tag.
        if (curve.volumeTag == 0)
            curve.volumeTag =
                block.mode == Mode::drawn ? old.volumeTag : std::uint8_t(block.variant + 1);
        return Mode::drawn;
    case Lane::filter:
        if (curve.tone == 0)
            curve.tone =
                block.mode == Mode::filterdrawn ? old.tone : std::uint8_t(block.variant + 1);
        return Mode::filterdrawn;
    case Lane::time:
    default:
        const bool custom = block.mode == Mode::custom;
        // For a block that is not custom yet, the tag records the mode it came from, again plus 1.
        if (curve.modeTag == 0)
            curve.modeTag = custom ? old.modeTag : std::uint8_t(int(block.mode) + 1);
        // A keep of 0 counts as not given, so the curve takes over the pitch setting of the block
        // it replaces.
        if (curve.keep == 0)
            curve.keep = custom ? old.keep : std::uint8_t(blockKeepsPitch(block) ? 1 : 0);
        return Mode::custom;
    }
}

} // namespace

std::string UiModel::paint(const std::string& text, int start, int end, const std::string& modeId,
                           int variant)
{
    return edited(text,
                  [&](Pattern& p)
                  {
                      const auto mode = modeFromId(modeId);
                      if (!mode) return;
                      // For half, the number can carry a typed speed instead of a table index, and
                      // readHalfVariant tells the two apart. Other modes pass it on as the
                      // variant.
                      const TypedVariant typed =
                          *mode == Mode::half ? readHalfVariant(variant) : TypedVariant{variant};
                      if (!typed.typed)
                      {
                          p.paint(start, end, *mode, typed.variant);
                          return;
                      }
                      // The range as paint clamps it, so the speed goes to the new block only.
                      const int from = std::clamp(start, 0, patternTicks);
                      // With an empty or reversed range, such as start 5 and end 5, nothing new is
                      // painted, and blockAt below could find an older block at that tick and
                      // change its speed.
                      if (end < 0 || from >= std::min(end, patternTicks)) return;
                      // setSpeed needs an index, so the block is painted with variant 0 first and
                      // then looked up by its first tick in the time lane.
                      p.paint(from, end, Mode::half, 0);
                      const int index = p.blockAt(from, Lane::time);
                      if (index >= 0) p.setSpeed(index, typed.speed, typed.keep);
                  });
}

std::string UiModel::paintCustom(const std::string& text, int start, int end,
                                 const std::string& curveText)
{
    return edited(text,
                  [&](Pattern& p)
                  {
                      if (const auto curve = Curve::fromText(curveText))
                          p.paintCustom(start, end, *curve);
                  });
}

std::string UiModel::erase(const std::string& text, int start, int end, int laneMask)
{
    return edited(text, [&](Pattern& p) { p.erase(start, end, lanes(laneMask)); });
}

std::string UiModel::slice(const std::string& text, int tick, int laneMask)
{
    return edited(text,
                  [&](Pattern& p)
                  {
                      // Ticks 0 and patternTicks are the outer edges, where there is nothing to
                      // cut.
                      if (tick > 0 && tick < patternTicks) p.slice(tick, lanes(laneMask));
                  });
}

std::string UiModel::resize(const std::string& text, int index, int start, int end)
{
    return edited(text, [&](Pattern& p) { p.resize(index, start, end); });
}

std::string UiModel::setVariant(const std::string& text, int index, int variant)
{
    return edited(text, [&](Pattern& p) { p.setVariant(index, variant); });
}

std::string UiModel::setLength(const std::string& text, const std::string& lengthText)
{
    return edited(text,
                  [&](Pattern& p)
                  {
                      // Quarter beats are tried only for a text that setLengthText refuses.
                      if (p.setLengthText(lengthText)) return;
                      if (const auto quarters = quarterBeatsFromText(lengthText))
                          p.setQuarterBeats(*quarters);
                  });
}

std::string UiModel::setChance(const std::string& text, int index, int chance)
{
    return edited(text, [&](Pattern& p) { p.setChance(index, chance); });
}

std::string UiModel::setWet(const std::string& text, int index, int wet)
{
    return edited(text, [&](Pattern& p) { p.setWet(index, wet); });
}

std::string UiModel::setRefresh(const std::string& text, int index, int steps)
{
    return edited(text, [&](Pattern& p) { p.setRefresh(index, steps); });
}

std::string UiModel::setSpeed(const std::string& text, int index, double speed, bool keep)
{
    return edited(text, [&](Pattern& p) { p.setSpeed(index, speed, keep); });
}

std::string UiModel::setCurve(const std::string& text, int index, const std::string& curveText)
{
    return edited(text,
                  [&](Pattern& p)
                  {
                      auto curve = Curve::fromText(curveText);
                      // The index check has to come before blocks[index] is read.
                      if (!curve || !namesBlock(p, index)) return;
                      // A reshaped curve keeps how the old one played: its kept pitch and its
                      // glide.
                      const Curve& old = p.curveOf(p.blocks[std::size_t(index)]);
                      // Keep is only ever switched on here: a curve with keep 0 set over one with
                      // keep 1 ends up with 1.
                      if (old.keep != 0) curve->keep = 1;
                      // A glide equal to that of emptyCurve counts as not given.
                      if (curve->glide == emptyCurve.glide) curve->glide = old.glide;
                      p.setCurve(index, *curve);
                  });
}

std::string UiModel::setDrawn(const std::string& text, int index, const std::string& curveText)
{
    return edited(text,
                  [&](Pattern& p)
                  {
                      auto curve = Curve::fromText(curveText);
                      if (!curve || !namesBlock(p, index)) return;
                      // A copy, not a reference: paintCurve rewrites the pattern's blocks, and the
                      // old start, lane, chance, wet and refresh are still needed after it.
                      const Block block = p.blocks[std::size_t(index)];
                      // Has to run before paintCurve, since it reads the old block's curve and
                      // completes the tags of the new one.
                      const Mode target = drawnModeFor(p, block, *curve);
                      p.paintCurve(block.start, block.end(), target, *curve);
                      // Painting can change block indices, so the new block is found by its start
                      // and lane instead of by the index passed in.
                      const int drawn = p.blockAt(block.start, block.lane());
                      if (drawn < 0) return;
                      // The painted block is a new one, so the old block's settings are carried
                      // over one by one. A setting added to Block would need its own line here to
                      // survive a redraw.
                      p.setChance(drawn, block.chance);
                      p.setWet(drawn, block.wet);
                      p.setRefresh(drawn, block.refresh);
                  });
}

std::string UiModel::stamp(const std::string& text, const std::string& snippetText, int at)
{
    return edited(text,
                  [&](Pattern& p)
                  {
                      if (const auto snippet = Snippet::fromText(snippetText))
                          snippet->stamp(p, at);
                  });
}

std::string UiModel::lift(const std::string& text, int start, int end, int laneMask)
{
    // The result is a snippet text, not a pattern text, so this does not go through edited. The
    // text is what stamp reads back.
    return Snippet::lift(patternOrDefault(text), start, end, lanes(laneMask)).toText();
}

} // namespace kavel
