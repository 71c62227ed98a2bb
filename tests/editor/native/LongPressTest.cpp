// A long press on touch input adds the block to the selection. The display
// never delivers touches here, so the grid is told that its presses are
// touches, and the events are handed to it directly.

#include "GridDriver.h"

#include <gtest/gtest.h>

namespace
{

using kavel::Lane;
using native_test::GridRig;
using native_test::leftButton;

class TouchedGrid : public PatternGrid
{
public:
    using PatternGrid::PatternGrid;

protected:
    bool isTouch(const juce::MouseEvent&) const override { return true; }
};

class LongPress : public testing::Test
{
protected:
    void SetUp() override
    {
        rig.grid = std::make_unique<TouchedGrid>(*rig.processor, rig.tool);
        rig.grid->setBounds(0, 0, 800, 200);
        rig.load("1bar|0+2:repeat:1/16,4+2:reverse:normal");
    }

    static void wait(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    GridRig rig;
};

TEST_F(LongPress, AddsTheBlockToTheSelectionAndIgnoresTheRestOfThePress)
{
    rig.grid->setSelection(0, 24, kavel::laneMaskTime);
    const auto at = rig.at(60, Lane::time);
    rig.press(at, leftButton());
    wait(700);
    rig.dragTo(rig.at(108, Lane::time), leftButton());
    rig.release(rig.at(108, Lane::time), leftButton());
    EXPECT_EQ(rig.grid->selectionStart(), 0);
    EXPECT_EQ(rig.grid->selectionEnd(), 72);
    EXPECT_EQ(rig.text(), "1bar|0+2:repeat:1/16,4+2:reverse:normal");
    EXPECT_FALSE(rig.processor->undoManager().canUndo());
}

TEST_F(LongPress, WithoutASelectionSelectsTheBlockAlone)
{
    rig.press(rig.at(60, Lane::time), leftButton());
    wait(700);
    rig.release(rig.at(60, Lane::time), leftButton());
    EXPECT_EQ(rig.grid->selectionStart(), 48);
    EXPECT_EQ(rig.grid->selectionEnd(), 72);
}

TEST_F(LongPress, ADragBeforeItFiresMovesTheBlock)
{
    rig.press(rig.at(60, Lane::time), leftButton());
    rig.dragTo(rig.at(84, Lane::time), leftButton()); // 100 pixels: past the 8-pixel slack
    wait(700);
    rig.release(rig.at(84, Lane::time), leftButton());
    EXPECT_EQ(rig.text(), "1bar|0+2:repeat:1/16,6+2:reverse:normal");
    EXPECT_EQ(rig.grid->selectionStart(), 72);
}

} // namespace
