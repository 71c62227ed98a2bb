// The editor window against a real processor: slot following, the menus read
// with the framework's iterator and answered through their handlers, saving
// and deleting against a library another instance or process changes
// meanwhile, stepping and the variant tiles.

#include "EditorRig.h"
#include "editor/native/SlotFollower.h"
#include "editor/webview/TestProcess.h"
#include "plugin/ProcessorHarness.h"
#include "ui/model/Catalogue.h"
#include "user/UserFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <tuple>

namespace
{
using namespace native_test;
using kavel::Mode;

kavel::Pattern painted(int start, int end, Mode mode = Mode::repeat, int variant = 0)
{
    kavel::Pattern p;
    p.paint(start, end, mode, variant);
    return p;
}

// The factory patterns of the first category, as the list shows them.
std::vector<kavel::Pattern> firstCategoryPatterns(juce::String& category)
{
    category = kavel::factoryCategories().front();
    std::vector<kavel::Pattern> out;
    for (const auto& e : kavel::factoryPatterns())
        if (category == e.category)
            if (auto p = kavel::Pattern::fromText(e.text)) out.push_back(*p);
    return out;
}

TEST(KavelEditorWindow, OpensOnTheProcessorsSlotAtTheSavedScale)
{
    for (const auto& [scale, w, h] :
         {std::tuple{0.75f, 780, 405}, std::tuple{1.0f, 1040, 540}, std::tuple{1.5f, 1560, 810}})
    {
        EditorRig rig(scale);
        rig.editor.reset();
        rig.processor->selectSlot(4);
        rig.open();
        EXPECT_EQ(rig.editor->getWidth(), w);
        EXPECT_EQ(rig.editor->getHeight(), h);
        EXPECT_EQ(rig.editor->getShownSlot(), 4);
        EXPECT_EQ(rig.editor->patternGrid().getSlot(), 4);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(rig.editor->slotButton(i).getToggleState(), i == 4) << i;
        EXPECT_EQ(rig.editor->patternButton().getButtonText(),
                  rig.editor->patternName(rig.processor->bank()[4]));
        // The slot's pattern is a factory pattern: its category is shown, it is marked.
        ASSERT_TRUE(rig.editor->presetList().getCurrent().has_value());
        EXPECT_TRUE(*rig.editor->presetList().getCurrent() == rig.processor->bank()[4]);
    }
}

TEST(KavelEditorWindow, FollowsTheProcessorButNotBackAfterItsOwnChoice)
{
    // Readings a timer sees: the processor's slot and the engine's count.
    struct Tick
    {
        int processorSlot, count, expectShown;
    };
    const std::vector<Tick> afterChoosing3 = {
        {1, 10, 3}, // the block in flight publishes the old slot: hold
        {1, 11, 3}, // still that block's doing
        {3, 12, 3}, // the new slot arrives
        {5, 13, 5}, // then MIDI or the chain moves it: follow
    };
    SlotFollower follower;
    int shown = 1;
    follower.chose(3, 10);
    shown = 3;
    for (const auto& t : afterChoosing3)
    {
        if (auto s = follower.follow(t.processorSlot, t.count, shown)) shown = *s;
        EXPECT_EQ(shown, t.expectShown) << t.processorSlot << " at " << t.count;
    }
    // A chain that overrides the choice wins once a whole later block ran.
    follower.chose(7, 20);
    shown = 7;
    for (int count : {20, 21, 22})
        if (auto s = follower.follow(2, count, shown)) shown = *s;
    EXPECT_EQ(shown, 2);
    // Without audio the count never moves; the hold ends after its ticks.
    follower.chose(9, 30);
    shown = 9;
    for (int i = 0; i <= SlotFollower::holdTicks; ++i)
        if (auto s = follower.follow(4, 30, shown)) shown = *s;
    EXPECT_EQ(shown, 4);

    EditorRig rig;
    rig.editor->slotButton(6).onClick();
    EXPECT_EQ(rig.processor->shownSlotNow(), 6);
    rig.editor->tick();
    EXPECT_EQ(rig.editor->getShownSlot(), 6);
    rig.processor->selectSlot(2); // as automation would, seen by the timer
    rig.editor->tick();
    EXPECT_EQ(rig.editor->getShownSlot(), 2);
    EXPECT_TRUE(rig.editor->slotButton(2).getToggleState());
}

// The timer keeps the display's pace only while something moves; with the
// host stopped it looks a few times a second, and rarely without audio.
TEST(KavelEditorWindow, TicksOnlyAsOftenAsSomethingCanMove)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    rig.editor->tick();
    EXPECT_EQ(editor.tickInterval(), KavelEditor::restingTickMs);

