/*
 * Draws the editor's buttons, toggles, text fields, menus, combo boxes, sliders and tooltips in
 * the colours of palette(). Buttons choose their look through the component properties "style",
 * "mode" and "icon", which small helpers read and turn into fills and glyphs, so one button class
 * serves many looks. JUCE calls the drawing methods while painting; a button's background comes
 * first and its text on top, and both must agree on what the toggled state looks like. Measuring
 * and drawing also go in pairs: the combo box text leaves room for the arrow, and the tooltip's
 * size allows for the margins it is drawn with.
 */
#include "editor/native/KavelLookAndFeel.h"

#include "editor/native/SquashedText.h"

#include <algorithm>
#include <cmath>

namespace KavelTheme
{
namespace
{

// A component without the property gives an empty string, which matches no named style and so gets
// the plain outlined button.
juce::String styleOf(const juce::Component& c)
{
    return c.getProperties()["style"].toString();
}

// Tells a missing mode from one set to normal, which modeProperty cannot do since it returns
// normal for both. Segment buttons need the difference to pick their fill.
bool hasModeProperty(const juce::Component& c)
{
    return c.getProperties().contains("mode");
}

// A missing property reads as 0. That and any value outside the enum fall back to normal, so the
// result can be used for colour and glyph lookups.
kavel::Mode modeProperty(const juce::Component& c)
{
    const int value = c.getProperties()["mode"];
    return value > 0 && value < kavel::numModes ? kavel::Mode(value) : kavel::Mode::normal;
}

juce::String iconOf(const juce::Component& c)
{
    if (c.getProperties().contains("icon")) return c.getProperties()["icon"].toString();
    return {};
}

// Scales the colour channels and leaves alpha alone. A channel of 200 at 1/1.15 becomes 174; the
// clamp stops a factor above 1 from wrapping round in the 8-bit channel.
juce::Colour scaledRgb(juce::Colour c, float factor)
{
    auto channel = [factor](juce::uint8 v)
    { return juce::uint8(std::clamp(int(std::lround(v * factor)), 0, 255)); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()),
                        c.getAlpha());
}

// Puts a one-pixel outline exactly on whole pixels: a width of 100 becomes 0.5 to 99.5, and the
// stroke covers pixels 0 and 99 instead of blurring over two. Sizes below one pixel end at zero,
// not negative.
juce::Rectangle<float> halfPixelInset(juce::Rectangle<float> r)
{
    return {r.getX() + 0.5f, r.getY() + 0.5f, std::max(0.0f, r.getWidth() - 1.0f),
            std::max(0.0f, r.getHeight() - 1.0f)};
}

// These styles have no outline and are filled only while toggled, hovered or pressed. "primary",
// "dropdown" and unnamed styles take the outlined path.
bool isFlatStyle(const juce::String& style)
{
    return style == "mode" || style == "slot" || style == "segment" || style == "icon" ||
           style == "ghost";
}

// Fill of a flat-style button that is toggled on.
juce::Colour toggledFlatFill(const juce::Button& button, const juce::String& style)
{
    const auto& pal = palette();
    const kavel::Mode mode = modeProperty(button);
    if (style == "mode") return mode == kavel::Mode::normal ? pal.fg : modeColour(mode);
    if (style == "slot") return pal.fg;
    if (style == "segment")
    {
        if (!hasModeProperty(button)) return pal.accent;
        return mode == kavel::Mode::normal ? pal.fg : modeColour(mode);
    }
    // Icon and ghost buttons get no fill when on; the caller skips painting a transparent one.
    return juce::Colours::transparentBlack;
}

} // namespace

