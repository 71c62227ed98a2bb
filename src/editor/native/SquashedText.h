#pragma once

// One line of text squeezed horizontally down to a smallest scale and then cut
// at the area's edge, never given an ellipsis.

#include <juce_gui_basics/juce_gui_basics.h>

namespace KavelTheme
{

void drawSquashedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, float minimumScale);

} // namespace KavelTheme
