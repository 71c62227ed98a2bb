#pragma once

// The native editor's one flat style: the palette both editors share, the
// colour of each block mode, the embedded typefaces and the drawing helpers
// every native component uses instead of choosing colours or fonts itself.

#include "ui/model/Curve.h"
#include "ui/model/Modes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace KavelTheme
{

struct Palette
{
    juce::Colour bg, panel, raised, edge, lane, step, beat, fg, muted, ink, accent, warn, good;
};

const Palette& palette();
juce::Colour modeColour(kavel::Mode mode);

// Fonts from the embedded faces. Never add bold or italic flags: the framework
// then looks the face up by name and loses the embedded one.
juce::Font displayFont(float height);
juce::Font textFont(float height, bool heavy);
juce::Font captionFont(float height = 10.5f);

// A filled rounded rectangle with a 1-pixel `edge` outline.
void drawPanel(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill,
               float cornerRadius);
void drawTrack(juce::Graphics& g, juce::Rectangle<float> area, bool dark);
// Upper-case caption in `muted`, one line, cut without an ellipsis.
void drawCaption(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                 juce::Justification justification);

// How a block of the mode moves (or how loud it plays) across its length, as
// a path to stroke; `curve` is the block's curve for the curve modes.
juce::Path modeGlyph(kavel::Mode mode, int variant, juce::Rectangle<float> area, double lengthBeats,
                     const kavel::Curve* curve);

// Vector icons by name ("prev", "next", "down", "undo", "redo", "gear",
// "play", "pause"); an unknown name draws nothing.
void drawIcon(juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area,
              juce::Colour colour);

} // namespace KavelTheme
