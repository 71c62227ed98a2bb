/*
 * Supplies the colours, fonts, panels, block glyphs and icons that the native components draw
 * with. Colours come from one fixed palette plus a switch over the block modes, and fonts from
 * typefaces that are loaded out of the binary on first use and then kept. A block glyph is built
 * as a path by sampling the timing or gain functions of the model across the block, so the caller
 * strokes it with its own colour and width. The draw functions paint at once and leave their last
 * colour set in the graphics context.
 */
#include "editor/native/KavelTheme.h"

#include "ui/model/BlockTiming.h"

#include "BinaryData.h"

#include <algorithm>
#include <cmath>

namespace KavelTheme
{
namespace
{

// Forces the alpha byte to full, so 0x131418 becomes 0xff131418. Without it the colour would be
// fully transparent.
juce::Colour rgb(juce::uint32 value)
{
    return juce::Colour(0xff000000u | value);
}

juce::Typeface::Ptr loadTypeface(const char* resourceName)
{
    int size = 0;
    const char* data = KavelBinaryData::getNamedResource(resourceName, size);
    // A missing or empty resource gives a null face, which fontOf turns into a fallback font
    // instead of a failure.
    if (data == nullptr || size <= 0) return nullptr;
    return juce::Typeface::createSystemTypefaceFor(data, size_t(size));
}

juce::Font fontOf(const juce::Typeface::Ptr& face, float height)
{
    // Without the embedded face the framework's default sans-serif stands in.
    if (face == nullptr) return juce::Font(height);
    return juce::Font(face).withHeight(height);
}

juce::Typeface::Ptr textTypeface(bool heavy)
{
    // Both weights load on the first call, whichever is asked for, and stay for the life of the
    // program. A failed load is kept as null too and is not tried again.
    static const juce::Typeface::Ptr regular = loadTypeface("SoraMedium_ttf");
    static const juce::Typeface::Ptr bold = loadTypeface("SoraBold_ttf");
    return heavy ? bold : regular;
}

juce::Typeface::Ptr displayTypeface()
{
    static const juce::Typeface::Ptr face = loadTypeface("UnboundedBlack_ttf");
    return face;
}

// Playback position against time for the time-lane modes, 64 segments.
juce::Path positionGlyph(kavel::Mode mode, int variant, juce::Rectangle<float> area,
                         double lengthBeats, const kavel::Curve* curve)
{
    using kavel::Mode;
    const double x = area.getX(), w = area.getWidth(), h = area.getHeight();
    const double mid = area.getY() + h / 2.0;
    const double beats = lengthBeats > 0.0 ? lengthBeats : 1.0;
    juce::Path path;
    path.startNewSubPath(float(x), float(mid));

    // The curve setting from -1 to 1 becomes an exponent from 0.25 to 4, with 0 giving 1, a
    // straight ramp of speed.
    const double u = std::pow(4.0, std::clamp(kavel::tapeCurveFor(variant), -1.0, 1.0));
    // The share of the block that one repeat fills, at most 1. A one-beat repeat in a four-beat
    // block gives 0.25, so four rising teeth.
    const double repeatRatio = std::min(kavel::repeatBeats(variant) / beats, 1.0);
    const double halfSpeed = kavel::halfSpeed(variant);
    const double glide = kavel::halfGlide(variant, beats) / beats;
    // For speeds above 1 the whole line is shifted so that it ends at exactly 1: at f = 1 the
    // travel minus this lift leaves 1.
    const double halfLift =
        halfSpeed > 1.0 ? kavel::halfTravel(halfSpeed, 1.0, glide, 1.0) - 1.0 : 0.0;
    const double cycles = beats / kavel::scratchCycleBeats(variant);
    // Between one and eight swings are drawn. At eight, the 64 segments still leave eight for each
    // swing, enough to look like a wave.
    const double sweep =
        juce::MathConstants<double>::twoPi * (cycles < 1.0 ? 1.0 : (cycles > 8.0 ? 8.0 : cycles));

    double previous = 0.0;
    for (int j = 1; j <= 64; ++j)
    {
        const double f = j / 64.0;
        const double b = std::min(f, 1.0);
        double v = f;
        bool jump = false;
        switch (mode)
        {
        case Mode::repeat:
            // A repeat as long as the block never jumps back: one rising line.
            v = repeatRatio > 0.0 && repeatRatio < 1.0 ? std::fmod(f, repeatRatio) : f;
            // A fall in position means the repeat wrapped. With a ratio of 0.25, step 15 is at
            // 15/64 and step 16 is back at 0, so a new subpath starts there. The small tolerance
            // keeps rounding noise from splitting the line.
            jump = v < previous - 0.000001;
            break;
        case Mode::half:
            v = kavel::halfTravel(halfSpeed, f, glide, 1.0) - halfLift;
            break;
        case Mode::reverse:
            v = -f * kavel::reverseSpeed(variant);
            break;
        case Mode::stop:
            // The area under a speed of 1 - b^u, which falls from 1 to 0 across the block. With u
            // = 1 the line flattens out at 0.5.
            v = b - std::pow(b, u + 1.0) / (u + 1.0);
            break;
        case Mode::start:
            // The mirror case: the area under a speed of b^(1/u), rising from 0 to 1. With u = 1
            // it also ends at 0.5, but steepens on the way.
            v = std::pow(b, 1.0 / u + 1.0) / (1.0 / u + 1.0);
            break;
        case Mode::scratch:
            v = 0.6 * std::sin(sweep * f);
            break;
        case Mode::custom:
            if (curve != nullptr)
            {
                // Position is time minus the lag the curve asks for. With no curve, v stays equal
                // to f and the glyph is a plain rising line.
                v = f - kavel::customLag(*curve, f, beats, 500.0);
                // A step of more than a quarter of the block in one sample counts as a jump and
                // breaks the line instead of drawing a steep stroke.
                jump = std::abs(v - previous) > 0.25;
            }
            break;
        default:
            break;
        }
        const float px = float(x + f * w);
        // Screen y grows downwards, hence the minus: v = 1 lands on the top edge, 0 in the middle
        // and -1 on the bottom edge.
        const float py = float(mid - v * h / 2.0);
        if (jump)
            path.startNewSubPath(px, py);
        else
            path.lineTo(px, py);
        previous = v;
    }
    return path;
}

// Gain against time for the volume modes, 256 segments.
juce::Path gainGlyph(kavel::Mode mode, int variant, juce::Rectangle<float> area, double lengthBeats,
                     const kavel::Curve* curve)
{
    // Stands in when the caller passes no curve, so drawnGain has one to read.
    static const kavel::Curve noCurve{};
    const double x = area.getX(), w = area.getWidth(), h = area.getHeight();
    const double mid = area.getY() + h / 2.0;
    juce::Path path;
    for (int j = 0; j <= 256; ++j)
    {
        const double f = j / 256.0;
        // Mute takes its shape from the variant, while the drawn mode ignores the variant and
        // reads the curve. Both get the place in the block as a fraction and as beats.
        const double gain = mode == kavel::Mode::mute
                                ? kavel::volumeGain(variant, f, lengthBeats * f)
                                : kavel::drawnGain(curve ? *curve : noCurve, f, lengthBeats * f);
        const float px = float(x + f * w);
        // Gain 0 to 1 maps to -0.7 to 0.7 of the half height, which leaves a margin at both edges.
        // In an area 20 high, silence is at y = 17 and full gain at y = 3.
        const float py = float(mid - (gain * 1.4 - 0.7) * h / 2.0);
        if (j == 0)
            path.startNewSubPath(px, py);
        else
            path.lineTo(px, py);
    }
    return path;
}

} // namespace

const Palette& palette()
{
    // These values fill the fields of Palette purely by position, so a colour added or moved there
    // has to be added or moved here in the same place.
    static const Palette colours{rgb(0x131418), rgb(0x1c1e24), rgb(0x252831), rgb(0x2f333d),
                                 rgb(0x0e0f12), rgb(0x23262e), rgb(0x3b404c), rgb(0xf2efe8),
                                 rgb(0x8f929c), rgb(0x121317), rgb(0xffb340), rgb(0xff5d6c),
                                 rgb(0x7bd86f)};
    return colours;
}

// These are separate literals even where a value equals a palette colour, so changing the palette
// accent does not change the repeat colour. Modes without a case of their own get the muted
// colour.
juce::Colour modeColour(kavel::Mode mode)
{
    using kavel::Mode;
    switch (mode)
    {
    case Mode::repeat:
        return rgb(0xffb340);
    case Mode::half:
        return rgb(0x36c9c6);
    case Mode::reverse:
        return rgb(0xa98bff);
    case Mode::stop:
        return rgb(0xff6b6b);
    case Mode::start:
        return rgb(0x7bd86f);
    case Mode::mute:
    case Mode::drawn:
        return rgb(0x6ea8fe);
    case Mode::scratch:
        return rgb(0xff7ac6);
    case Mode::custom:
        return rgb(0xd4f04c);
    case Mode::filter:
    case Mode::filterdrawn:
        return rgb(0xd9b98c);
    default:
        return palette().muted;
    }
}

juce::Font displayFont(float height)
{
    return fontOf(displayTypeface(), height);
}

juce::Font textFont(float height, bool heavy)
{
    return fontOf(textTypeface(heavy), height);
}

juce::Font captionFont(float height)
{
    // The extra spacing is a share of the font height: at 10.5 it adds 0.84 pixels after each
    // letter.
    return fontOf(textTypeface(true), height).withExtraKerningFactor(0.08f);
}

void drawPanel(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill,
               float cornerRadius)
{
    g.setColour(fill);
    g.fillRoundedRectangle(area, cornerRadius);
    // A stroke is centred on its path, so the outline moves in by half a pixel to keep its 1-pixel
    // line inside the area. A width of 40 gives an outline from 0.5 to 39.5. The limit at 0 stops
    // areas under one pixel from getting a negative size.
    const juce::Rectangle<float> outline(area.getX() + 0.5f, area.getY() + 0.5f,
                                         std::max(0.0f, area.getWidth() - 1.0f),
                                         std::max(0.0f, area.getHeight() - 1.0f));
    g.setColour(palette().edge);
    g.drawRoundedRectangle(outline, cornerRadius, 1.0f);
}

void drawTrack(juce::Graphics& g, juce::Rectangle<float> area, bool dark)
{
    drawPanel(g, area, dark ? palette().bg : palette().panel, 8.0f);
}

void drawCaption(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                 juce::Justification justification)
{
    g.setColour(palette().muted);
    g.setFont(captionFont(10.5f));
    g.drawText(text.toUpperCase(), area, justification, false);
}

juce::Path modeGlyph(kavel::Mode mode, int variant, juce::Rectangle<float> area, double lengthBeats,
                     const kavel::Curve* curve)
{
    // The two volume modes show loudness; the others go to the position glyph, where a mode
    // without a case is drawn as a straight rising line.
    if (mode == kavel::Mode::mute || mode == kavel::Mode::drawn)
        return gainGlyph(mode, variant, area, lengthBeats, curve);
    return positionGlyph(mode, variant, area, lengthBeats, curve);
}

void drawIcon(juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area,
              juce::Colour colour)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // Icon shapes are given as fractions of the area, so (0.5, 0.5) is the centre and the shapes
    // stretch with it. The stroke width stays at 1.8 pixels.
    auto at = [&](float fx, float fy) { return juce::Point<float>(x + fx * w, y + fy * h); };
    const juce::PathStrokeType stroke(1.8f, juce::PathStrokeType::curved,
                                      juce::PathStrokeType::rounded);
    g.setColour(colour);