    editor.slotButton(3).onClick();
    EXPECT_EQ(editor.tickInterval(), KavelEditor::movingTickMs);
    editor.tick(); // the processor took the choice at once: nothing waits
    EXPECT_EQ(editor.tickInterval(), KavelEditor::restingTickMs);

    kavel_test::TestPlayHead transport;
    auto& processor = *rig.processor;
    processor.setPlayHead(&transport);
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    const auto blockThenTick = [&]
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
        transport.ppq += transport.playing ? 512.0 / 24000.0 : 0.0;
        editor.tick();
    };
    struct Step
    {
        bool playing;
        bool audio;
        int interval;
        bool playhead;
    };
    for (const auto& step : {Step{false, true, KavelEditor::watchingTickMs, false},
                             Step{true, true, KavelEditor::movingTickMs, true},
                             Step{false, true, KavelEditor::watchingTickMs, false},
                             Step{false, false, KavelEditor::watchingTickMs, false},
                             Step{false, false, KavelEditor::restingTickMs, false}})
    {
        transport.playing = step.playing;
        if (step.audio)
            blockThenTick();
        else
            editor.tick();
        EXPECT_EQ(editor.tickInterval(), step.interval) << step.playing << step.audio;
        EXPECT_EQ(editor.patternGrid().playheadShown(), step.playhead);
    }
    processor.releaseResources();
    processor.setPlayHead(nullptr);
}

TEST(KavelEditorMenus, ResultsAfterTheEditorClosedOrDismissedDoNothing)
{
    EditorRig rig;
    const kavel::Pattern before = rig.shown();
    ASSERT_GT(before.blockCount, 0);
    std::vector<KavelEditor::Menu> menus{rig.editor->patternMenu(), rig.editor->lengthMenu(),
                                         rig.editor->categoryMenu(), rig.editor->variantMenu()};
    for (auto& m : menus)
        m.onResult(0);
    EXPECT_TRUE(rig.shown() == before);
    rig.editor.reset();
    menus[0].onResult(30004); // Clear pattern
    menus[1].onResult(4);     // 4 bars
    menus[2].onResult(1);
    menus[3].onResult(1);
    EXPECT_TRUE(rig.processor->bank()[0] == before);
    EXPECT_FALSE(rig.processor->undoManager().canUndo());
}

TEST(KavelEditorMenus, PatternMenuItemsAndTheirActions)
{
    EditorRig rig;
    auto menu = rig.editor->patternMenu();
    const auto items = entriesOf(menu.menu);
    ASSERT_GE(items.size(), 5u);
    EXPECT_EQ(items[0].id, 30001);
    EXPECT_EQ(items[1].text, "My patterns (none saved yet)");
    EXPECT_FALSE(items[1].enabled);
    EXPECT_EQ(idOf(menu.menu, "Copy pattern"), 30002);
    const auto paste =
        std::find_if(items.begin(), items.end(), [](auto& e) { return e.id == 30003; });
    ASSERT_NE(paste, items.end());
    EXPECT_FALSE(paste->enabled); // an empty clipboard

    // Copy, clear (length and curves kept), then paste the copy back.
    kavel::Pattern original = rig.shown();
    original.length = kavel::Length::twoBars;
    rig.processor->setPattern(0, original, false);
    rig.editor->patternMenu().onResult(30002);
    EXPECT_TRUE(rig.clipboard.startsWith("orvoKavel pattern: "));
    rig.editor->patternMenu().onResult(30004);
    EXPECT_EQ(rig.shown().blockCount, 0);
    EXPECT_EQ(rig.shown().length, kavel::Length::twoBars);
    EXPECT_EQ(rig.shown().curveCount, original.curveCount);
    EXPECT_FALSE(entriesOf(rig.editor->patternMenu().menu).back().enabled); // nothing to clear
    auto pasteMenu = rig.editor->patternMenu();
    EXPECT_TRUE(entriesOf(pasteMenu.menu)[3].enabled);
    pasteMenu.onResult(30003);
    EXPECT_TRUE(rig.shown() == original);

    // A prefixed text that does not read changes nothing.
    rig.clipboard = "orvoKavel pattern: 1bar|nonsense";
    rig.editor->patternMenu().onResult(30003);
    EXPECT_TRUE(rig.shown() == original);
}

