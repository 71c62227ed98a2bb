// The look-and-feel's measurements and fills on real widgets.

#include "editor/native/KavelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{

// Compares the three colour channels and leaves alpha out. The channels are bytes but subtract as
// ints, so a difference can be negative before `abs`. With the default tolerance of 2, a red of
// 100 matches 102 and fails at 103, which absorbs rounding from blending.
bool near(juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// Asks for the bounds directly, with no tooltip window, so the parent rectangle stands for the
// screen or editor area. The text is 11 characters repeated 60 times, far too long for one line.
TEST(LookAndFeel, TooltipsStayNarrowAndInsideTheirParent)
{
    KavelTheme::LookAndFeel laf;
    const juce::String longText = juce::String::repeatedString("a long tip ", 60);
    const juce::Rectangle<int> parent(0, 0, 1000, 600);
    const auto wide = laf.getTooltipBounds(longText, {500, 300}, parent);
    EXPECT_EQ(wide.getWidth(), 320);
    const int textWidth = int(KavelTheme::textFont(12.5f, false).getStringWidthFloat(longText));
    // Integer division drops the part line. A text 3100 pixels wide would give 3100 / 300 = 10, so
    // 27 + 17 * 10 = 197 pixels. The width is measured with the same font call here, so the
    // expectation follows the machine's fonts.
    EXPECT_EQ(wide.getHeight(), 27 + 17 * (textWidth / 300));

    // From x 990 a 320-pixel tip cannot fit to the right or be centred inside 1000, so the bounds
    // have to be moved back in.
    const auto corner = laf.getTooltipBounds(longText, {990, 590}, parent);
    EXPECT_TRUE(parent.contains(corner)) << corner.toString();
    // A parent of 200 by 40 is smaller than the usual 320 width: the tip must shrink, as moving it
    // cannot be enough.
    const auto small = laf.getTooltipBounds(longText, {50, 20}, {0, 0, 200, 40});
    EXPECT_LE(small.getWidth(), 200);
    EXPECT_LE(small.getHeight(), 40);
    EXPECT_GE(small.getX(), 0);

    const auto shortTip = laf.getTooltipBounds("Hi", {500, 300}, parent);
    // A short tip sits 18 pixels below the pointer (300 + 18) and is centred on it.
    EXPECT_EQ(shortTip.getY(), 318);
    EXPECT_EQ(shortTip.getCentreX(), 500);
}

TEST(LookAndFeel, ButtonStylesFill)
{
    KavelTheme::LookAndFeel laf;
    const auto& pal = KavelTheme::palette();
    struct Case
    {
        const char* style;
        int mode; // -1: no mode property
        bool on;
        juce::Colour centre;
    };
    // The empty style appears both off and on, since its fill depends on the toggle state. The
    // mode style appears twice because its fill depends on the mode number.
    const Case cases[] = {
        {"primary", -1, false, pal.accent},
        {"", -1, false, pal.raised},
        {"", -1, true, pal.accent},
        {"mode", int(kavel::Mode::half), true, KavelTheme::modeColour(kavel::Mode::half)},
        {"mode", 0, true, pal.fg},
        {"segment", -1, true, pal.accent},
        {"slot", -1, true, pal.fg},
        {"ghost", -1, false, pal.bg}, // transparent: the background shows
    };
    for (const Case& c : cases)
    {
        juce::TextButton button("");
        button.setLookAndFeel(&laf);
        button.setSize(60, 30);
        button.getProperties().set("style", c.style);
        // With -1 the property is left unset rather than set to -1, so the drawing code meets a
        // button that has no mode at all.
        if (c.mode >= 0) button.getProperties().set("mode", c.mode);
        button.setToggleState(c.on, juce::dontSendNotification);
        juce::Image image(juce::Image::RGB, 60, 30, true);
        {
            // The inner scope ends the Graphics before any pixel is read, so its drawing has
            // reached the image.
            juce::Graphics g(image);
            // The background goes down first: a style that fills nothing must leave exactly this
            // colour at the sampled point.
            g.fillAll(pal.bg);
            laf.drawButtonBackground(g, button, pal.raised, false, false);
        }
        EXPECT_TRUE(near(image.getPixelAt(30, 4), c.centre))
            << c.style << " mode " << c.mode << " on " << c.on << ": "
            << image.getPixelAt(30, 4).toDisplayString(false);
        button.setLookAndFeel(nullptr);
    }
}

// Passes when the drawing calls return, as there are no pixels to check. The slider and the button
// never get a size, so they stay 0 by 0, and the toggle is narrower than its switch.
TEST(LookAndFeel, ZeroSizedWidgetsDraw)
{
    KavelTheme::LookAndFeel laf;
    juce::Slider slider;
    slider.setLookAndFeel(&laf);
    slider.setSliderStyle(juce::Slider::LinearBar);
    juce::TextButton button("x");
    button.setLookAndFeel(&laf);
    button.getProperties().set("style", "mode");
    button.getProperties().set("mode", int(kavel::Mode::repeat));
    juce::ToggleButton toggle("Label");
    toggle.setLookAndFeel(&laf);
    toggle.setSize(20, 24);
    juce::Image image(juce::Image::RGB, 10, 10, true);
    juce::Graphics g(image);
    laf.drawLinearSlider(g, 0, 0, 0, 0, 0, 0, 0, juce::Slider::LinearBar, slider);
    laf.drawRotarySlider(g, 0, 0, 0, 0, 0.5f, -2.0f, 2.0f, slider);
    laf.drawButtonBackground(g, button, {}, true, true);
    laf.drawButtonText(g, button, true, true);
    laf.drawToggleButton(g, toggle, false, false);
    // The widgets let go of the look-and-feel before it is destroyed, as JUCE requires.
    slider.setLookAndFeel(nullptr);
    button.setLookAndFeel(nullptr);
    toggle.setLookAndFeel(nullptr);
}

TEST(LookAndFeel, NarrowSwitchIsCentredInItsBox)
{
    KavelTheme::LookAndFeel laf;
    juce::ToggleButton toggle("Label");
    toggle.setSize(20, 24);
    toggle.setToggleState(true, juce::dontSendNotification);
    juce::Image image(juce::Image::RGB, 20, 24, true);
    {
        juce::Graphics g(image);
        laf.drawToggleButton(g, toggle, false, false);
    }
    // The 32-pixel track is centred on the 20-pixel box: its right part shows
    // the accent beyond the knob (knob centre 9 pixels from the track's end).
    EXPECT_TRUE(near(image.getPixelAt(10, 5), KavelTheme::palette().accent));
    // The track runs from (20 - 32) / 2 = -6 to 26, so with the switch on, the knob's centre is at
    // 26 - 9 = 17, halfway down the 24-pixel height.
    EXPECT_TRUE(near(image.getPixelAt(17, 12), KavelTheme::palette().ink));
}

// The first two calls measure a separator, where a given row height of 30 yields 3 and no row
// height yields 10. The last two measure a text item.
TEST(LookAndFeel, PopupItemSizes)
{
    KavelTheme::LookAndFeel laf;
    int w = 0, h = 0;
    laf.getIdealPopupMenuItemSize("", true, 30, w, h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 3);
    laf.getIdealPopupMenuItemSize("", true, 0, w, h);
    EXPECT_EQ(h, 10);
    laf.getIdealPopupMenuItemSize("Paste", false, 0, w, h);
    const juce::Font font = KavelTheme::textFont(13.5f, false);
    // 13.5 * 1.3 = 17.55, which rounds to a row of 18. The width then adds one row height on each
    // side of the text, 36 in all.
    EXPECT_EQ(h, juce::roundToInt(13.5f * 1.3f));
    EXPECT_EQ(w, font.getStringWidth("Paste") + 2 * h);
    laf.getIdealPopupMenuItemSize("Paste", false, 12, w, h);
    EXPECT_EQ(h, 12);
    // A 12-pixel row is too low for the normal font, so the text is measured at 12 / 1.3, about
    // 9.2, with 12 pixels of margin on each side.
    EXPECT_EQ(w, font.withHeight(12 / 1.3f).getStringWidth("Paste") + 24);
}

} // namespace