    auto chevron = [&](juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
    {
        juce::Path p;
        p.startNewSubPath(a);
        p.lineTo(b);
        p.lineTo(c);
        g.strokePath(p, stroke);
    };
    auto hookedArrow = [&](bool mirrored)
    {
        // Mirroring flips only x, so 0.22 becomes 0.78 and redo is the exact mirror image of undo.
        auto m = [&](float fx, float fy) { return at(mirrored ? 1.0f - fx : fx, fy); };
        juce::Path p;
        p.startNewSubPath(m(0.22f, 0.38f));
        p.lineTo(m(0.62f, 0.38f));
        p.quadraticTo(m(0.92f, 0.38f), m(0.92f, 0.62f));
        p.quadraticTo(m(0.92f, 0.86f), m(0.62f, 0.86f));
        p.lineTo(m(0.4f, 0.86f));
        // The arrowhead is a second subpath, so it isn't joined to the end of the hook, yet one
        // stroke draws both.
        p.startNewSubPath(m(0.4f, 0.16f));
        p.lineTo(m(0.18f, 0.38f));
        p.lineTo(m(0.4f, 0.6f));
        g.strokePath(p, stroke);
    };

    if (name == "prev")
        chevron(at(0.65f, 0.2f), at(0.3f, 0.5f), at(0.65f, 0.8f));
    else if (name == "next")
        chevron(at(0.35f, 0.2f), at(0.7f, 0.5f), at(0.35f, 0.8f));
    else if (name == "down")
        chevron(at(0.15f, 0.35f), at(0.5f, 0.7f), at(0.85f, 0.35f));
    else if (name == "undo")
        hookedArrow(false);
    else if (name == "redo")
        hookedArrow(true);
    else if (name == "gear")
    {
        const auto centre = area.getCentre();
        juce::Path p;
        // The gear is sized from the width alone, which keeps it round in an area that isn't
        // square.
        p.addEllipse(centre.x - 0.36f * w, centre.y - 0.36f * w, 0.72f * w, 0.72f * w);
        for (int k = 0; k < 8; ++k)
        {
            juce::Path tooth;
            // Teeth reach one pixel into the disc so that no seam shows. At a width of 20 the disc
            // radius is 7.2 and a tooth runs from 10 down to 6.2 from the centre.
            const float inner = 0.36f * w - 1.0f;
            tooth.addRectangle(-0.09f * w, -0.5f * w, 0.18f * w, 0.5f * w - inner);
            // Each tooth is built pointing up from the origin, so it has to be turned first and
            // moved to the centre afterwards. The eight turns are 45 degrees apart.
            tooth.applyTransform(
                juce::AffineTransform::rotation(float(k) * juce::MathConstants<float>::pi / 4.0f)
                    .translated(centre));
            p.addPath(tooth);
        }
        g.fillPath(p);
        // The hole is painted in the background colour, not cut out, so it looks like a hole only
        // on that background.
        g.setColour(palette().bg);
        g.fillEllipse(centre.x - 0.16f * w, centre.y - 0.16f * w, 0.32f * w, 0.32f * w);
    }
    else if (name == "play")
    {
        juce::Path p;
        p.addTriangle(at(0.3f, 0.18f), at(0.3f, 0.82f), at(0.84f, 0.5f));
        g.fillPath(p);
    }
    else if (name == "pause")
    {
        g.fillRoundedRectangle(x + 0.24f * w, y + 0.2f * h, 0.17f * w, 0.6f * h, 0.04f * w);
        g.fillRoundedRectangle(x + 0.59f * w, y + 0.2f * h, 0.17f * w, 0.6f * h, 0.04f * w);
    }
}

} // namespace KavelTheme