TEST(KavelEditorMenus, LoadingAndDeletingUseWhatTheMenuWasBuiltFrom)
{
    EditorRig rig;
    UserLibrary other; // another instance on the same file
    const kavel::Pattern a = painted(0, 24), b = painted(24, 48, Mode::reverse);
    ASSERT_TRUE(other.savePattern("Beta", b, {}));
    ASSERT_TRUE(other.savePattern("Delta", a, {}));
    auto menu = rig.editor->patternMenu();
    const int loadDelta = idOf(menu.menu, "Delta");
    const int deleteDelta = idOf(menu.menu, "Delta", 20000);
    const int deleteBeta = idOf(menu.menu, "Beta", 20000);
    ASSERT_EQ(loadDelta, 10001);
    ASSERT_EQ(deleteDelta, 20001);

    // Meanwhile the other instance adds "Alpha" (sorted first) and saves a
    // new "Beta" over the old one.
    ASSERT_TRUE(other.savePattern("Alpha", painted(0, 96), {}));
    ASSERT_TRUE(other.savePattern("Beta", painted(96, 192), {}));

    menu.onResult(loadDelta);
    EXPECT_TRUE(rig.shown() == a) << "loaded what the menu showed, not entry 1 of today's list";
    menu.onResult(deleteDelta);
    menu.onResult(deleteBeta); // its text changed since the menu was built: kept
    other.reload();
    juce::StringArray names;
    for (const auto& e : other.patterns)
        names.add(e.name);
    EXPECT_EQ(names.joinIntoString(","), "Alpha,Beta");
}

