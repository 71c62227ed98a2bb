/*
 * Replaces how the framework's stock widgets are painted and measured, by overriding hooks of its
 * fourth-generation look. The framework calls these while it lays out or paints a widget, so
 * nothing here runs on its own. The drawing hooks paint into the graphics context they are given,
 * while the font, size and position hooks only answer layout questions. A change to a font or size
 * hook therefore has to be matched in the hook that draws the same widget.
 */
#pragma once

// The framework's standard widgets drawn in the theme's flat style. Text
// buttons read their look from the component properties "style" ("primary",
// "ghost", "slot", "dropdown", "segment", "icon", "mode"), "mode" (a
// kavel::Mode value) and "icon" (a drawIcon name).

#include "editor/native/KavelTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace KavelTheme
{

class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted,
                          bool down) override;
    void fillTextEditorBackground(juce::Graphics&, int width, int height,
                                  juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    // The answer goes back through the two references, so both need a value on every path,
    // separators included.
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                   int standardMenuItemHeight, int& idealWidth,
                                   int& idealHeight) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX,
                      int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    // The three slider positions are pixel coordinates along the track, not slider values.
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;
    // Here `proportion` runs from 0 to 1 between the two angles, which are radians clockwise from
    // the top.
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float proportion,
                          float startAngle, float endAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;
};

} // namespace KavelTheme
