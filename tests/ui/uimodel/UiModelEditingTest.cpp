/*
 * Exercises the UiModel edits, which take a pattern as text and return the edited pattern as
 * canonical text, so no pattern object passes between calls. Tables pair a text before with the
 * text after. They cover ordinary edits, arguments that must change nothing, typed speeds, and how
 * curves and hand-drawn forms inherit from the block they replace.
 */
#include "ui/uimodel/UiModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace kavel
{
namespace
{

using Edit = std::function<std::string(const std::string&)>;

// Holding the call in a std::function lets edits with different arguments share one table; each
// lambda binds its own and takes just the text.
struct EditCase
{
    const char* what;
    const char* before;
    Edit edit;
    const char* after;
};

void expectEdits(std::initializer_list<EditCase> cases)
{
    for (const EditCase& c : cases)
        EXPECT_EQ(c.edit(c.before), c.after) << c.what;
}

TEST(UiModelEditing, EditsReturnCanonicalText)
{
    using M = UiModel;
    // Positions are in ticks, 12 to a step, so painting 0 to 48 gives 0+4. An end of 400 is
    // clipped to the bar's 192, which leaves 4+12. Erasing with 8 | 2 drops the bit beyond the
    // third lane and clears just the mute. The stamp at tick 96 puts the snippet's first step on
    // step 8.
    expectEdits({
        {"paint", "1bar|", [](auto t) { return M::paint(t, 0, 48, "repeat", 2); },
         "1bar|0+4:repeat:1/8"},
        {"paint clips and cuts", "1bar|0+8:repeat:1/16",
         [](auto t) { return M::paint(t, 48, 400, "half", 0); },
         "1bar|0+4:repeat:1/16,4+12:half:tape"},
        {"paint normal erases", "1bar|0+8:repeat:1/16",
         [](auto t) { return M::paint(t, 24, 36, "normal", 0); },
         "1bar|0+2:repeat:1/16,3+5:repeat:1/16"},
        {"paintCustom", "1bar|", [](auto t) { return M::paintCustom(t, 0, 96, "0~0/192~96"); },
         "1bar|0+8:custom:0~0/192~96"},
        {"erase masks the lanes to three", "1bar|0+8:repeat:1/16,0+8:mute:silent",
         [](auto t) { return M::erase(t, 0, 192, 8 | 2); }, "1bar|0+8:repeat:1/16"},
        {"slice", "1bar|0+8:repeat:1/16", [](auto t) { return M::slice(t, 48, 7); },
         "1bar|0+4:repeat:1/16,4+4:repeat:1/16"},
        {"resize", "1bar|0+8:repeat:1/16?50", [](auto t) { return M::resize(t, 0, 48, 72); },
         "1bar|4+2:repeat:1/16?50"},
        {"setVariant", "1bar|0+8:repeat:1/16", [](auto t) { return M::setVariant(t, 0, 0); },
         "1bar|0+8:repeat:1/2"},
        {"setLength by id", "1bar|0+8:repeat:1/16", [](auto t) { return M::setLength(t, "2bars"); },
         "2bars|0+8:repeat:1/16"},
        {"setLength as typed", "1bar|", [](auto t) { return M::setLength(t, "3/4 bar"); },
         "3beats|"},
        {"setChance of sixteen passes", "1bar|0+8:repeat:1/16",
         [](auto t) { return M::setChance(t, 0, (16 << 16) | 1); }, "1bar|0+8:repeat:1/16?1/16"},
        {"setWet", "1bar|0+8:filter:lp", [](auto t) { return M::setWet(t, 0, 30); },
         "1bar|0+8:filter:lp%30"},
        {"setRefresh", "1bar|0+8:repeat:1/16", [](auto t) { return M::setRefresh(t, 0, 4); },
         "1bar|0+8:repeat:1/16-r1/4"},
        {"setSpeed", "1bar|0+8:half:tape", [](auto t) { return M::setSpeed(t, 0, 1.5, true); },
         "1bar|0+8:half:1.5-k"},
        {"stamp", "1bar|", [](auto t) { return M::stamp(t, "4|0+4:repeat:1/16", 96); },
         "1bar|8+4:repeat:1/16"},
    });
}

TEST(UiModelEditing, BadArgumentsLeaveThePatternUnchanged)
{
    using M = UiModel;
    // This text is already canonical, so an edit that does nothing must return it character for
    // character. It has blocks 0 and 1, which makes the indexes 5 and 2 below miss. The last row
    // differs: an unreadable pattern is read as the default, so 1bar| comes back rather than the
    // input.
    const char* busy = "1bar|0+8:repeat:1/16,0+8:mute:silent";
    expectEdits({
        {"unknown mode", busy, [](auto t) { return M::paint(t, 0, 48, "Repeat", 0); }, busy},
        {"bad curve", busy, [](auto t) { return M::paintCustom(t, 0, 48, "0~0~5~1"); }, busy},
        {"slice at the edge", busy, [](auto t) { return M::slice(t, 0, 7); }, busy},
        {"no such block", busy, [](auto t) { return M::setVariant(t, 5, 0); }, busy},
        {"refused length", busy, [](auto t) { return M::setLength(t, "two bars"); }, busy},
        {"chance of every pass", busy, [](auto t) { return M::setChance(t, 0, (4 << 16) | 15); },
         busy},
        {"curve on a repeat block", busy, [](auto t) { return M::setCurve(t, 0, "0~0/192~9"); },
         busy},
        {"bad drawing", busy, [](auto t) { return M::setDrawn(t, 0, "0~0~5~1/192~0"); }, busy},
        {"drawing no block", busy, [](auto t) { return M::setDrawn(t, 2, "0~0/192~0"); }, busy},
        {"bad snippet", busy, [](auto t) { return M::stamp(t, "1bar|0+4:repeat:1/16", 0); }, busy},
        {"unreadable pattern", "1bar|nonsense", [](auto t) { return M::erase(t, 0, 192, 7); },
         "1bar|"},
    });
}

TEST(UiModelEditing, TypedSpeedsPaintAsThePageEncodesThem)
{
    // -(1 + 2 * round(speed * 1000) + keep)
    const struct
    {
        // A negative variant carries a typed speed. 1.5 with keep is -(1 + 3000 + 1) = -3002, and
        // -1001 means 0.5, which is written by its name, tape. -100001 stands for 50 and is
        // limited to 3. Values from zero up are plain variant indexes, as 3 is for 2/3.
        int variant;
        const char* text;
    } cases[] = {
        {-3002, "1bar|0+4:half:1.5-k"}, {-3001, "1bar|0+4:half:1.5"}, {-1001, "1bar|0+4:half:tape"},
        {-1002, "1bar|0+4:half:keep"},  {-21, "1bar|0+4:half:0.05"},  {-100001, "1bar|0+4:half:3"},
        {3, "1bar|0+4:half:2/3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiModel::paint("1bar|", 0, 48, "half", c.variant), c.text) << c.variant;
    // A range that paints nothing gives no other block the speed.
    EXPECT_EQ(UiModel::paint("1bar|0+8:half:tape", 60, 50, "half", -3002), "1bar|0+8:half:tape");
}

TEST(UiModelEditing, SetCurveKeepsThePitchAndGlideOfTheOldCurve)
{
    // The new curve text brings points but no tag, so #custom-g16-k must come from the old curve.
    // When the new text has #g4, just the glide changes, and the mode and keep are still
    // inherited.
    const std::string glide = "1bar|0+8:custom:0~0/192~96#custom-g16-k";
    EXPECT_EQ(UiModel::setCurve(glide, 0, "0~0/192~48"), "1bar|0+8:custom:0~0/192~48#custom-g16-k");
    // A glide of its own wins over the old one.
    EXPECT_EQ(UiModel::setCurve(glide, 0, "0~0/192~48#g4"),
              "1bar|0+8:custom:0~0/192~48#custom-g4-k");
}

// The lane decides the result: repeat and half become custom, mute becomes drawn, and filter
// becomes filterdrawn. The tag after # records the source, and a block that is already hand drawn
// keeps its tag when its points change. Chance, refresh and wet amount stay on the block.
TEST(UiModelEditing, SetDrawnTurnsBlocksIntoTheirHandDrawnForm)
{
    const struct
    {
        const char* before;
        int index;
        const char* curve;
        const char* after;
    } cases[] = {
        // A repeat keeps its chance and refresh and remembers where it came from.
        {"1bar|0+8:repeat:1/16-r1/4?50", 0, "0~0/192~0",
         "1bar|0+8:custom:0~0/192~0#repeat-r1/4?50"},
        {"1bar|0+8:half:keep", 0, "0~0/192~96", "1bar|0+8:custom:0~0/192~96#half-k"},
        {"1bar|0+8:custom:0~0/192~96#stop-k", 0, "0~0/192~9", "1bar|0+8:custom:0~0/192~9#stop-k"},
        {"1bar|0+8:mute:gate16?3/4", 0, "0~192/192~0", "1bar|0+8:drawn:0~192/192~0#gate16?3/4"},
        {"1bar|0+8:drawn:0~192/192~0#pump", 0, "0~0/192~192", "1bar|0+8:drawn:0~0/192~192#pump"},
        {"1bar|0+8:filter:hpup%40", 0, "0~0/192~192", "1bar|0+8:filterdrawn:0~0/192~192#hpup%40"},
        {"1bar|0+8:filterdrawn:0~9/192~9#notch", 0, "0~0/192~192",
         "1bar|0+8:filterdrawn:0~0/192~192#notch"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiModel::setDrawn(c.before, c.index, c.curve), c.after) << c.before;
}

TEST(UiModelEditing, LiftWritesASnippet)
{
    // Ticks 24 to 48 end inside the block, which covers 36 to 60. The block is taken whole, so the
    // snippet grows to three steps, and its start is counted from tick 24, giving 1+2. The mask 1
    // | 8 selects the first lane, so the mute is left out.
    EXPECT_EQ(UiModel::lift("1bar|3+2:repeat:1/16,3+2:mute:silent", 24, 48, 1 | 8),
              "3|1+2:repeat:1/16");
}

} // namespace
} // namespace kavel
