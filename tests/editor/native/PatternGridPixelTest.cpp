// What the grid and the time line draw, read from component snapshots at
// known points (never on text), and how they handle the playhead.

#include "GridDriver.h"
#include "editor/native/KavelTheme.h"
#include "editor/native/TimeLine.h"

#include <gtest/gtest.h>

namespace
{

using kavel::Lane;
using native_test::GridRig;

bool near(juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

#define EXPECT_PIXEL(image, x, y, colour)                                                          \
    EXPECT_TRUE(near((image).getPixelAt((x), (y)), (colour)))                                      \
        << "pixel (" << (x) << ", " << (y) << ") is "                                              \
        << (image).getPixelAt((x), (y)).toDisplayString(false) << ", wanted "                      \
        << juce::Colour(colour).toDisplayString(false)

TEST(GridPixels, LanesBlocksAndShading)
{
    GridRig rig;
    rig.load("1bar|0+2:repeat:1/16,6+2:half:tape,0+4:mute:pump");
    const auto& pal = KavelTheme::palette();
    const auto image = rig.snapshot();
    // Lane background of the time lane, in an unshaded step (step 2, near the bottom).
    EXPECT_PIXEL(image, 125, 131, pal.lane);
    // Steps 4..7 are shaded with `panel` at 0.55 over the lane colour.
    EXPECT_PIXEL(image, 325, 131, pal.lane.interpolatedWith(pal.panel, 0.55f));
    // A block's colour at a tick's centre, clear of glyph and labels (lower left).
    EXPECT_PIXEL(image, int(rig.grid->xOfTick(2.5)), 120,
                 KavelTheme::modeColour(kavel::Mode::repeat));
    EXPECT_PIXEL(image, int(rig.grid->xOfTick(74.5)), 120,
                 KavelTheme::modeColour(kavel::Mode::half));
    EXPECT_PIXEL(image, int(rig.grid->xOfTick(2.5)), 192,
                 KavelTheme::modeColour(kavel::Mode::mute));
    // The ruler's background is left to the parent (transparent).
    EXPECT_EQ(image.getPixelAt(300, 18).getAlpha(), 0);
}

TEST(GridPixels, SilentVolumeBlocksAreHatched)
{
    GridRig rig;
    rig.load("1bar|0+8:mute:silent");
    const auto image = rig.snapshot();
    const juce::Colour blue = KavelTheme::modeColour(kavel::Mode::mute);
    const juce::Colour hatchColour = blue.interpolatedWith(KavelTheme::palette().panel, 0.18f);
    // Along one row inside the block, both the plain colour and the hatch lines appear.
    int plain = 0, hatched = 0;
    for (int x = 20; x < 380; ++x)
    {
        const auto c = image.getPixelAt(x, 175);
        plain += near(c, blue) ? 1 : 0;
        hatched += near(c, hatchColour) ? 1 : 0;
    }
    EXPECT_GT(plain, 100);
    EXPECT_GT(hatched, 40);
}

TEST(GridPixels, SelectionOutlineAndGrips)
{
    GridRig rig;
    rig.load("1bar|4+4:reverse:normal");
    rig.grid->setSelectedStart(48, Lane::time);
    const auto image = rig.snapshot();
    const auto& pal = KavelTheme::palette();
    // Grip: 3 pixels wide, from 3 pixels inside the block's left edge (x 202.5 + 3).
    EXPECT_PIXEL(image, 206, 77, pal.fg);
    // Outline 2 pixels outside the block's left edge.
    EXPECT_PIXEL(image, 200, 100, pal.fg);
}

TEST(GridPixels, FilterBlocksRunUnderTheTimeBlocks)
{
    GridRig rig;
    rig.load("1bar|0+4:repeat:1/16,0+8:filter:lpdown");
    const auto image = rig.snapshot();
    const auto filter = KavelTheme::modeColour(kavel::Mode::filter);
    // The filter strip lies along the time lane's bottom (lane 20..134, strip 122..128).
    EXPECT_PIXEL(image, 100, 125, filter);
    EXPECT_PIXEL(image, 300, 125, filter);
    // The time block above it keeps its own colour.
    EXPECT_PIXEL(image, 10, 100, KavelTheme::modeColour(kavel::Mode::repeat));
}

TEST(GridPlayhead, DrawnAtItsColumnAndHiddenOutsideThePattern)
{
    GridRig rig;
    rig.load("half|");
    const auto& pal = KavelTheme::palette();
    rig.grid->setPlayhead(1.0, true); // half of a 2-beat pattern: x 400 - 1
    EXPECT_TRUE(rig.grid->playheadShown());
    const auto image = rig.snapshot();
    EXPECT_PIXEL(image, 399, 60, pal.fg);
    EXPECT_PIXEL(image, 400, 170, pal.fg);

    rig.grid->setPlayhead(3.0, true); // past the half-bar pattern
    EXPECT_FALSE(rig.grid->playheadShown());
    rig.grid->setPlayhead(-0.1, true);
    EXPECT_FALSE(rig.grid->playheadShown());
    rig.grid->setPlayhead(1.5, false);
    EXPECT_FALSE(rig.grid->playheadShown());
}

TEST(TimeLineLag, ScaleShadingAndCache)
{
    GridRig rig;
    rig.load("1bar|");
    TimeLine line(*rig.processor);
    line.setBounds(0, 0, 402, 80);
    const auto& samples = line.lagSamples();
    ASSERT_EQ(samples.size(), 800u);
    EXPECT_EQ(line.lagComputations(), 1);
    line.lagSamples();
    EXPECT_EQ(line.lagComputations(), 1) << "samples were worked out again for the same pattern";

    rig.load("1bar|0+8:repeat:1/8,8+8:mute:silent");
    const auto image = line.createComponentSnapshot(line.getLocalBounds());
    EXPECT_EQ(line.lagComputations(), 2);
    const auto& pal = KavelTheme::palette();
    // The silent second half is shaded with `muted` at 0.12 over the panel
    // (row 30: clear of the labels and of the scale's grid lines).
    EXPECT_PIXEL(image, 300, 30, pal.panel.interpolatedWith(pal.muted, 0.12f));
    // The repeating first half draws its curve in the accent colour somewhere in its column.
    bool accent = false;
    for (int y = 10; y < 70; ++y)
        accent = accent || near(image.getPixelAt(100, y), pal.accent, 30);
    EXPECT_TRUE(accent);

    line.setSize(202, 80);
    line.lagSamples();
    EXPECT_EQ(line.lagComputations(), 3);
}

TEST(TimeLineLag, PlayheadHiddenOutsideThePattern)
{
    GridRig rig;
    rig.load("1bar|");
    TimeLine line(*rig.processor);
    line.setBounds(0, 0, 402, 80);
    line.setPlayhead(2.0, true);
    EXPECT_TRUE(line.playheadShown());
    EXPECT_PIXEL(line.createComponentSnapshot(line.getLocalBounds()), 201, 40,
                 KavelTheme::palette().fg);
    line.setPlayhead(4.0, true);
    EXPECT_FALSE(line.playheadShown());
}

} // namespace
