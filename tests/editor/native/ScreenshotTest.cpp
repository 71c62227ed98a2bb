// Writes pictures of the grid and the time line at three scales, for people
// to look at, when KAVEL_NATIVE_SHOTS names a folder; skipped otherwise.

#include "GridDriver.h"
#include "editor/native/KavelTheme.h"
#include "editor/native/TimeLine.h"
#include "ui/model/Catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace
{

// The factory pattern with the most blocks among those with a volume lane.
kavel::Pattern busiestFactoryPattern(std::string& name)
{
    // Stays an empty pattern, and `name` stays untouched, if no entry qualifies.
    kavel::Pattern best;
    for (const auto& entry : kavel::factoryPatterns())
    {
        const auto p = kavel::Pattern::fromText(entry.text);
        // Skips text that does not parse before looking at its lanes; the order of the two tests
        // keeps the empty optional from being read.
        if (!p || (p->lanesUsed() & kavel::laneMaskVolume) == 0) continue;
        // Strictly greater, so the first of several equally busy patterns wins and the pictures
        // stay comparable between runs.
        if (p->blockCount > best.blockCount)
        {
            best = *p;
            name = entry.name;
        }
    }
    return best;
}

TEST(Screenshots, GridAndTimeLineAtThreeScales)
{
    const char* folder = std::getenv("KAVEL_NATIVE_SHOTS");
    // GTEST_SKIP also returns from the test, so nothing below runs without a folder.
    if (folder == nullptr) GTEST_SKIP() << "set KAVEL_NATIVE_SHOTS to write pictures";
    const juce::File out(folder);
    out.createDirectory();

    native_test::GridRig rig;
    std::string name;
    const kavel::Pattern busy = busiestFactoryPattern(name);
    rig.processor->setPattern(0, busy, false);
    std::cout << "pattern: " << name << " " << busy.toText() << "\n";

    juce::Component frame;
    TimeLine line(*rig.processor);
    frame.setSize(1040, 420);
    // The frame only refers to its children; the grid still belongs to the rig and the time line
    // to this function.
    frame.addAndMakeVisible(*rig.grid);
    frame.addAndMakeVisible(line);
    rig.grid->setBounds(20, 20, 1000, 300);
    line.setBounds(20, 330, 1000, 74);
    // Selects the second block to get an outline into the picture, so the chosen pattern needs at
    // least two blocks.
    rig.grid->setSelectedStart(busy.blocks[1].start, busy.blocks[1].lane());
    rig.grid->setPlayhead(busy.beats() * 0.3, true);
    line.setPlayhead(busy.beats() * 0.3, true);

    for (float scale : {0.75f, 1.0f, 1.5f})
    {
        // The image grows with the scale: 1040 by 420 becomes 780 by 315 at 0.75 and 1560 by 630
        // at 1.5.
        juce::Image image(juce::Image::RGB, juce::roundToInt(1040 * scale),
                          juce::roundToInt(420 * scale), true);
        {
            juce::Graphics g(image);
            g.fillAll(KavelTheme::palette().bg);
            // Scales the drawing itself, so lines and text are rendered at the final size rather
            // than stretched from a bitmap.
            g.addTransform(juce::AffineTransform::scale(scale));
            frame.paintEntireComponent(g, false);
        }
        const juce::File file = out.getChildFile("grid-" + juce::String(scale, 2) + ".png");
        // JUCE's FileOutputStream writes at the end of an existing file, so an old picture has to
        // go first.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
}

} // namespace
