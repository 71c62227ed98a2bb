/*
 * Turns mouse and touch input on the grid into edits of one pattern slot and keeps the block
 * selection. A press takes a snapshot of the pattern and picks a gesture; each movement rebuilds a
 * preview from that snapshot, and the release stores the preview in the processor. While a gesture
 * is active, lookups and hit tests read the preview, otherwise the stored slot. The selection is a
 * tick range plus a set of lanes, not a list of blocks, so it is matched against the shown pattern
 * each time. A long press on a touch screen replaces the gesture with a growing selection.
 */
#include "editor/native/PatternGrid.h"

#include "plugin/KavelProcessor.h"
#include "ui/model/Snippet.h"

#include <algorithm>
#include <cmath>

using kavel::Lane;
using kavel::Mode;

namespace
{

constexpr int rulerHeight = 20;
constexpr int laneGap = 6;
constexpr int longPressMs = 450;

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, and drags snap alike in both
// directions.
int roundHalfAway(double v)
{
    return int(std::lround(v));
}

} // namespace

PatternGrid::PatternGrid(KavelProcessor& p, const PaintTool& t) : processor(p), tool(t)
{
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

PatternGrid::~PatternGrid()
{
    // The long-press timer may still be running, and it must not call into a destroyed grid.
    stopTimer();
}

const kavel::Pattern& PatternGrid::slotPattern() const
{
    return processor.bank()[std::clamp(slot, 0, kavel::PatternBank::numSlots - 1)];
}

const kavel::Pattern& PatternGrid::shownPattern() const
{
    // Ending a gesture switches this back to the stored pattern, so the order of endGesture and
    // any lookup matters.
    return drag != Drag::none ? preview : slotPattern();
}

void PatternGrid::setSlot(int newSlot)
{
    newSlot = std::clamp(newSlot, 0, kavel::PatternBank::numSlots - 1);
    if (newSlot == slot) return;
    cancelLongPress();
    longPressFired = false;
    // A gesture in progress is dropped, not stored. It has to end before the slot changes, or its
    // preview would stay on show for the new slot.
    endGesture();
    slot = newSlot;
    setSelection(-1, -1, 0);
    repaint();
}

juce::Rectangle<int> PatternGrid::laneArea(Lane lane) const
{
    const int w = getWidth();
    const int b = getHeight() - rulerHeight;
    // The volume lane gets up to 60 pixels at the bottom, and the time lane gets what is left
    // above the gap. At a height of 200 the time lane covers 20 to 134 and the volume lane 140 to
    // 200. At a height of 70 the volume lane takes all 50 and the time lane shrinks to nothing.
    const int v = b > 0 ? std::min(b, 60) : 0;
    if (lane == Lane::volume)
        return b > 0 ? juce::Rectangle<int>(0, rulerHeight + b - v, w, v)
                     : juce::Rectangle<int>(0, rulerHeight, w, 0);
    return {0, rulerHeight, w, std::max(b - v - laneGap, 0)};
}

float PatternGrid::xOfTick(double tick) const
{
    const auto lane = laneArea(Lane::time);
    return float(tick / kavel::stepTicks * (lane.getWidth() / double(kavel::patternSteps)) +
                 lane.getX());
}

// The inverse of xOfTick. The result is not limited to the pattern, so callers clamp it; a grid
// without width gives 0 instead of dividing by zero.
double PatternGrid::tickAt(float x) const
{
    const auto lane = laneArea(Lane::time);
    const double stepWidth = lane.getWidth() / double(kavel::patternSteps);
    if (stepWidth <= 0.0) return 0.0;
    return (double(x) - lane.getX()) / stepWidth * kavel::stepTicks;
}

Lane PatternGrid::pressedLane(float y) const
{
    // The 6-pixel gap is split in the middle, so a press there goes to the nearer lane.
    return y >= float(laneArea(Lane::volume).getY() - 3) ? Lane::volume : Lane::time;
}

PatternGrid::Hit PatternGrid::hitAt(juce::Point<float> point, int& block) const
{
    block = -1;
    const int tick = std::clamp(int(std::floor(tickAt(point.x))), 0, kavel::patternTicks - 1);
    const Lane lane = pressedLane(point.y);
    if (!laneArea(lane).toFloat().contains(point)) return Hit::nothing;
    const kavel::Pattern& pattern = shownPattern();
    const int index = pattern.blockAt(tick, lane);
    if (index < 0) return Hit::nothing;
    block = index;
    const kavel::Block& b = pattern.blocks[std::size_t(index)];
    const float x0 = xOfTick(b.start), x1 = xOfTick(b.end());
    // Each edge zone is at most 7 pixels and at most a third of the block, so a narrow block can
    // still be grabbed in the middle. A 12-pixel block has zones of 4 pixels, a 60-pixel block
    // zones of 7.
    const float zone = std::min((x1 - x0) / 3.0f, 7.0f);
    if (point.x < x0 + zone) return Hit::startEdge;
    if (point.x > x1 - zone) return Hit::endEdge;
    return Hit::body;
}

// Shrinks or grows the wanted range to the blocks that start inside it. With blocks at 0 to 4 and
// 4 to 12, asking for 0 to 6 selects 0 to 12. If no block matches, the selection is cleared, so a
// stored range always had at least one block when it was set.
void PatternGrid::setSelection(int start, int end, std::uint8_t lanes)
{
    int foundStart = -1, foundEnd = -1;
    std::uint8_t foundLanes = 0;
    if (start >= 0)
    {
        const kavel::Pattern& pattern = shownPattern();
        for (int i = 0; i < pattern.blockCount; ++i)
        {
            const kavel::Block& b = pattern.blocks[std::size_t(i)];
            if ((lanes & kavel::laneBit(b.lane())) == 0 || b.start < start || b.start >= end)
                continue;
            if (foundStart < 0) foundStart = b.start;
            foundEnd = std::max(foundEnd, b.end());
            foundLanes = std::uint8_t(foundLanes | kavel::laneBit(b.lane()));
        }
    }
    if (foundStart < 0) foundEnd = -1;
    // An unchanged selection causes no repaint and no callback.
    if (foundStart == selStart && foundEnd == selEnd && foundLanes == selLanes) return;
    selStart = foundStart;
    selEnd = foundEnd;
    selLanes = foundLanes;
    repaint();
    if (onSelectionChanged) onSelectionChanged();
}

void PatternGrid::setSelectedStart(int tick, std::optional<Lane> lane)
{
    if (tick >= 0 && tick < kavel::patternTicks)
    {
        const kavel::Pattern& pattern = shownPattern();
        int index = -1;
        // A filter block can't be selected here. Without a given lane the time lane is tried
        // first, then the volume lane.
        if (lane)
            index = *lane == Lane::filter ? -1 : pattern.blockAt(tick, *lane);
        else
        {
            index = pattern.blockAt(tick, Lane::time);
            if (index < 0) index = pattern.blockAt(tick, Lane::volume);
        }
        if (index >= 0)
        {
            const kavel::Block& b = pattern.blocks[std::size_t(index)];
            setSelection(b.start, b.end(), kavel::laneBit(b.lane()));
            return;
        }
    }
    setSelection(-1, -1, 0);
}

bool PatternGrid::inSelection(const kavel::Block& b) const
{
    // Only the start of a block decides, so a block that begins earlier and reaches into the range
    // is not selected.
    return selStart >= 0 && b.start >= selStart && b.start < selEnd &&
           (selLanes & kavel::laneBit(b.lane())) != 0;
}

std::vector<int> PatternGrid::getSelectedBlocks() const
{
    std::vector<int> found;
    const kavel::Pattern& pattern = shownPattern();
    for (int i = 0; i < pattern.blockCount; ++i)
        if (inSelection(pattern.blocks[std::size_t(i)])) found.push_back(i);
    return found;
}

void PatternGrid::deleteSelected()
{
    if (selStart < 0) return;
    kavel::Pattern copy = slotPattern();
    std::vector<kavel::Block> doomed;
    // The blocks are copied out first because erasing changes the array that this loop walks.
    for (int i = 0; i < copy.blockCount; ++i)
        if (inSelection(copy.blocks[std::size_t(i)])) doomed.push_back(copy.blocks[std::size_t(i)]);
    for (const kavel::Block& b : doomed)
        copy.erase(b.start, b.end(), kavel::laneBit(b.lane()));
    processor.setPattern(slot, copy, true);
    setSelection(-1, -1, 0);
}

// Leaves longPressFired alone, because mouseUp calls this first and reads that flag afterwards.
void PatternGrid::cancelLongPress()
{
    longPressArmed = false;
    longPressBlock = -1;
    stopTimer();
}

// Keeps the snapshot and the preview, which mouseUp and timerCallback still use after this call.
void PatternGrid::endGesture()
{
    drag = Drag::none;
    dragApplied = false;
    pressedBlock = -1;
}

void PatternGrid::mouseDown(const juce::MouseEvent& e)
{
    cancelLongPress();
    longPressFired = false;
    const juce::Point<float> pos = e.position;
    if (pos.y < float(laneArea(Lane::time).getY()))
    {
        endGesture();
        repaint();
        return;
    }

    endGesture();
    // The press may change the selection below, so the old one is kept for a long press to grow
    // from.
    pressSelStart = selStart;
    pressSelEnd = selEnd;
    pressSelLanes = selLanes;
    // Every preview starts again from this snapshot, so moving back and forth never adds up edits.
    before = slotPattern();
    preview = before;
    extendSelection = false;
    int index = -1;
    const Hit hit = hitAt(pos, index);
    const double t = std::clamp(tickAt(pos.x), 0.0, double(kavel::patternTicks));

    // A right click erases the block under the pointer at once. No drag is set, so the movements
    // and the release that follow do nothing.
    if (e.mods.isPopupMenu())
    {
        if (index >= 0)
        {
            const kavel::Block b = before.blocks[std::size_t(index)];
            kavel::Pattern copy = before;
            copy.erase(b.start, b.end(), kavel::laneBit(b.lane()));
            processor.setPattern(slot, copy, true);
            setSelection(-1, -1, 0);
        }
        return;
    }

    // The eraser skips this branch, so pressing on a block with it erases instead of moving the
    // block.
    if (index >= 0 && tool.mode != Mode::normal)
    {
        const kavel::Block& b = before.blocks[std::size_t(index)];
        extendSelection = e.mods.isShiftDown() && selStart >= 0;
        pressedBlock = index;
        if (isTouch(e))
        {
            longPressArmed = true;
            longPressBlock = index;
            startTimer(longPressMs);
        }
        // Pressing one of several selected blocks moves them all. The group's range is copied so
        // that it stays fixed during the drag.
        if (inSelection(b) && getSelectedBlocks().size() > 1)
        {
            drag = Drag::moveGroup;
            groupStart = selStart;
            groupEnd = selEnd;
            groupLanes = selLanes;
            // The distance from the group's start to the pointer, subtracted again on each move so
            // that the group doesn't jump to the pointer.
            grabTicks = t - selStart;
            return;
        }
        // With Shift the selection stays as it is until the release shows whether this was a click
        // or a drag.
        if (!extendSelection) setSelectedStart(b.start, b.lane());
        if (hit == Hit::startEdge)
            drag = Drag::resizeStart;
        else if (hit == Hit::endEdge)
            drag = Drag::resizeEnd;
        else
        {
            drag = Drag::move;
            grabTicks = t - b.start;
        }
        return;
    }

    drag = Drag::paint;
    // At the right border t equals the pattern's length, which would be one step too far, so the
    // step is limited to the last one.
    anchorTick = std::clamp(int(std::floor(t / kavel::stepTicks)), 0, kavel::patternSteps - 1) *
                 kavel::stepTicks;
    const Lane pressed = pressedLane(pos.y);
    // In the volume lane any mode but the eraser paints mute. Elsewhere a mode paints in its own
    // lane, and the eraser works in the lane that was pressed.
    if (pressed == Lane::volume && tool.mode != Mode::normal)
    {
        paintMode = Mode::mute;
        paintLane = Lane::volume;
    }
    else
    {
        paintMode = tool.mode;
        paintLane = tool.mode == Mode::normal ? pressed : kavel::laneOf(tool.mode);
    }
    // One step is previewed at once, so a click without movement paints or erases a single step.
    updatePreview(t, false);
    setSelection(-1, -1, 0);
}

void PatternGrid::mouseDrag(const juce::MouseEvent& e)
{
    // After a long press the rest of this touch does nothing until the finger lifts.
    if (longPressFired) return;
    if (longPressArmed && juce::roundToInt(e.getDistanceFromDragStart()) > 8) cancelLongPress();
    if (drag == Drag::none) return;
    if (drag != Drag::paint && !dragApplied)
    {
        const float dx = e.position.x - e.mouseDownPosition.x;
        const float dy = e.position.y - e.mouseDownPosition.y;
        const int distance = juce::roundToInt(std::sqrt(dx * dx + dy * dy));
        if (!e.mouseWasDraggedSinceMouseDown() || distance < 1) return;
        // From here on the release stores the result; until then it counts as a click. A click
        // meant to extend the selection turns into a drag of the pressed block alone.
        dragApplied = true;
        extendSelection = false;
        if (drag != Drag::moveGroup && pressedBlock >= 0)
        {
            const kavel::Block& b = before.blocks[std::size_t(pressedBlock)];
            setSelectedStart(b.start, b.lane());
        }
    }
    updatePreview(std::clamp(tickAt(e.position.x), 0.0, double(kavel::patternTicks)),
                  e.mods.isShiftDown());
}

void PatternGrid::mouseUp(const juce::MouseEvent& e)
{
    cancelLongPress();
    if (longPressFired)
    {
        longPressFired = false;
        return;
    }
    if (drag == Drag::none) return;

    if (drag == Drag::paint || dragApplied)
    {
        updatePreview(std::clamp(tickAt(e.position.x), 0.0, double(kavel::patternTicks)),
                      drag != Drag::paint && e.mods.isShiftDown());
        const kavel::Pattern result = preview;
        // The gesture ends before the selection is set, and the pattern is stored in between,
        // because setSelection searches the shown pattern and has to find the new blocks there.
        endGesture();
        processor.setPattern(slot, result, true);
        setSelection(newStart, newEnd, newLanes);
    }
    else
    {
        // Copied because endGesture clears both.
        const Drag was = drag;
        const int index = pressedBlock;
        endGesture();
        if (index >= 0 && index < before.blockCount)
        {
            const kavel::Block b = before.blocks[std::size_t(index)];
            // A Shift click grows the selection, and a click inside a group narrows it to the one
            // block. A plain click needs nothing more, since the press already selected the block.
            if (extendSelection)
                growSelectionWith(b);
            else if (was == Drag::moveGroup)
                setSelectedStart(b.start, b.lane());
        }
    }
    extendSelection = false;
    repaint();
}

void PatternGrid::growSelectionWith(const kavel::Block& b)
{
    if (selStart < 0)
    {
        setSelectedStart(b.start, b.lane());
        return;
    }
    // The result is one continuous range over all lanes involved, so blocks lying between join in
    // too. Adding a volume block at 8 to 12 to a time selection of 0 to 4 selects what starts from
    // 0 to 12 in both lanes.
    setSelection(std::min(selStart, int(b.start)), std::max(selEnd, b.end()),
                 std::uint8_t(selLanes | kavel::laneBit(b.lane())));
}

void PatternGrid::timerCallback()
{
    // Framework timers repeat until they are stopped, and a long press must fire only once.
    stopTimer();
    if (!longPressArmed) return;
    const int index = longPressBlock;
    longPressArmed = false;
    if (index < 0 || index >= before.blockCount) return;
    const kavel::Block b = before.blocks[std::size_t(index)];
    // Ends the move or resize that the press began, so that lifting the finger doesn't store
    // anything.
    endGesture();
    longPressFired = true;
    if (pressSelStart < 0)
        setSelectedStart(b.start, b.lane());
    else
    {
        // Grows the selection as it stood before the press.
        selStart = pressSelStart;
        selEnd = pressSelEnd;
        selLanes = pressSelLanes;
        growSelectionWith(b);
    }
    repaint();
}

// Only remembers the range. It is applied on release, so listeners aren't told of each step of a
// drag.
void PatternGrid::setNewSelection(int start, int end, std::uint8_t lanes)
{
    newStart = start;
    newEnd = end;
    newLanes = lanes;
}

void PatternGrid::updatePreview(double tick, bool fine)
{
    const int s = int(std::floor(tick / kavel::stepTicks));
    // A pointer at the far right gives a step number one past the end, which is limited to the
    // last step.
    const int stepStart = std::min(s, kavel::patternSteps - 1) * kavel::stepTicks;
    preview = before;
    switch (drag)
    {
    case Drag::paint:
    {
        // Both the anchor step and the step under the pointer are included, in either direction.
        // From step 3 back to step 1 the range covers steps 1 to 3.
        const int from = std::min(stepStart, anchorTick);
        const int to = std::max(stepStart, anchorTick) + kavel::stepTicks;
        if (paintMode == Mode::normal)
        {
            preview.erase(from, to, kavel::laneBit(paintLane));
            setNewSelection(-1, -1, 0);
        }
        else
        {
            preview.paint(from, to, paintMode, tool.variantFor(paintMode));
            setNewSelection(from, to, kavel::laneBit(paintLane));
        }
        break;
    }
    case Drag::move:
        previewMove(tick, fine);
        break;
    case Drag::moveGroup:
        previewMoveGroup(tick, fine);
        break;
    case Drag::resizeStart:
    case Drag::resizeEnd:
    {
        if (pressedBlock < 0 || pressedBlock >= before.blockCount) break;
        const kavel::Block b = before.blocks[std::size_t(pressedBlock)];
        int start = b.start, end = b.end();
        // At least one tick of the block remains. Without Shift the start snaps to the left side
        // of the step under the pointer and the end to its right side.
        if (drag == Drag::resizeStart)
            start = std::clamp(fine ? roundHalfAway(tick) : stepStart, 0, end - 1);
        else
            end = std::clamp(fine ? roundHalfAway(tick) : stepStart + kavel::stepTicks, b.start + 1,
                             kavel::patternTicks);
        preview.resize(pressedBlock, start, end);
        setNewSelection(start, end, kavel::laneBit(b.lane()));
        break;
    }
    case Drag::none:
        break;
    }
    repaint();
}

// A moved block is lifted and stamped whole, so it keeps every field
// (chance, wet, speed, keep pitch, refresh, curve), as a group move does.
void PatternGrid::previewMove(double tick, bool fine)
{
    if (pressedBlock < 0 || pressedBlock >= before.blockCount) return;
    const kavel::Block b = before.blocks[std::size_t(pressedBlock)];
    const double offset = tick - grabTicks;
    // Without Shift the new start snaps to the nearest whole step, so an offset of 2.6 steps gives
    // 3. The limit below keeps the whole block inside the pattern.
    const int wanted =
        fine ? roundHalfAway(offset) : roundHalfAway(offset / kavel::stepTicks) * kavel::stepTicks;
    const int start = std::clamp(wanted, 0, kavel::patternTicks - b.length);
    const std::uint8_t lane = kavel::laneBit(b.lane());
    const kavel::Snippet lifted = kavel::Snippet::lift(before, b.start, b.end(), lane);
    // The old place is erased before stamping; the other way round would cut into the moved block
    // wherever the two places overlap.
    preview.erase(b.start, b.end(), lane);
    lifted.stamp(preview, start);
    setNewSelection(start, start + b.length, lane);
}

void PatternGrid::previewMoveGroup(double tick, bool fine)
{
    const kavel::Snippet lifted = kavel::Snippet::lift(before, groupStart, groupEnd, groupLanes);
    const double offset = tick - grabTicks;
    const int wanted =
        fine ? roundHalfAway(offset) : roundHalfAway(offset / kavel::stepTicks) * kavel::stepTicks;
    // The group stops as a whole at either end, so the distances between its blocks are kept.
    const int target = wanted < 0 ? 0 : std::min(wanted, kavel::patternTicks - lifted.span);
    std::vector<kavel::Block> lifting;
    for (int i = 0; i < before.blockCount; ++i)
    {
        const kavel::Block& b = before.blocks[std::size_t(i)];
        if (b.start >= groupStart && b.start < groupEnd &&
            (groupLanes & kavel::laneBit(b.lane())) != 0)
            lifting.push_back(b);
    }
    // Erases block by block, not the whole range, so an unselected block that reaches in from the
    // left survives the erasing.
    for (const kavel::Block& b : lifting)
        preview.erase(b.start, b.end(), kavel::laneBit(b.lane()));
    lifted.stamp(preview, target);
    setNewSelection(target, target + lifted.span, groupLanes);
}

void PatternGrid::mouseMove(const juce::MouseEvent& e)
{
    int index = -1;
    // The cursor announces what a press would do here: paint or erase, move, or resize.
    const Hit hit = hitAt(e.position, index);
    if (tool.mode == Mode::normal || hit == Hit::nothing)
        setMouseCursor(juce::MouseCursor::CrosshairCursor);
    else if (hit == Hit::body)
        // The four-way arrow, not the framework's dragging hand: on X11 that
        // hand is decoded from an embedded GIF by a decoder that reads out of
        // bounds on it.
        setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
    else
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void PatternGrid::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

juce::Rectangle<int> PatternGrid::playheadStrip(double beats) const
{
    const double length = shownPattern().beats();
    const auto time = laneArea(Lane::time);
    const auto volume = laneArea(Lane::volume);
    // The strip is 4 pixels wide and starts just left of the line. In a lane 320 wide that starts
    // at 0, beat 2 of 8 gives x = 79 and a strip from 78 to 82. It runs through both lanes and the
    // gap but leaves out the ruler.
    const int x = int(std::floor(beats / length * time.getWidth() + time.getX() - 1.0));
    return {x - 1, time.getY(), 4, volume.getBottom() - time.getY()};
}

void PatternGrid::setPlayhead(double beats, bool show)
{
    // The callback repaints only a narrow strip, so a moving playhead does not redraw the whole
    // grid.
    playhead.move(beats, show, shownPattern().beats(),
                  [this](double at) { repaint(playheadStrip(at)); });
}