TEST(KavelEditorMenus, DeletingWhileAnotherProcessAddsEntriesLosesNone)
{
    using namespace std::chrono_literals;
    constexpr int deletions = 6, written = 200;
    EditorRig rig;
    UserLibrary other;
    ASSERT_TRUE(other.savePattern("Kept", painted(0, 12), {}));
    ASSERT_TRUE(other.saveEntry("blockcats", "Own colour", "#102030", {}));
    for (int i = 0; i < deletions; ++i)
        ASSERT_TRUE(
            other.savePattern("Gone " + juce::String(i), painted(12 * i + 12, 12 * i + 24), {}));
    auto menu = rig.editor->patternMenu();
    std::vector<int> deleteIds;
    for (int i = 0; i < deletions; ++i)
    {
        deleteIds.push_back(idOf(menu.menu, "Gone " + juce::String(i), 20000));
        ASSERT_GT(deleteIds.back(), 0);
    }

    // Another process saves colours and rhythms "Writer <n>" into the same
    // file, one locked save each.
    kavel::webview::testing::TestProcess writer(
        {KAVEL_LIBRARY_WRITER, UserLibrary::defaultFile().getFullPathName().toStdString(), "Writer",
         std::to_string(written)});
    ASSERT_GT(writer.pid(), 0);
    const auto writtenSoFar = [&]
    {
        other.reload();
        return int(other.blockcats.size() + other.rhythms.size()) - 1;
    };
    const auto stillSaved = [&](int i)
    {
        other.reload();
        return std::any_of(other.patterns.begin(), other.patterns.end(),
                           [&](const auto& e) { return e.name == "Gone " + juce::String(i); });
    };
    // Each deletion waits for a few more of the writer's saves, so that the
    // file holds entries the menu was never built from, and the deletions are
    // spread through the writer's run. A deletion that could not get the
    // library's lock in time from the busy writer leaves the pattern listed
    // and says so in the caption row; like a user seeing that, the test
    // deletes it again.
    int overlapping = 0;
    for (int i = 0; i < deletions; ++i)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (writtenSoFar() < 10 * (i + 1) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        overlapping += writtenSoFar() < written ? 1 : 0;
        for (int attempt = 0; attempt < 5 && stillSaved(i); ++attempt)
        {
            menu.onResult(deleteIds[std::size_t(i)]);
            if (stillSaved(i))
            {
                EXPECT_TRUE(rig.editor->captionText().startsWith("Couldn't delete"))
                    << "a delete that left the pattern in the file said nothing";
            }
        }
    }
    EXPECT_GT(overlapping, 0) << "the writer ended before the deletions: nothing overlapped";
    const auto status = writer.waitForExit(60s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "a save of the writer failed";

    const UserLibrary after;
    juce::StringArray names;
    for (const auto& e : after.patterns)
        names.add(e.name);
    EXPECT_EQ(names.joinIntoString(","), "Kept");
    EXPECT_EQ(int(after.blockcats.size() + after.rhythms.size()), written + 1);
    const auto holds = [](const UserLibrary::List& list, const juce::String& name) {
        return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.name == name; });
    };
    EXPECT_TRUE(holds(after.blockcats, "Own colour"));
    for (int n = 0; n < written; ++n)
        EXPECT_TRUE(
            holds(n % 2 == 0 ? after.blockcats : after.rhythms, "Writer " + juce::String(n)))
            << "Writer " << n;
}

// A delete the library could not write says so in the caption row, and the
// pattern stays.
TEST(KavelEditorMenus, AFailedDeleteIsReported)
{
    EditorRig rig;
    UserLibrary other;
    ASSERT_TRUE(other.savePattern("Held", painted(0, 24), {}));
    auto menu = rig.editor->patternMenu();
    const int deleteHeld = idOf(menu.menu, "Held", 20000);
    {
        // Another holder keeps the library's lock past the wait.
        const juce::File file = UserLibrary::defaultFile();
        const userfiles::FileLock held(file.getSiblingFile(file.getFileName() + ".lock"));
        menu.onResult(deleteHeld);
    }
    EXPECT_TRUE(rig.editor->captionText().startsWith(
        juce::String::fromUTF8("Couldn't delete \xe2\x80\x9cHeld\xe2\x80\x9d")))
        << rig.editor->captionText();
    other.reload();
    ASSERT_EQ(other.patterns.size(), 1u);
    menu.onResult(deleteHeld);
    other.reload();
    EXPECT_TRUE(other.patterns.empty());
}

TEST(KavelEditorMenus, LengthCategoryAndVariantMenus)
{
    EditorRig rig;
    auto lengths = entriesOf(rig.editor->lengthMenu().menu);
    ASSERT_EQ(lengths.size(), 4u);
    EXPECT_EQ(lengths[0].text, "1/2 bar (1/32 steps)");
    EXPECT_EQ(lengths[3].text, "4 bars (1/8 steps)");
    rig.editor->lengthMenu().onResult(3);
    EXPECT_EQ(rig.shown().length, kavel::Length::twoBars);
    EXPECT_TRUE(entriesOf(rig.editor->lengthMenu().menu)[2].ticked);
    kavel::Pattern free = rig.shown();
    free.quarterBeats = 6;
    rig.processor->setPattern(0, free, false);
    for (const auto& e : entriesOf(rig.editor->lengthMenu().menu))
        EXPECT_FALSE(e.ticked) << e.text;

    auto categories = rig.editor->categoryMenu();
    EXPECT_EQ(entriesOf(categories.menu)[0].text, "My patterns");
    EXPECT_EQ(headersOf(categories.menu), std::vector<juce::String>{"Factory"});
    categories.onResult(3);
    EXPECT_EQ(rig.editor->getShownCategory(), juce::String(kavel::factoryCategories()[1]));

    // A variant picked from "More" that did not fit shows as the last tile, lit.
    rig.editor->chooseTool(Mode::mute);
    const int count = kavel::numVariants(Mode::mute);
    ASSERT_TRUE(rig.editor->moreButton().isVisible());
    rig.editor->variantMenu().onResult(count); // the last variant
    int last = -1;
    for (int i = 0; i < rig.editor->tilePoolSize(); ++i)
        if (rig.editor->tile(i).isVisible()) last = i;
    ASSERT_GE(last, 0);
    EXPECT_EQ(rig.editor->tile(last).getButtonText(), kavel::variantLabel(Mode::mute, count - 1));
    EXPECT_TRUE(rig.editor->tile(last).getToggleState());
}

