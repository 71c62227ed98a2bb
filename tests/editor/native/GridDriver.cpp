/*
 * Runs a pattern grid without a window by building mouse events and calling its handlers directly.
 * A test loads a slot from text, presses, drags and releases at points computed from the grid's
 * own layout, then reads the slot back as text. The press point and time are shared state, so a
 * press must come before its drag or release.
 */
#include "GridDriver.h"

#include <stdexcept>

namespace native_test
{

GridRig::GridRig()
    : processor(std::make_unique<KavelProcessor>()),
      grid(std::make_unique<PatternGrid>(*processor, tool))
{
    grid->setBounds(0, 0, 800, 200);
}

GridRig::~GridRig()
{
    // The grid was built with a reference to the processor, so it has to go first.
    grid.reset();
    processor.reset();
}

void GridRig::load(const std::string& text, int slot)
{
    const auto pattern = kavel::Pattern::fromText(text);
    // Unreadable text throws before the slot or the undo history is touched.
    if (!pattern) throw std::runtime_error("not a pattern: " + text);
    processor->setPattern(slot, *pattern, false);
    // After this, canUndo() reports only edits made since the load.
    processor->undoManager().clearUndoHistory();
}

std::string GridRig::text(int slot) const
{
    return processor->bank()[slot].toText();
}

juce::Point<float> GridRig::at(double tick, kavel::Lane lane) const
{
    return {grid->xOfTick(tick), float(grid->laneArea(lane).getCentreY())};
}

juce::MouseEvent GridRig::event(juce::Point<float> pos, juce::ModifierKeys mods, bool dragged) const
{
    // Positions are relative to the grid, and drag distance is measured from the last press.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                            grid.get(), grid.get(), juce::Time::getCurrentTime(), downAt, downTime,
                            1, dragged);
}

void GridRig::press(juce::Point<float> pos, juce::ModifierKeys mods)
{
    // Set before event() is called, which copies both into the event.
    downAt = pos;
    downTime = juce::Time::getCurrentTime();
    grid->mouseDown(event(pos, mods, false));
}

// The framework reports a drag once the pointer moved or time passed since
// the press; either way the event says it was dragged.
void GridRig::dragTo(juce::Point<float> pos, juce::ModifierKeys mods)
{
    grid->mouseDrag(event(pos, mods, true));
}

void GridRig::release(juce::Point<float> pos, juce::ModifierKeys mods)
{
    grid->mouseUp(event(pos, mods.withoutMouseButtons(), true));
}

juce::Image GridRig::snapshot()
{
    return grid->createComponentSnapshot(grid->getLocalBounds(), false, 1.0f);
}

juce::ModifierKeys leftButton(bool shift)
{
    return juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                              (shift ? juce::ModifierKeys::shiftModifier : 0));
}

juce::ModifierKeys rightButton()
{
    return juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
}

} // namespace native_test
