// The tool follows selected blocks only into its own modes, and picking a
// variant never hands one block's curve to the others.

#include "editor/native/PaintTool.h"

#include <gtest/gtest.h>

namespace
{

using kavel::Mode;

TEST(PaintTool, StartsOnRepeatWithEachModesDefault)
{
    const PaintTool tool;
    EXPECT_EQ(tool.mode, Mode::repeat);
    for (int m = 0; m < kavel::numModes; ++m)
        EXPECT_EQ(tool.variants[std::size_t(m)], kavel::defaultVariant(Mode(m)));
    // A custom block holds a curve rather than a listed variant, so the tool answers -1 for that
    // mode.
    EXPECT_EQ(tool.variantFor(Mode::custom), -1);
    EXPECT_EQ(tool.variantFor(Mode::mute), kavel::defaultVariant(Mode::mute));
}

TEST(PaintTool, FollowsOnlyToolModes)
{
    // The half block comes first in the parsed pattern. The filter block is looked up by its mode
    // below, so the test does not depend on where parsing puts it.
    const auto pattern =
        *kavel::Pattern::fromText("1bar|0+2:half:tape,2+2:filter:lpdown,0+4:mute:pump");
    PaintTool tool;
    EXPECT_TRUE(followBlock(tool, pattern.blocks[0]));
    EXPECT_EQ(tool.mode, Mode::half);
    for (int i = 1; i < pattern.blockCount; ++i)
        if (pattern.blocks[std::size_t(i)].mode == Mode::filter)
        {
            // A refused block must leave the tool as the half block set it, not just return false.
            EXPECT_FALSE(followBlock(tool, pattern.blocks[std::size_t(i)]));
            EXPECT_EQ(tool.mode, Mode::half);
        }
    kavel::Block custom;
    custom.mode = Mode::custom;
    EXPECT_FALSE(followBlock(tool, custom));
    custom.mode = Mode::drawn;
    EXPECT_FALSE(followBlock(tool, custom));
    EXPECT_EQ(tool.mode, Mode::half);
}

TEST(PaintTool, VariantsGoToBlocksOfTheModeButNeverToCurves)
{
    auto pattern =
        *kavel::Pattern::fromText("1bar|0+2:repeat:1/16,2+2:repeat:1/8,4+2:reverse:normal");
    // The indices include the reverse block on purpose: a repeat variant must pass over it,
    // although it is selected.
    const std::vector<int> all{0, 1, 2};
    ASSERT_TRUE(
        applyVariant(pattern, all, Mode::repeat, *kavel::variantFromId(Mode::repeat, "1/32")));
    EXPECT_EQ(pattern.toText(), "1bar|0+2:repeat:1/32,2+2:repeat:1/32,4+2:reverse:normal");

    kavel::Pattern curves;
    // One curve rises from 0 to 96 and the other falls from 96 to 0, so copying either onto the
    // other block would change the pattern's text.
    kavel::Curve a, b;
    a.points[a.count++] = {0, 0, 0};
    a.points[a.count++] = {192, 96, 0};
    b.points[b.count++] = {0, 96, 0};
    b.points[b.count++] = {192, 0, 0};
    curves.paintCurve(0, 24, Mode::custom, a);
    curves.paintCurve(24, 48, Mode::custom, b);
    const std::string before = curves.toText();
    // False reports that nothing was applied, and the text comparison proves it.
    EXPECT_FALSE(applyVariant(curves, {0, 1}, Mode::custom, 0));
    EXPECT_EQ(curves.toText(), before);
}

} // namespace
