// The theme: the palette and mode colours against the page's own constants,
// the embedded fonts, the mode glyphs and the icons.

#include "editor/native/KavelTheme.h"
#include "ui/model/BlockTiming.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using kavel::Mode;

std::string fileText(const char* path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// `name: '#rrggbb'` (script) or `--name: #rrggbb;` (style sheet) pairs in the
// block that starts with `opening` and ends at the next "}".
std::map<std::string, juce::uint32> pageColours(const char* path, const std::string& opening)
{
    const std::string source = fileText(path);
    const std::size_t at = source.find(opening);
    if (at == std::string::npos) return {};
    std::istringstream lines(source.substr(at, source.find('}', at) - at));
    std::map<std::string, juce::uint32> colours;
    std::string line;
    while (std::getline(lines, line))
    {
        const std::size_t colon = line.find(':');
        const std::size_t hash = line.find('#', colon == std::string::npos ? 0 : colon);
        if (colon == std::string::npos || hash == std::string::npos || line.size() < hash + 7)
            continue;
        std::string name = line.substr(0, colon);
        name.erase(0, name.find_first_not_of(" -"));
        colours[name] =
            juce::uint32(std::stoul(line.substr(hash + 1, 6), nullptr, 16)) | 0xff000000u;
    }
    return colours;
}

// The page keeps its palette twice: in the style sheet's root variables
// (all thirteen) and in the script's PAL (the ones it draws with).
TEST(ThemePalette, AgreesWithThePage)
{
    const auto sheet = pageColours(KAVEL_PAGE_STYLE, ":root {");
    const auto script = pageColours(KAVEL_PAGE_CONSTANTS, "export const PAL = {");
    ASSERT_FALSE(script.empty());
    const auto& pal = KavelTheme::palette();
    const std::pair<const char*, juce::Colour> fields[] = {
        {"bg", pal.bg},       {"panel", pal.panel}, {"raised", pal.raised}, {"edge", pal.edge},
        {"lane", pal.lane},   {"step", pal.step},   {"beat", pal.beat},     {"fg", pal.fg},
        {"muted", pal.muted}, {"ink", pal.ink},     {"accent", pal.accent}, {"warn", pal.warn},
        {"good", pal.good}};
    for (const auto& [name, colour] : fields)
    {
        ASSERT_TRUE(sheet.count(name)) << "the style sheet has no colour " << name;
        EXPECT_EQ(colour.getARGB(), sheet.at(name)) << name;
        if (script.count(name))
        {
            EXPECT_EQ(colour.getARGB(), script.at(name)) << name;
        }
    }
}

TEST(ThemePalette, ModeColoursAgreeWithThePage)
{
    const auto page = pageColours(KAVEL_PAGE_CONSTANTS, "export const COLOUR = {");
    for (int m = 1; m < kavel::numModes; ++m)
    {
        const char* id = kavel::modeId(Mode(m));
        ASSERT_TRUE(page.count(id)) << id;
        EXPECT_EQ(KavelTheme::modeColour(Mode(m)).getARGB(), page.at(id)) << id;
    }
    // The eraser is drawn in the muted colour here, where the page draws it light.
    EXPECT_EQ(KavelTheme::modeColour(Mode::normal), KavelTheme::palette().muted);
    EXPECT_EQ(KavelTheme::modeColour(Mode(200)), KavelTheme::palette().muted);
}

TEST(ThemeFonts, ComeFromTheEmbeddedFaces)
{
    EXPECT_EQ(KavelTheme::textFont(13.0f, false).getTypefaceName(), "Sora");
    EXPECT_EQ(KavelTheme::textFont(13.0f, true).getTypefaceName(), "Sora");
    EXPECT_EQ(KavelTheme::displayFont(20.0f).getTypefaceName(), "Unbounded");
    EXPECT_FLOAT_EQ(KavelTheme::textFont(13.0f, true).getHeight(), 13.0f);
    // The two Sora weights are different faces: the same text measures apart.
    const juce::String sample = "Repeat 1/16 Half";
    EXPECT_NE(KavelTheme::textFont(13.0f, false).getStringWidthFloat(sample),
              KavelTheme::textFont(13.0f, true).getStringWidthFloat(sample));
    const juce::Font caption = KavelTheme::captionFont();
    EXPECT_FLOAT_EQ(caption.getHeight(), 10.5f);
    EXPECT_FLOAT_EQ(caption.getExtraKerningFactor(), 0.08f);
}

// Sub-paths that draw something (a lone start point draws nothing).
int strokes(const juce::Path& path)
{
    int count = 0;
    bool fresh = false;
    for (juce::Path::Iterator it(path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            fresh = true;
        else if (fresh)
        {
            ++count;
            fresh = false;
        }
    }
    return count;
}

// Turning points of the glyph's y, which count a scratch's half periods.
int turns(const juce::Path& path)
{
    std::vector<float> ys;
    for (juce::Path::Iterator it(path); it.next();)
        ys.push_back(it.y1);
    int count = 0;
    for (std::size_t i = 1; i + 1 < ys.size(); ++i)
        if ((ys[i] - ys[i - 1]) * (ys[i + 1] - ys[i]) < 0) ++count;
    return count;
}

TEST(ThemeGlyphs, RepeatsCustomAndScratch)
{
    const juce::Rectangle<float> area(0, 0, 64, 20);
    const int sixteenth = *kavel::variantFromId(Mode::repeat, "1/16");
    const int half = *kavel::variantFromId(Mode::repeat, "1/2");
    // A quarter-beat repeat over one beat: four strokes, none joined.
    EXPECT_EQ(strokes(KavelTheme::modeGlyph(Mode::repeat, sixteenth, area, 1.0, nullptr)), 4);
    // A repeat longer than the block is one rising line.
    const auto whole = KavelTheme::modeGlyph(Mode::repeat, half, area, 1.0, nullptr);
    EXPECT_EQ(strokes(whole), 1);
    EXPECT_EQ(whole.getBounds(), juce::Rectangle<float>(0, 0, 64, 10));
    // A custom glyph without a curve is that same line.
    EXPECT_EQ(KavelTheme::modeGlyph(Mode::custom, 0, area, 1.0, nullptr).getBounds(),
              whole.getBounds());

    const int rate = kavel::defaultVariant(Mode::scratch);
    const double cycle = kavel::scratchCycleBeats(rate);
    // Shorter than one cycle: one full period (two turns); longer than eight: eight.
    EXPECT_EQ(turns(KavelTheme::modeGlyph(Mode::scratch, rate, area, cycle * 0.5, nullptr)), 2);
    EXPECT_EQ(turns(KavelTheme::modeGlyph(Mode::scratch, rate, area, cycle * 20, nullptr)), 16);
}

TEST(ThemeGlyphs, VolumeGlyphFollowsTheGain)
{
    const juce::Rectangle<float> area(0, 0, 100, 40);
    const int silent = *kavel::variantFromId(Mode::mute, "silent");
    const auto path = KavelTheme::modeGlyph(Mode::mute, silent, area, 1.0, nullptr);
    // Gain 0 sits 0.7 of the half height below the middle: y = 20 + 14.
    EXPECT_NEAR(path.getBounds().getY(), 34.0f, 0.01f);
    EXPECT_NEAR(path.getBounds().getHeight(), 0.0f, 0.01f);
}

bool anyInk(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0) return true;
    return false;
}

TEST(ThemeIcons, KnownNamesDrawAndUnknownOnesDoNot)
{
    for (const char* name : {"prev", "next", "down", "undo", "redo", "gear", "play", "pause"})
    {
        juce::Image image(juce::Image::ARGB, 24, 24, true);
        juce::Graphics g(image);
        KavelTheme::drawIcon(g, name, {2, 2, 20, 20}, juce::Colours::white);
        EXPECT_TRUE(anyInk(image)) << name;
    }
    juce::Image image(juce::Image::ARGB, 24, 24, true);
    juce::Graphics g(image);
    KavelTheme::drawIcon(g, "kettle", {2, 2, 20, 20}, juce::Colours::white);
    EXPECT_FALSE(anyInk(image));
}

TEST(ThemeIcons, GearHasItsHoleInTheBackground)
{
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(image);
    KavelTheme::drawIcon(g, "gear", {0, 0, 40, 40}, juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(20, 20), KavelTheme::palette().bg);
    EXPECT_EQ(image.getPixelAt(20, 6), juce::Colours::white); // ring
    EXPECT_EQ(image.getPixelAt(20, 1), juce::Colours::white); // tooth straight up
}

TEST(ThemePanels, PanelFillsAndOutlines)
{
    juce::Image image(juce::Image::RGB, 40, 30, true);
    juce::Graphics g(image);
    KavelTheme::drawTrack(g, {0, 0, 40, 30}, true);
    EXPECT_EQ(image.getPixelAt(20, 15), KavelTheme::palette().bg);
    EXPECT_EQ(image.getPixelAt(20, 0), KavelTheme::palette().edge);
}

} // namespace
