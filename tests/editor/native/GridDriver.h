#pragma once

// Drives a PatternGrid with mouse events at tick positions and reads what it
// drew, for the grid's tests.

#include "editor/native/PatternGrid.h"
#include "plugin/KavelProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace native_test
{

// A processor with a grid (800 by 200: 50 pixels a step) and a time line.
struct GridRig
{
    GridRig();
    ~GridRig();

    // Puts the pattern read from `text` into slot `slot` without an undo step.
    void load(const std::string& text, int slot = 0);
    std::string text(int slot = 0) const;

    // A point at `tick` across, at the vertical middle of the lane.
    juce::Point<float> at(double tick, kavel::Lane lane) const;
    juce::MouseEvent event(juce::Point<float> pos, juce::ModifierKeys mods, bool dragged) const;

    void press(juce::Point<float> pos, juce::ModifierKeys mods);
    void dragTo(juce::Point<float> pos, juce::ModifierKeys mods);
    void release(juce::Point<float> pos, juce::ModifierKeys mods);

    juce::Image snapshot();

    std::unique_ptr<KavelProcessor> processor;
    PaintTool tool;
    std::unique_ptr<PatternGrid> grid;
    juce::Point<float> downAt;
    juce::Time downTime;
};

juce::ModifierKeys leftButton(bool shift = false);
juce::ModifierKeys rightButton();

} // namespace native_test
