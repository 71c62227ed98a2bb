/*
 * Measures the text in the current font, then draws it as it is or through a horizontal scaling
 * transform.
 */
#include "editor/native/SquashedText.h"

#include <algorithm>

namespace KavelTheme
{

void drawSquashedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, float minimumScale)
{
    if (text.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f) return;
    const float natural = g.getCurrentFont().getStringWidthFloat(text);
    // Text 125 wide in an area of 100 gets 0.8; with a minimum of 0.9 it stays 112.5 wide and the
    // clip cuts the rest.
    const float scale =
        natural <= area.getWidth() ? 1.0f : std::max(minimumScale, area.getWidth() / natural);
    // Undoes the clip and the transform on every return, for the caller's later drawing.
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(area.getSmallestIntegerContainer());
    if (scale >= 1.0f)
    {
        g.drawText(text, area, justification, false);
        return;
    }
    // Drawn in a box widened by 1/scale and squeezed back: the justification
    // still applies to the squeezed text.
    const float left = area.getX();
    const juce::Rectangle<float> wide(0.0f, area.getY(), area.getWidth() / scale, area.getHeight());
    g.addTransform(juce::AffineTransform::scale(scale, 1.0f).translated(left, 0.0f));
    g.drawText(text, wide, justification, false);
}

} // namespace KavelTheme