// The colours are copied from the palette once, for widgets and inherited drawing code that look
// them up by id. Most drawing below reads palette() directly, so changing an id here does not
// alter, for instance, the button fills.
LookAndFeel::LookAndFeel()
{
    const auto& pal = palette();
    setColour(juce::ResizableWindow::backgroundColourId, pal.bg);
    setColour(juce::TextButton::buttonColourId, pal.raised);
    setColour(juce::TextButton::textColourOffId, pal.fg);
    setColour(juce::TextButton::textColourOnId, pal.ink);
    setColour(juce::ComboBox::backgroundColourId, pal.raised);
    setColour(juce::ComboBox::textColourId, pal.fg);
    setColour(juce::ComboBox::arrowColourId, pal.muted);
    setColour(juce::ComboBox::outlineColourId, pal.edge);
    setColour(juce::PopupMenu::backgroundColourId, pal.raised);
    setColour(juce::PopupMenu::textColourId, pal.fg);
    setColour(juce::PopupMenu::headerTextColourId, pal.muted);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, pal.accent);
    setColour(juce::PopupMenu::highlightedTextColourId, pal.ink);
    setColour(juce::TextEditor::textColourId, pal.fg);
    setColour(juce::TextEditor::highlightColourId, pal.accent.withAlpha(0.4f));
    setColour(juce::TextEditor::highlightedTextColourId, pal.fg);
    setColour(juce::CaretComponent::caretColourId, pal.accent);
    setColour(juce::Slider::textBoxTextColourId, pal.fg);
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour(juce::Label::textColourId, pal.fg);
    setColour(juce::TooltipWindow::textColourId, pal.fg);
}

void LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                       bool highlighted, bool down)
{
    const auto& pal = palette();
    const auto r = halfPixelInset(button.getLocalBounds().toFloat());
    const juce::String style = styleOf(button);
    const bool on = button.getToggleState();

    if (isFlatStyle(style))
    {
        juce::Colour fill = juce::Colours::transparentBlack;
        if (on)
        {
            fill = toggledFlatFill(button, style);
            if (fill.isOpaque() && down) fill = scaledRgb(fill, 1.0f / 1.15f);
        }
        else if (highlighted && button.isEnabled())
        {
            // Hover brightens the raised colour and a press darkens that result, so the press is
            // visible against the hover.
            fill = pal.raised.brighter(0.1f);
            if (down) fill = scaledRgb(fill, 1.0f / 1.15f);
        }
        else if (down)
            fill = pal.raised;
        if (!fill.isTransparent())
        {
            g.setColour(fill);
            g.fillRoundedRectangle(r, 6.0f);
        }
        return;
    }

    juce::Colour fill = pal.raised, outline = pal.edge;
    // When on, the outline takes the accent too, so no edge of another colour shows around the
    // fill.
    if (style == "primary" || on) fill = outline = pal.accent;
    // Disabled comes first, so a disabled button shows no hover or press. Only the fill fades; the
    // outline keeps its strength.
    if (!button.isEnabled())
        fill = fill.withMultipliedAlpha(0.4f);
    else if (down)
        fill = scaledRgb(fill, 1.0f / 1.2f);
    else if (highlighted)
        fill = fill.brighter(0.08f);
    g.setColour(fill);
    g.fillRoundedRectangle(r, 6.0f);
    g.setColour(outline);
    g.drawRoundedRectangle(r, 6.0f, 1.0f);
}

// Unnamed and remaining styles use half the button's height, up to 13.5: a 24 pixel button gets
// 12, and from 27 pixels up the cap applies. drawButtonText uses this same font.
juce::Font LookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    const juce::String style = styleOf(button);
    if (style == "ghost" || style == "slot") return textFont(13.0f, true);
    if (style == "dropdown") return textFont(14.5f, true);
    return textFont(std::min(float(buttonHeight) * 0.5f, 13.5f), true);
}

void LookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted,
                                 bool)
{
    const auto& pal = palette();
    const juce::String style = styleOf(button);
    const bool on = button.getToggleState();
    const float width = float(button.getWidth()), height = float(button.getHeight());

    juce::Colour colour = pal.fg;
    // The ink colour is meant for the accent or mode fill behind it, so it wins over the dimming
    // of idle buttons.
    if (style == "primary" || on)
        colour = pal.ink;
    else if (!highlighted && (style == "ghost" || style == "slot"))
        colour = pal.fg.withAlpha(0.6f);
    else if (!highlighted && (style == "segment" || style == "mode"))
        colour = pal.fg.withAlpha(0.82f);
    // Multiplies whatever dimming is already there: an idle ghost button at 0.6 drops to 0.24 when
    // disabled.
    if (!button.isEnabled()) colour = colour.withMultipliedAlpha(0.4f);

    const juce::String icon = iconOf(button);
    // An icon replaces the text altogether, whatever the style. Its side is 42% of the height held
    // between 16 and 20, so heights of 30, 44 and 50 give 16, about 18.5 and 20.
    if (style == "icon" || icon.isNotEmpty())
    {
        const float side = std::clamp(0.42f * height, 16.0f, 20.0f);
        drawIcon(g, icon, juce::Rectangle<float>(side, side).withCentre({width / 2, height / 2}),
                 colour);
        return;
    }

    const bool dropdown = style == "dropdown";
    const float inset = dropdown ? 12.0f : 6.0f;
    // The strip still free for text. The glyph and the arrow below each cut their part off it
    // before the text is drawn, so the text cannot start under them.
    juce::Rectangle<float> run(inset, 0.0f, std::max(0.0f, width - 2.0f * inset), height);

    if (style == "mode")
    {
        // The glyph column is at most 24 wide and shrinks with a small button. At full size the
        // glyph is 20 wide, and a height of 40 leaves it 20 tall.
        const float side = std::min({run.getWidth(), height, 24.0f});
        const juce::Rectangle<float> glyphArea(
            run.getX() + 2.0f, 10.0f, std::max(0.0f, side - 4.0f), std::max(0.0f, height - 20.0f));
        const kavel::Mode mode = modeProperty(button);
        if (mode != kavel::Mode::normal)
        {
            g.setColour(on ? pal.ink : modeColour(mode));
            g.strokePath(modeGlyph(mode, kavel::defaultVariant(mode), glyphArea, 1.0, nullptr),
                         juce::PathStrokeType(2.0f, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
        }
        else
        {
            // Normal mode has no glyph of its own; two crossed bars make a plus sign.
            g.setColour(on ? pal.ink : pal.muted);
            const auto c = glyphArea.getCentre();
            g.fillRect(juce::Rectangle<float>(9.0f, 2.0f).withCentre(c));
            g.fillRect(juce::Rectangle<float>(2.0f, 9.0f).withCentre(c));
        }
        // With the full column, the text starts at 6 + 24 + 4 = 34. The gap is limited to what is
        // left, so a narrow button ends with an empty strip.
        run.removeFromLeft(side);
        run.removeFromLeft(std::min(4.0f, run.getWidth()));
    }
    if (dropdown)
    {
        // In a dropdown 120 wide the strip runs from 12 to 108; the arrow takes 96 to 108 and the
        // text keeps 84.
        const auto slot = run.removeFromRight(std::min(12.0f, run.getWidth()));
        drawIcon(g, "down", juce::Rectangle<float>(10.0f, 10.0f).withCentre(slot.getCentre()),
                 pal.muted);
    }

    g.setColour(colour);
    g.setFont(getTextButtonFont(button, button.getHeight()));
    const auto justification = style == "mode" || dropdown ? juce::Justification::centredLeft
                                                           : juce::Justification::centred;
    drawSquashedText(g, button.getButtonText(), run, justification, 0.8f);
}

void LookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                                   bool)
{
    const auto& pal = palette();
    const float width = float(button.getWidth()), height = float(button.getHeight());
    // The switch sits centred in a box of up to 36 pixels and the label takes the rest. At a width
    // of 160 the label starts at 42 and is 118 wide; at 36 or less no room is left for it.
    const float box = std::min(width, 36.0f);
    const auto track = juce::Rectangle<float>(32.0f, 18.0f).withCentre({box / 2, height / 2});
    const bool on = button.getToggleState();
    g.setColour(on ? pal.accent : (highlighted ? pal.raised.brighter(0.08f) : pal.raised));
    g.fillRoundedRectangle(track, 9.0f);
    // The knob's centre lies one end radius in from the track's end, so the 14 pixel knob keeps a
    // 2 pixel margin inside the 18 pixel track.
    const float knobX = on ? track.getRight() - 9.0f : track.getX() + 9.0f;
    g.setColour(on ? pal.ink : pal.muted);
    g.fillEllipse(juce::Rectangle<float>(14.0f, 14.0f).withCentre({knobX, track.getCentreY()}));

    const float gap = std::max(0.0f, std::min(width - box, 6.0f));
    const juce::Rectangle<int> label(int(box + gap), 0, std::max(0, int(width - box - gap)),
                                     int(height));
    g.setColour(pal.fg);
    g.setFont(textFont(12.5f, false));
    g.drawFittedText(button.getButtonText(), label, juce::Justification::centredLeft, 2, 0.9f);
}

void LookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                           juce::TextEditor&)
{
    g.setColour(palette().lane);
    g.fillRoundedRectangle(juce::Rectangle<float>(float(width), float(height)), 6.0f);
}

void LookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                        juce::TextEditor& editor)
{
    // The argument counts focus held by a child component as the editor's own.
    const bool focused = editor.hasKeyboardFocus(true);
    g.setColour(focused ? palette().accent : palette().edge);
    g.drawRoundedRectangle(halfPixelInset(juce::Rectangle<float>(float(width), float(height))),
                           6.0f, 1.0f);
}

void LookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(palette().raised);
    g.setColour(palette().edge);
    g.drawRect(0, 0, width, height, 1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return textFont(13.5f, false);
}

// A separator gets a tenth of the standard height, or 10 when none is given. For text, the font is
// reduced until 1.3 times its height fits the row: a row of 13 allows a font of 10. Without a
// standard height the row is sized from the font instead.
void LookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                            int standardMenuItemHeight, int& idealWidth,
                                            int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }
    juce::Font font = getPopupMenuFont();
    if (standardMenuItemHeight > 0 && font.getHeight() > float(standardMenuItemHeight) / 1.3f)
        font.setHeight(float(standardMenuItemHeight) / 1.3f);
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight
                                             : juce::roundToInt(font.getHeight() * 1.3f);
    // The extra room grows with the row: a row 18 high adds 36 to the text's width.
    idealWidth = font.getStringWidth(text) + idealHeight * 2;
}

// Ignores the button rectangle JUCE passes in and centres the arrow 14 pixels from the right edge.
// positionComboBoxText relies on that place.
void LookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                               juce::ComboBox& box)
{
    const auto& pal = palette();
    const auto r = halfPixelInset(juce::Rectangle<float>(float(width), float(height)));
    g.setColour(box.isEnabled() ? pal.raised : pal.panel);
    g.fillRoundedRectangle(r, 6.0f);
    g.setColour(pal.edge);
    g.drawRoundedRectangle(r, 6.0f, 1.0f);
    const float cx = float(width) - 14.0f, cy = float(height) / 2.0f;
    juce::Path arrow;
    arrow.addTriangle(cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
    g.setColour(pal.muted);
    g.fillPath(arrow);
}

juce::Font LookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return textFont(13.0f, true);
}

void LookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label ends 22 pixels before the right edge and the arrow begins 18 before it, which
    // leaves 4 clear. Move one and the other must follow.
    label.setBounds(8, 0, std::max(0, box.getWidth() - 30), box.getHeight());
    label.setFont(textFont(13.0f, true));
}

// Draws a bar with the name and the value inside it. The positions JUCE passes are ignored: the
// filled part comes from the slider's value through its own range mapping, so a skewed range is
// respected. A proportion of 0.25 on a bar 200 wide fills 50.
void LookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float,
                                   float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto& pal = palette();
    const auto r = halfPixelInset(juce::Rectangle<int>(x, y, width, height).toFloat());
    const bool active = slider.isMouseOverOrDragging();
    const float filled =
        std::max(0.0f, float(slider.valueToProportionOfLength(slider.getValue())) * r.getWidth());

    g.setColour(pal.raised);
    g.fillRoundedRectangle(r, 6.0f);
    {
        // The filled part is a plain rectangle, so it is clipped to the bar's rounded shape. The
        // scope ends before the outline, which would otherwise lose the outer half of its stroke.
        juce::Graphics::ScopedSaveState saved(g);
        juce::Path shape;
        shape.addRoundedRectangle(r, 6.0f);
        g.reduceClipRegion(shape);
        const juce::Rectangle<float> part(r.getX(), r.getY(), filled, r.getHeight());
        g.setColour(pal.accent.withAlpha(active ? 0.14f : 0.08f));
        g.fillRect(part);
        g.setColour(pal.accent);
        g.fillRect(part.withTop(part.getBottom() - 3.0f));
    }
    g.setColour(active ? pal.edge.brighter(0.3f) : pal.edge);
    g.drawRoundedRectangle(r, 6.0f, 1.0f);

    const auto text = r.toNearestInt().reduced(10, 0);
    drawCaption(g, text, slider.getName(), juce::Justification::centredLeft);
    g.setColour(pal.fg);
    g.setFont(textFont(13.5f, true));
    g.drawText(slider.getTextFromValue(slider.getValue()), text, juce::Justification::centredRight,
               false);
}

void LookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                   float proportion, float startAngle, float endAngle,
                                   juce::Slider& slider)
{
    const auto& pal = palette();
    // Keeps 4 pixels free on each side and follows the shorter dimension. An 80 by 80 knob has
    // radius 36, its value arc 33 and its cap 26; half the 5 pixel stroke brings the arc to 35.5,
    // still inside the radius.
    const float radius = std::max(0.0f, float(std::min(width - 8, height - 8)) / 2.0f);
    const juce::Point<float> centre(float(x) + 4.0f + float(width - 8) / 2.0f,
                                    float(y) + 4.0f + float(height - 8) / 2.0f);
    const float angle = startAngle + proportion * (endAngle - startAngle);
    const juce::PathStrokeType stroke(5.0f, juce::PathStrokeType::curved,
                                      juce::PathStrokeType::rounded);

    const float arc = radius - 3.0f;
    // Small knobs lose parts instead of drawing with negative sizes: the arcs need a radius above
    // 3, the cap and pointer one above 10.
    if (arc > 0.0f)
    {
        juce::Path groove, value;
        groove.addCentredArc(centre.x, centre.y, arc, arc, 0.0f, startAngle, endAngle, true);
        value.addCentredArc(centre.x, centre.y, arc, arc, 0.0f, startAngle, angle, true);
        g.setColour(pal.lane);
        g.strokePath(groove, stroke);
        // A colour set on the slider itself replaces the accent, so single knobs can differ.
        g.setColour(slider.isColourSpecified(juce::Slider::rotarySliderFillColourId)
                        ? slider.findColour(juce::Slider::rotarySliderFillColourId)
                        : pal.accent);
        g.strokePath(value, stroke);
    }

    const float cap = radius - 10.0f;
    if (cap <= 0.0f) return;
    const auto capArea = juce::Rectangle<float>(2 * cap, 2 * cap).withCentre(centre);
    g.setColour(pal.raised);
    g.fillEllipse(capArea);
    g.setColour(pal.edge);
    g.drawEllipse(capArea, 1.0f);
    // Angles run clockwise from the top and y grows downwards, hence sine for x and negative
    // cosine for y: angle 0 gives (0, -1), straight up.
    const juce::Point<float> direction(std::sin(angle), -std::cos(angle));
    g.setColour(pal.fg);
    g.drawLine(
        juce::Line<float>(centre + direction * (0.35f * cap), centre + direction * (cap - 5.0f)),
        2.5f);
}

// Lets the base class build the label and then overrides its look; the order matters, as the base
// class sets colours of its own. The slider takes ownership of the returned label.
juce::Label* LookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* label = LookAndFeel_V4::createSliderTextBox(slider);
    label->setFont(textFont(12.0f, true));
    label->setJustificationType(juce::Justification::centred);
    label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::textColourId, palette().fg);
    return label;
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds(const juce::String& tipText,
                                                   juce::Point<int> screenPos,
                                                   juce::Rectangle<int> parentArea)
{
    const float textWidth = textFont(12.5f, false).getStringWidthFloat(tipText);
    int w = std::min(int(std::ceil(textWidth)) + 20, 320);
    // Estimates the line count from the width on one line, 17 pixels for each further 300. Text
    // 650 wide gives a box 320 by 61. The 300 stays just under the 304 that drawTooltip leaves
    // between its side margins.
    int h = 27 + 17 * (int(textWidth) / 300);
    int x = screenPos.x - w / 2;
    int y = screenPos.y + 18;
    // The left and top limits are applied last, so a tip larger than its parent starts at the
    // parent's corner. Cutting the size down afterwards then makes it fit.
    x = std::max(std::min(x, parentArea.getRight() - w), parentArea.getX());
    y = std::max(std::min(y, parentArea.getBottom() - h), parentArea.getY());
    w = std::min(w, parentArea.getWidth());
    h = std::min(h, parentArea.getHeight());
    return {x, y, w, h};
}

void LookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& pal = palette();
    g.fillAll(pal.raised);
    g.setColour(pal.edge);
    g.drawRect(0, 0, width, height, 1);
    g.setColour(pal.fg);
    g.setFont(textFont(12.5f, false));
    // At most four lines; longer text is squeezed and then cut short by JUCE. The 8 pixel side
    // margins belong to the size worked out in getTooltipBounds.
    g.drawFittedText(text, juce::Rectangle<int>(width, height).reduced(8, 4),
                     juce::Justification::centredLeft, 4);
}

} // namespace KavelTheme