TEST(KavelEditorTiles, AFixedPoolRelabelledNeverRebuilt)
{
    EditorRig rig;
    std::vector<juce::TextButton*> pool;
    for (int i = 0; i < rig.editor->tilePoolSize(); ++i)
        pool.push_back(&rig.editor->tile(i));
    for (Mode m : toolModes)
    {
        rig.editor->chooseTool(m);
        ASSERT_EQ(rig.editor->tilePoolSize(), int(pool.size()));
        for (int i = 0; i < int(pool.size()); ++i)
            EXPECT_EQ(&rig.editor->tile(i), pool[std::size_t(i)]);
    }
    // A click that changes the labels (a selected block takes the variant,
    // the tiles refresh) runs inside the tile's own handler.
    rig.processor->setPattern(0, painted(0, 48, Mode::repeat, 0), false);
    rig.editor->chooseTool(Mode::repeat);
    rig.editor->patternGrid().setSelection(0, 48, kavel::laneBit(kavel::Lane::time));
    rig.editor->tile(1).onClick();
    EXPECT_EQ(rig.shown().blocks[0].variant, 1);
    EXPECT_TRUE(rig.editor->deleteButton().isVisible());
    EXPECT_EQ(rig.editor->captionText(), "Selected repeat: slice");
}

TEST(KavelEditorSave, DefaultNameIsTheFirstFreeOneIgnoringCase)
{
    const std::vector<std::pair<std::vector<const char*>, const char*>> cases = {
        {{}, "My pattern 1"},
        {{"My pattern 2"}, "My pattern 1"},
        {{"MY PATTERN 1", "my pattern 2", "Other"}, "My pattern 3"},
    };
    for (const auto& [names, expected] : cases)
    {
        EditorRig rig;
        UserLibrary other;
        int n = 0;
        for (const char* name : names)
        {
            ASSERT_TRUE(other.savePattern(name, painted(12 * n, 12 * n + 12), {}));
            ++n;
        }
        rig.editor->askToSavePattern();
        EXPECT_TRUE(rig.editor->namePrompt().isVisible());
        EXPECT_EQ(rig.editor->namePrompt().field().getText(), expected);
        // Return keeps a new pattern and replaces none.
        rig.editor->namePrompt().save();
        other.reload();
        EXPECT_EQ(int(other.patterns.size()), int(names.size()) + 1);
        EXPECT_FALSE(rig.editor->namePrompt().isVisible());
        EXPECT_EQ(rig.editor->getShownCategory(), KavelEditor::myPatterns);
    }
}

