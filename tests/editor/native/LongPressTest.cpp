// A long press on touch input adds the block to the selection. The display's
// own events never come from touch here, so the touches are handed to the
// grid's window the way the framework hands them on from a touch screen.

#include "GridDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using kavel::Lane;
using native_test::GridRig;

class TouchGrid : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
        rig.load("1bar|0+2:repeat:1/16,4+2:reverse:normal");
        rig.grid->setVisible(true);
        rig.grid->addToDesktop(0);
        peer = rig.grid->getPeer();
        ASSERT_NE(peer, nullptr);
    }

    void TearDown() override
    {
        if (rig.grid->isOnDesktop()) rig.grid->removeFromDesktop();
    }

    void touch(juce::Point<float> at, bool down)
    {
        const auto mods = down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                               : juce::ModifierKeys();
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::touch, at, mods,
                               juce::MouseInputSource::defaultPressure, 0.0f,
                               juce::Time::currentTimeMillis(), {}, 0);
    }

    static void wait(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    GridRig rig;
    juce::ComponentPeer* peer = nullptr;
};

TEST_F(TouchGrid, LongPressAddsTheBlockToTheSelection)
{
    rig.grid->setSelection(0, 24, kavel::laneMaskTime);
    const auto at = rig.at(60, Lane::time);
    touch(at, true);
    wait(700);
    // Moving after the long press fired does not move the block.
    touch(at + juce::Point<float>(120.0f, 0.0f), true);
    touch(at + juce::Point<float>(120.0f, 0.0f), false);
    EXPECT_EQ(rig.grid->selectionStart(), 0);
    EXPECT_EQ(rig.grid->selectionEnd(), 72);
    EXPECT_EQ(rig.text(), "1bar|0+2:repeat:1/16,4+2:reverse:normal");
    EXPECT_FALSE(rig.processor->undoManager().canUndo());
}

TEST_F(TouchGrid, ATouchDragBeforeTheLongPressMovesTheBlock)
{
    const auto at = rig.at(60, Lane::time);
    touch(at, true);
    touch(at + juce::Point<float>(100.0f, 0.0f), true);
    wait(600);
    touch(at + juce::Point<float>(100.0f, 0.0f), false);
    EXPECT_EQ(rig.text(), "1bar|0+2:repeat:1/16,6+2:reverse:normal");
    EXPECT_EQ(rig.grid->selectionStart(), 72);
}

} // namespace
