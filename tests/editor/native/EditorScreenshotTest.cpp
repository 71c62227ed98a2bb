// Pictures of the whole native editor at three scales, for people to look at:
// a factory pattern, a selection, the settings panel and the name prompt.
// Written when KAVEL_NATIVE_SHOTS names a folder; skipped otherwise.

#include "../../juce/TestSupport.h"
#include "EditorRig.h"

#include "ui/model/Catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace native_test;

void writeShot(KavelEditor& editor, const juce::File& file)
{
    juce::Image image(juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g(image);
        editor.paintEntireComponent(g, false);
    }
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

TEST(Screenshots, WholeEditorAtThreeScales)
{
    const char* folder = std::getenv("KAVEL_NATIVE_SHOTS");
    if (folder == nullptr) GTEST_SKIP() << "set KAVEL_NATIVE_SHOTS to write pictures";
    const juce::File out(folder);
    out.createDirectory();
    for (float scale : {0.75f, 1.0f, 1.5f})
    {
        EditorRig rig(scale);
        const juce::String suffix = juce::String(scale, 2) + ".png";
        rig.processor->selectSlot(2);
        rig.editor->tick();
        // A factory pattern with a few blocks, two of them side by side in one lane.
        for (const auto& entry : kavel::factoryPatterns())
        {
            const auto p = kavel::Pattern::fromText(entry.text);
            if (*entry.category != 0 && p && p->blockCount >= 3 &&
                p->blocks[0].lane() == p->blocks[1].lane())
            {
                rig.processor->setPattern(2, *p, true);
                pumpFor(20); // the editor hears of the change by message
                break;
            }
        }
        writeShot(*rig.editor, out.getChildFile("editor-factory-" + suffix));

        const auto& p = rig.shown();
        ASSERT_GT(p.blockCount, 2);
        rig.editor->patternGrid().setSelection(p.blocks[0].start, p.blocks[1].end(),
                                               kavel::laneBit(p.blocks[0].lane()));
        writeShot(*rig.editor, out.getChildFile("editor-selection-" + suffix));
        rig.editor->patternGrid().setSelection(-1, -1, 0);

        rig.editor->settingsButton().onClick();
        writeShot(*rig.editor, out.getChildFile("editor-settings-" + suffix));
        rig.editor->settingsButton().onClick();

        rig.editor->askToSavePattern();
        writeShot(*rig.editor, out.getChildFile("editor-prompt-" + suffix));
        rig.editor->namePrompt().dismiss();
    }
}

} // namespace