TEST(KavelEditorSave, SavesThePatternFromWhenThePromptOpenedAndReportsFailure)
{
    EditorRig rig;
    const kavel::Pattern first = painted(0, 36);
    rig.processor->setPattern(0, first, false);
    rig.editor->askToSavePattern();
    // The slot changes under the open prompt (a note, the chain).
    rig.processor->setPattern(0, painted(48, 96, Mode::half), false);
    rig.processor->selectSlot(3);
    rig.editor->tick();

    // The library's folder cannot be made: a plain file stands in its place.
    const juce::File folder = UserLibrary::defaultFile().getParentDirectory();
    ASSERT_TRUE(folder.deleteRecursively());
    ASSERT_TRUE(folder.replaceWithText("in the way"));
    auto& prompt = rig.editor->namePrompt();
    prompt.field().setText("Kept", true);
    prompt.save();
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_TRUE(prompt.hasAction());
    EXPECT_TRUE(prompt.errorText().isNotEmpty());
    EXPECT_NE(rig.editor->getShownCategory(), KavelEditor::myPatterns);

    ASSERT_TRUE(folder.deleteFile());
    prompt.save();
    EXPECT_FALSE(prompt.isVisible());
    UserLibrary other;
    ASSERT_EQ(other.patterns.size(), 1u);
    EXPECT_EQ(other.patterns[0].name, "Kept");
    EXPECT_EQ(other.findPatternName(first), "Kept");
}

TEST(KavelEditorStepping, ContinuesInTheListBeingBrowsed)
{
    EditorRig rig;
    juce::String category;
    const auto factory = firstCategoryPatterns(category);
    ASSERT_GE(factory.size(), 4u);
    // The library holds a copy of the category's second pattern and one more.
    UserLibrary other;
    ASSERT_TRUE(other.savePattern("Copy", factory[1], {}));
    ASSERT_TRUE(other.savePattern("Mine", painted(0, 12), {}));

    rig.processor->setPattern(0, factory[0], false);
    rig.editor->showCategory(category);
    rig.editor->stepPattern(1);
    EXPECT_TRUE(rig.shown() == factory[1]);
    EXPECT_EQ(rig.editor->getShownCategory(), category);
    rig.editor->stepPattern(1);
    EXPECT_TRUE(rig.shown() == factory[2]) << "stepping left the catalogue for the library";
    rig.editor->stepPattern(-1);
    rig.editor->stepPattern(-1);
    EXPECT_TRUE(rig.shown() == factory[0]);

    // From a pattern in no list, with no step yet: forward is the first entry.
    EditorRig fresh;
    UserLibrary again;
    ASSERT_TRUE(again.savePattern("Copy", factory[1], {}));
    fresh.processor->setPattern(0, painted(180, 192, Mode::stop), false);
    fresh.editor->stepPattern(1);
    EXPECT_TRUE(fresh.shown() == factory[1]);
    EXPECT_EQ(fresh.editor->getShownCategory(), KavelEditor::myPatterns);
    fresh.editor->stepPattern(-1); // wraps to the catalogue's last pattern
    EXPECT_TRUE(fresh.shown() == *kavel::Pattern::fromText(
                                     []
                                     {
                                         const char* last = "";
                                         for (const char* c : kavel::factoryCategories())
                                             for (const auto& e : kavel::factoryPatterns())
                                                 if (std::string_view(e.category) == c)
                                                     last = e.text;
                                         return std::string(last);
                                     }()));
}

TEST(KavelEditorPresets, ContextMenuDeletesOnlyTheEntryItWasBuiltFor)
{
    EditorRig rig;
    UserLibrary other;
    ASSERT_TRUE(other.savePattern("One", painted(0, 12), {}));
    rig.editor->showCategory(KavelEditor::myPatterns);
    ASSERT_EQ(rig.editor->presetList().getItems().size(), 1u);
    auto menu = rig.editor->presetMenu(rig.editor->presetList().getItems()[0]);
    const auto items = entriesOf(menu.menu);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, juce::String::fromUTF8("Delete \xe2\x80\x9cOne\xe2\x80\x9d"));
    ASSERT_TRUE(other.savePattern("One", painted(12, 24), {})); // replaced meanwhile
    menu.onResult(1);
    other.reload();
    EXPECT_EQ(other.patterns.size(), 1u);
    rig.editor->showCategory(KavelEditor::myPatterns);
    auto again = rig.editor->presetMenu(rig.editor->presetList().getItems()[0]);
    EXPECT_TRUE(entriesOf(again.menu)[0].enabled);
    rig.editor.reset();
    again.onResult(1);
    other.reload();
    EXPECT_EQ(other.patterns.size(), 1u);
}

} // namespace
