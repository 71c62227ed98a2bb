// Gestures on the pattern grid, from press to release, against a real
// processor: the pattern left in the slot, the selection, and whether one undo
// step brings the start back.

#include "GridDriver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <vector>

namespace
{

using kavel::Lane;
using kavel::Mode;
using native_test::GridRig;
using native_test::leftButton;
using native_test::rightButton;

// A mouse position in pattern units. The grid is 800 pixels wide for 192 ticks, so one tick is
// about 4.2 pixels and a 12-tick step is 50. Fractions matter: 71.5 lies just inside a block's end
// at 72, and a move from 12 to 12.05 is about a fifth of a pixel.
struct Pointer
{
    double tick;
    Lane lane;
};

// A tick range whose end is exclusive, with a mask of lanes. Steps 2 and 3 are 24 to 48.
struct Selection
{
    int start, end;
    std::uint8_t lanes;
};

// One row of the table: the pattern and tool before the gesture, the mouse path, and the pattern
// and selection it must leave.
struct GestureCase
{
    // Also becomes the test's name, so two rows must still differ once punctuation and spaces have
    // turned into underscores.
    const char* name;
    // Positions in the text count steps, or ticks with a `t`: `4+2` covers ticks 48 to 72, while
    // `5t+2` starts at tick 5 and ends two steps later at 29.
    const char* start;
    // `Mode::normal` makes the tool an eraser in these rows. Other modes paint on empty space and
    // move or resize a block that is hit.
    Mode tool;
    std::optional<Selection> selectedBefore; // given with setSelection before the press
    Pointer press;
    // Points passed between press and release. Empty means a plain click.
    std::vector<Pointer> drags;
    Pointer release;
    bool shift;
    bool right;
    // Compared as text, so it must list the blocks in the order the pattern writes them. Where it
    // equals the start, the row also expects no undo step.
    const char* expected;
    Selection selection;
};

// The values the grid reports when nothing is selected, so rows can compare it like any other
// selection.
constexpr Selection none{-1, -1, 0};
constexpr std::uint8_t T = kavel::laneMaskTime;
constexpr std::uint8_t V = kavel::laneMaskVolume;

// Lanes: time (0, 20, 800, 114), volume (0, 140, 800, 60); a step is 50 pixels.
// clang-format off
const GestureCase gestureCases[] = {
    {"click on an empty step paints that step", "1bar|", Mode::repeat, {},
     {30, Lane::time}, {}, {30, Lane::time}, false, false,
     "1bar|2+1:repeat:1/16", {24, 36, T}},
    {"painting to the right", "1bar|", Mode::repeat, {},
     {30, Lane::time}, {{40, Lane::time}, {54, Lane::time}}, {54, Lane::time}, false, false,
     "1bar|2+3:repeat:1/16", {24, 60, T}},
    {"painting to the left ends at the anchor step's end", "1bar|", Mode::reverse, {},
     {54, Lane::time}, {{18, Lane::time}}, {18, Lane::time}, false, false,
     "1bar|1+4:reverse:normal", {12, 60, T}},
    {"Shift still paints whole steps", "1bar|", Mode::repeat, {},
     {30, Lane::time}, {{41, Lane::time}}, {41, Lane::time}, true, false,
     "1bar|2+2:repeat:1/16", {24, 48, T}},
    {"a time tool in the volume lane paints a mute block", "1bar|", Mode::half, {},
     {30, Lane::volume}, {{40, Lane::volume}}, {40, Lane::volume}, false, false,
     "1bar|2+2:mute:silent", {24, 48, V}},
    {"a paint over a filter block leaves it", "1bar|0+4:filter:lpdown", Mode::repeat, {},
     {12, Lane::time}, {}, {12, Lane::time}, false, false,
     "1bar|0+4:filter:lpdown,1+1:repeat:1/16", {12, 24, T}},
    {"a move on the steps keeps chance and refresh",
     "1bar|0+2:repeat:1/16-r1/4?50,0+4:mute:pump", Mode::repeat, {},
     {12, Lane::time}, {{30, Lane::time}, {48, Lane::time}}, {48, Lane::time}, false, false,
     "1bar|0+4:mute:pump,3+2:repeat:1/16-r1/4?50", {36, 60, T}},
    {"a move off the steps keeps speed and pitch", "1bar|0+2:half:1.5-k", Mode::repeat, {},
     {12, Lane::time}, {{17, Lane::time}}, {17, Lane::time}, true, false,
     "1bar|5t+2:half:1.5-k", {5, 29, T}},
    {"a moved volume block keeps its pass list", "1bar|0+2:mute:gate16?1+3/4", Mode::repeat, {},
     {12, Lane::volume}, {{60, Lane::volume}}, {60, Lane::volume}, false, false,
     "1bar|4+2:mute:gate16?1+3/4", {48, 72, V}},
    {"a click with sub-pixel jitter is no move", "1bar|0+2:repeat:1/16?50", Mode::repeat, {},
     {12, Lane::time}, {{12.05, Lane::time}}, {12.05, Lane::time}, true, false,
     "1bar|0+2:repeat:1/16?50", {0, 24, T}},
    {"a block dragged past the end stops at tick 192", "1bar|0+2:repeat:1/16", Mode::repeat, {},
     {12, Lane::time}, {{190, Lane::time}}, {191, Lane::time}, false, false,
     "1bar|14+2:repeat:1/16", {168, 192, T}},
    {"an end dragged past the start leaves one tick", "1bar|4+2:repeat:1/16", Mode::repeat, {},
     {71.5, Lane::time}, {{10, Lane::time}}, {10, Lane::time}, true, false,
     "1bar|4+1t:repeat:1/16", {48, 49, T}},
    {"a start dragged past the end leaves one tick", "1bar|4+2:repeat:1/16", Mode::repeat, {},
     {48.5, Lane::time}, {{150, Lane::time}}, {150, Lane::time}, false, false,
     "1bar|71t+1t:repeat:1/16", {71, 72, T}},
    {"an end dragged past the pattern stops at tick 192", "1bar|4+2:repeat:1/16?50", Mode::repeat, {},
     {71.5, Lane::time}, {{200, Lane::time}}, {200, Lane::time}, false, false,
     "1bar|4+12:repeat:1/16?50", {48, 192, T}},
    {"a right-click deletes the block under it", "1bar|0+2:repeat:1/16,0+4:mute:pump", Mode::repeat, {{0, 24, T}},
     {12, Lane::time}, {}, {12, Lane::time}, false, true,
     "1bar|0+4:mute:pump", none},
    {"a right-click on empty space changes nothing", "1bar|0+2:repeat:1/16", Mode::repeat, {{0, 24, T}},
     {100, Lane::time}, {}, {100, Lane::time}, false, true,
     "1bar|0+2:repeat:1/16", {0, 24, T}},
    {"the eraser clears the time lane only", "1bar|0+4:repeat:1/16,0+4:mute:pump", Mode::normal, {},
     {2, Lane::time}, {{30, Lane::time}}, {30, Lane::time}, false, false,
     "1bar|0+4:mute:pump,3+1:repeat:1/16", none},
    {"the eraser clears the volume lane only", "1bar|0+4:repeat:1/16,0+4:mute:pump", Mode::normal, {},
     {2, Lane::volume}, {}, {2, Lane::volume}, false, false,
     "1bar|0+4:repeat:1/16,1+3:mute:pump", none},
    {"Shift-click grows the selection", "1bar|0+2:repeat:1/16,4+2:reverse:normal,0+2:mute:pump",
     Mode::repeat, {{0, 24, T}},
     {60, Lane::time}, {}, {60, Lane::time}, true, false,
     "1bar|0+2:repeat:1/16,0+2:mute:pump,4+2:reverse:normal", {0, 72, T}},
    {"Shift-click with no selection selects the block alone", "1bar|4+2:reverse:normal", Mode::repeat, {},
     {60, Lane::time}, {}, {60, Lane::time}, true, false,
     "1bar|4+2:reverse:normal", {48, 72, T}},
    {"a group move carries every selected block", "1bar|0+2:repeat:1/16?50,4+2:half:1.5-k,0+2:mute:pump",
     Mode::repeat, {{0, 72, T}},
     {12, Lane::time}, {{36, Lane::time}}, {36, Lane::time}, false, false,
     "1bar|0+2:mute:pump,2+2:repeat:1/16?50,6+2:half:1.5-k", {24, 96, T}},
    {"a group move stops with its end at tick 192", "1bar|0+2:repeat:1/16,4+2:reverse:normal",
     Mode::repeat, {{0, 72, T}},
     {12, Lane::time}, {{190, Lane::time}}, {190, Lane::time}, false, false,
     "1bar|10+2:repeat:1/16,14+2:reverse:normal", {120, 192, T}},
    {"a click inside a group selects that block", "1bar|0+2:repeat:1/16,4+2:reverse:normal",
     Mode::repeat, {{0, 72, T}},
     {60, Lane::time}, {}, {60, Lane::time}, false, false,
     "1bar|0+2:repeat:1/16,4+2:reverse:normal", {48, 72, T}},
};
// clang-format on

class GridGesture : public testing::TestWithParam<GestureCase>
{
};

// Runs one table row through press, drags and release, then checks the grid's state and the undo
// history. A gesture that changes the pattern must be exactly one undo step, however many drag
// events it had.
TEST_P(GridGesture, LeavesPatternSelectionAndOneUndoStep)
{
    const GestureCase& c = GetParam();
    GridRig rig;
    rig.load(c.start);
    // Read back after loading rather than taken from the row, because the pattern may write its
    // blocks in another order: a mute block listed last but starting at 0 comes before a reverse
    // block at step 4.
    const std::string start = rig.text();
    rig.tool.mode = c.tool;
    // Set before the press, since what a press does depends on whether the block under it is
    // already part of the selection.
    if (c.selectedBefore)
        rig.grid->setSelection(c.selectedBefore->start, c.selectedBefore->end,
                               c.selectedBefore->lanes);

    // The right button takes no Shift, so `shift` has no effect in a row that sets `right`.
    const auto mods = c.right ? rightButton() : leftButton(c.shift);
    rig.press(rig.at(c.press.tick, c.press.lane), mods);
    for (const Pointer& p : c.drags)
        rig.dragTo(rig.at(p.tick, p.lane), mods);
    // The release has its own point, which can differ from the last drag: one row drags to tick
    // 190 and lets go at 191.
    rig.release(rig.at(c.release.tick, c.release.lane), mods);

    EXPECT_EQ(rig.grid->gesture(), PatternGrid::Drag::none);
    EXPECT_EQ(rig.text(), c.expected);
    EXPECT_EQ(rig.grid->selectionStart(), c.selection.start);
    EXPECT_EQ(rig.grid->selectionEnd(), c.selection.end);
    EXPECT_EQ(rig.grid->selectionLanes(), c.selection.lanes);

    auto& undo = rig.processor->undoManager();
    // Clicks that only select, and right-clicks on empty space, end here: they must not leave an
    // undo step that would restore nothing.
    if (start == c.expected)
    {
        EXPECT_FALSE(undo.canUndo()) << "an unchanged pattern left an undo step";
        return;
    }
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(rig.text(), start);
    // With the one step undone the history must be empty, which also shows that loading the start
    // pattern added no step of its own.
    EXPECT_FALSE(undo.canUndo()) << "the gesture took more than one undo step";
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "Shift-click
// grows the selection" becomes `Shift_click_grows_the_selection`.
INSTANTIATE_TEST_SUITE_P(Table, GridGesture, testing::ValuesIn(gestureCases),
                         [](const testing::TestParamInfo<GestureCase>& tested)
                         {
                             std::string name;
                             // The cast in the loop matters: `isalnum` is undefined for a negative
                             // char.
                             for (const char* p = tested.param.name; *p != 0; ++p)
                                 name += std::isalnum((unsigned char)*p) ? *p : '_';
                             return name;
                         });

// Two slots hold different patterns, so a drag that carried on after the switch would show up as a
// change in one of them.
TEST(GridGestureInterrupted, SlotChangeDuringADragCommitsNothing)
{
    GridRig rig;
    rig.load("1bar|0+2:repeat:1/16", 0);
    rig.load("1bar|8+2:reverse:normal", 1);
    rig.press(rig.at(12, Lane::time), leftButton());
    rig.dragTo(rig.at(60, Lane::time), leftButton());
    // Makes sure a move is really under way, as the checks after the slot change would otherwise
    // pass without testing anything. The drag so far is 48 ticks, four steps.
    ASSERT_EQ(rig.grid->gesture(), PatternGrid::Drag::move);

    rig.grid->setSlot(1);
    EXPECT_EQ(rig.grid->gesture(), PatternGrid::Drag::none);
    EXPECT_EQ(rig.grid->selectionStart(), -1);
    // The mouse button is still down for the user, so drag and release events keep arriving after
    // the gesture has ended. They must not restart it.
    rig.dragTo(rig.at(100, Lane::time), leftButton());
    rig.release(rig.at(100, Lane::time), leftButton());

    EXPECT_EQ(rig.text(0), "1bar|0+2:repeat:1/16");
    EXPECT_EQ(rig.text(1), "1bar|8+2:reverse:normal");
    EXPECT_FALSE(rig.processor->undoManager().canUndo());
}

// The second press comes without a release of the first, and at y 5, above the time lane that
// starts at y 20. It must end the paint, and the block painted so far must not reach the pattern.
TEST(GridGestureInterrupted, PressOnTheRulerEndsAGesture)
{
    GridRig rig;
    rig.load("1bar|");
    rig.press(rig.at(30, Lane::time), leftButton());
    ASSERT_EQ(rig.grid->gesture(), PatternGrid::Drag::paint);
    rig.press({100.0f, 5.0f}, leftButton());
    EXPECT_EQ(rig.grid->gesture(), PatternGrid::Drag::none);
    rig.release({100.0f, 5.0f}, leftButton());
    EXPECT_EQ(rig.text(), "1bar|");
}

TEST(GridSelection, DeleteSelectedErasesEachBlockFromItsOwnLane)
{
    GridRig rig;
    rig.load("1bar|0+2:repeat:1/16,2+2:reverse:normal,0+6:mute:pump");
    // The mute block covers the same ticks as both time blocks, but the mask leaves its lane out,
    // so it must survive the delete.
    rig.grid->setSelection(0, 48, kavel::laneMaskTime);
    ASSERT_EQ(rig.grid->getSelectedBlocks().size(), 2u);
    rig.grid->deleteSelected();
    EXPECT_EQ(rig.text(), "1bar|0+6:mute:pump");
    EXPECT_EQ(rig.grid->selectionStart(), -1);
    // One undo brings back both blocks. The text differs from the one loaded only in order,
    // because the mute block starts at 0 and is written before the reverse block at step 2.
    ASSERT_TRUE(rig.processor->undoManager().undo());
    EXPECT_EQ(rig.text(), "1bar|0+2:repeat:1/16,0+6:mute:pump,2+2:reverse:normal");
}

TEST(GridSelection, NormalisesToTheBlocksFound)
{
    GridRig rig;
    rig.load("1bar|2+2:repeat:1/16,5+3:reverse:normal");
    int changes = 0;
    rig.grid->onSelectionChanged = [&] { ++changes; };
    // The range grows and shrinks to whole blocks. Tick 0 moves in to 24, where the first block
    // starts, and 70 lies inside the block from 60 to 96, so the end moves out to 96. The mask
    // drops the volume lane, which has no block.
    rig.grid->setSelection(0, 70, kavel::laneMaskAll);
    EXPECT_EQ(rig.grid->selectionStart(), 24);
    EXPECT_EQ(rig.grid->selectionEnd(), 96);
    EXPECT_EQ(rig.grid->selectionLanes(), kavel::laneMaskTime);
    // Exactly what is already selected, so the callback must stay silent.
    rig.grid->setSelection(24, 96, kavel::laneMaskTime);
    EXPECT_EQ(changes, 1) << "an unchanged selection still reported a change";
    // No block starts at tick 100, so the selection is cleared, and that counts as the second
    // change.
    rig.grid->setSelectedStart(100, std::nullopt);
    EXPECT_EQ(rig.grid->selectionStart(), -1);
    EXPECT_EQ(changes, 2);
}

TEST(GridHitTest, EdgesBodiesAndTheFilterLane)
{
    GridRig rig;
    rig.load("1bar|4+2:repeat:1/16,0+4:filter:lpdown,0+2:mute:pump");
    int block = -1;
    using Hit = PatternGrid::Hit;
    // The block runs from tick 48 to 72. One tick inside either end, about 4 pixels, still counts
    // as the edge, and the middle counts as the body.
    EXPECT_EQ(rig.grid->hitAt(rig.at(49, Lane::time), block), Hit::startEdge);
    EXPECT_EQ(rig.grid->hitAt(rig.at(60, Lane::time), block), Hit::body);
    EXPECT_EQ(rig.grid->hitAt(rig.at(71, Lane::time), block), Hit::endEdge);
    // Tick 20 is inside the filter block, which covers 0 to 48 but does not answer the mouse.
    EXPECT_EQ(rig.grid->hitAt(rig.at(20, Lane::time), block), Hit::nothing)
        << "a filter block was hit";
    // A miss leaves the index at -1, even after the three hits before it, so a caller cannot act
    // on an old block.
    EXPECT_EQ(block, -1);
    EXPECT_EQ(rig.grid->hitAt(rig.at(12, Lane::volume), block), Hit::body);
    // Height 10 is in the ruler, above both lanes.
    EXPECT_EQ(rig.grid->hitAt({400.0f, 10.0f}, block), Hit::nothing);
}

TEST(GridLayout, ShortComponentsGiveTheVolumeLaneItsHeightFirst)
{
    GridRig rig;
    // The ruler keeps its 20 pixels and the volume lane takes the remaining 50, less than its
    // usual 60, so the time lane gets none.
    rig.grid->setSize(800, 70);
    EXPECT_EQ(rig.grid->laneArea(Lane::volume), juce::Rectangle<int>(0, 20, 800, 50));
    EXPECT_EQ(rig.grid->laneArea(Lane::time).getHeight(), 0);
    // With only the ruler's height left, both lanes become empty at its lower edge instead of
    // getting a negative height.
    rig.grid->setSize(800, 20);
    EXPECT_EQ(rig.grid->laneArea(Lane::volume), juce::Rectangle<int>(0, 20, 800, 0));
    EXPECT_EQ(rig.grid->laneArea(Lane::time), juce::Rectangle<int>(0, 20, 800, 0));
}

} // namespace
