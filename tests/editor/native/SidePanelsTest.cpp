// The preset list (scrolling, picking, the wheel), the settings panel (its
// controls move the parameters and the settings file; the update status) and
// the name prompt.

#include "../../juce/TestHttpServer.h"
#include "../../juce/TestSupport.h"
#include "EditorRig.h"
#include "editor/native/NamePrompt.h"
#include "editor/native/PresetList.h"
#include "editor/native/SettingsPanel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace native_test;

// Gives each row a pattern of its own, because the list finds its current row by pattern. The step
// wraps after 16 items and the variant then goes up: item 20 paints 240 % 192 = 48 to 60 with
// variant 1.
std::vector<PresetList::Item> itemsFor(int n)
{
    std::vector<PresetList::Item> items;
    for (int i = 0; i < n; ++i)
    {
        kavel::Pattern p;
        p.paint(i * 12 % 192, i * 12 % 192 + 12, kavel::Mode::repeat, i / 16);
        items.push_back({"P" + juce::String(i), p});
    }
    return items;
}

// Builds an event by hand, so the tests can call a component's mouse handlers without a real
// pointer. `down` is where the press began; the event counts as a single click that has not been
// dragged.
juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods,
                         juce::Point<float> down)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, p, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f,
                            0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), down,
                            juce::Time::getCurrentTime(), 1, false);
}

TEST(PresetListTest, ScrollBarThumbAndWheel)
{
    struct Case
    {
        int rows, height;
        bool scrolls;
        int thumb;
    };
    // Rows are 26 pixels high. Nine fill 234 exactly and need no bar. Ten take 260, so the thumb
    // is 234 * 234 / 260 = 210.6, rounded to 211. For 200 rows the same sum gives about 10.5, and
    // the thumb stops at its smallest height, 24.
    for (const auto& c :
         {Case{9, 234, false, 0}, Case{10, 234, true, 211}, Case{200, 234, true, 24}})
    {
        PresetList list;
        list.setBounds(0, 0, 228, c.height);
        list.setItems(itemsFor(c.rows), "empty");
        EXPECT_EQ(list.scrolls(), c.scrolls) << c.rows;
        EXPECT_EQ(list.thumbArea().getHeight(), c.thumb) << c.rows;
        juce::MouseWheelDetails wheel{0.0f, -1.0f, false, false, false};
        list.mouseWheelMove(mouseAt(list, {50, 50}, {}, {50, 50}), wheel);
        // One wheel unit moves 156 pixels, six rows, but not past the end: ten rows leave only 260
        // - 234 = 26 to scroll.
        EXPECT_EQ(list.getScroll(), c.scrolls ? std::min(156, list.maxScroll()) : 0);
    }
}

TEST(PresetListTest, PicksMarksAndScrollsToTheCurrentRow)
{
    PresetList list;
    list.setBounds(0, 0, 228, 234);
    auto items = itemsFor(40);
    // With rows 5 and 30 equal, the current pattern matches twice. The scroll staying at 0 shows
    // that the earlier row is used.
    items[30].pattern = items[5].pattern; // the same pattern twice
    list.setItems(items, "empty");
    list.setCurrent(items[5].pattern);
    list.scrollToCurrent();
    EXPECT_EQ(list.getScroll(), 0); // row 5 is already visible
    list.setCurrent(items[20].pattern);
    list.scrollToCurrent();
    // Row 20 starts at 520, below the visible 234 pixels. Scrolling to 494 leaves one row of
    // context above it.
    EXPECT_EQ(list.getScroll(), 26 * 19);

    juce::String picked, menued;
    list.onPick = [&](const PresetList::Item& i) { picked = i.name; };
    list.onMenu = [&](const PresetList::Item& i) { menued = i.name; };
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    // With the list scrolled to 494, y 30 is content position 524, and 524 / 26 falls in row 20.
    // The left press at y 60 is position 554, in row 21.
    list.mouseDown(mouseAt(list, {40, 30}, right, {40, 30}));
    EXPECT_EQ(menued, "P20");
    EXPECT_TRUE(*list.getCurrent() == items[20].pattern) << "the right button changed current";
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    list.mouseDown(mouseAt(list, {40, 60}, left, {40, 60}));
    EXPECT_EQ(picked, "P21");
    EXPECT_TRUE(*list.getCurrent() == items[21].pattern);
    // A press in the scroll bar column scrolls instead of picking.
    picked.clear();
    // The list is 228 wide, so x 225 is in the bar, and y 230 is near its lower end, which takes
    // the list to the bottom.
    list.mouseDown(mouseAt(list, {225, 230}, left, {225, 230}));
    list.mouseUp(mouseAt(list, {225, 230}, left, {225, 230}));
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_EQ(list.getScroll(), list.maxScroll());
}

// Each test gets a fresh processor and editor, so parameters moved by one test do not reach the
// next.
class SettingsPanelTest : public testing::Test
{
protected:
    void SetUp() override { rig = std::make_unique<EditorRig>(); }
    void TearDown() override { rig.reset(); }
    // Reads the value the processor itself uses: a switch is 0 or 1 and a choice is its index,
    // both as floats.
    float param(const char* id)
    {
        return rig->processor->parameters().getRawParameterValue(id)->load();
    }
    std::unique_ptr<EditorRig> rig;
};

TEST_F(SettingsPanelTest, ControlsMoveTheParametersAndTheSettingsFile)
{
    auto& panel = rig->editor->settingsPanel();
    // Calls the handler directly, as no mouse event is needed to open the panel.
    rig->editor->settingsButton().onClick();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.sizeBox().getSelectedId(), 100);

    const std::vector<std::pair<juce::ToggleButton*, const char*>> toggles = {
        {&panel.midiToggle(), "midiSelect"},
        {&panel.heldToggle(), "keyHeld"},
        {&panel.stoppedToggle(), "freeRun"}};
    for (const auto& [toggle, id] : toggles)
    {
        const float before = param(id);
        // Flips whatever the parameter holds, so the test does not depend on its default. The
        // synchronous notification runs the panel's handler before the next line reads the
        // parameter.
        toggle->setToggleState(before < 0.5f, juce::sendNotificationSync);
        EXPECT_EQ(param(id), before < 0.5f ? 1.0f : 0.0f) << id;
    }
    // JUCE combo box ids start at 1, because 0 means nothing is selected, so id 4 is choice 3.
    panel.syncBox().setSelectedId(4, juce::sendNotificationSync);
    EXPECT_EQ(param("triggerSync"), 3.0f);

    panel.sizeBox().setSelectedId(150, juce::sendNotificationSync);
    // The size ids are percentages of a 1040 by 540 editor: 1040 * 1.5 = 1560 and 540 * 1.5 = 810.
    EXPECT_EQ(rig->editor->getWidth(), 1560);
    EXPECT_EQ(rig->editor->getHeight(), 810);
    // Parsed from the file on disk, which shows that the new size was saved at once and as a
    // factor, not a percentage.
    const auto saved = juce::JSON::parse(Settings::defaultFile());
    EXPECT_DOUBLE_EQ(double(saved["scale"]), 1.5);
    panel.sizeBox().setSelectedId(75, juce::sendNotificationSync);
    EXPECT_EQ(rig->editor->getWidth(), 780);

    panel.doneButton().onClick();
    EXPECT_FALSE(panel.isVisible());
}

// The panel's controls start right under the editor's header (no empty band
// above them), stay inside it and do not overlap.
TEST_F(SettingsPanelTest, ControlsStartUnderTheHeaderAndDoNotOverlap)
{
    auto& panel = rig->editor->settingsPanel();
    rig->editor->settingsButton().onClick();
    const auto children = panel.getChildren();
    // Starts at the bottom edge so that the first child already lowers it.
    int top = panel.getHeight();
    for (auto* a : children)
    {
        EXPECT_TRUE(panel.getLocalBounds().contains(a->getBounds())) << a->getName();
        top = std::min(top, a->getY());
        for (auto* b : children)
        {
            if (a != b)
            {
                // Rectangles that only touch do not intersect, so controls may sit edge to edge.
                EXPECT_FALSE(a->getBounds().intersects(b->getBounds()))
                    << a->getName() << " and " << b->getName();
            }
        }
    }
    // A margin and a section's caption row above the first control.
    EXPECT_LE(top, 60);
}

// Takes one panel through a check that hangs, one that finds the same version and one that finds a
// newer version. Each stage points the environment variable at another path of a local server
// before pressing Check.
TEST_F(SettingsPanelTest, UpdateStatusFollowsTheCheck)
{
    TestHttpServer server;
    ASSERT_GT(server.port, 0);
    server.set("/hang", {200, "", "", true});
    server.set("/same", {200, R"({"version": "0.0.1"})", "", false});
    server.set(
        "/newer",
        {200, R"({"version": "9.9.9", "downloadUrl": " https://example.org/get "})", "", false});
    ScopedEnv url{"ORVOKAVEL_VERSION_URL", std::nullopt};
    auto& panel = rig->editor->settingsPanel();
    std::vector<juce::String> opened;
    // Replaces the real link opener, so the test records the address instead of starting a
    // browser.
    panel.openLink = [&](const juce::String& link)
    {
        opened.push_back(link);
        return true;
    };
    auto& checker = rig->processor->updateChecker();
    EXPECT_EQ(SettingsPanel::statusText(checker), "Press Check to look for a newer version.");
    EXPECT_EQ(panel.downloadButton().getButtonText(), "Get Latest Version");

    ::setenv("ORVOKAVEL_VERSION_URL", server.url("/hang").c_str(), 1);
    panel.checkButton().onClick();
    // Nothing has pumped messages since the click, so the panel must show the running check at
    // once. The disabled button keeps a second check from being started meanwhile.
    EXPECT_EQ(SettingsPanel::statusText(checker), "Checking...");
    EXPECT_EQ(panel.checkButton().getButtonText(), "Checking...");
    EXPECT_FALSE(panel.checkButton().isEnabled());
    // The hanging fetch gives up on its own; the failure never reads as up to date.
    ASSERT_TRUE(pumpUntil([&] { return !checker.isChecking(); }, 30000));
    // The checker can be finished before the panel has heard of it, so messages run a little
    // longer before the button is read.
    pumpFor(50);
    EXPECT_EQ(panel.checkButton().getButtonText(), "Check");
    EXPECT_TRUE(panel.checkButton().isEnabled());
    EXPECT_NE(SettingsPanel::statusText(checker), "You're up to date.");

    ::setenv("ORVOKAVEL_VERSION_URL", server.url("/same").c_str(), 1);
    panel.checkButton().onClick();
    ASSERT_TRUE(pumpUntil([&] { return !checker.isChecking(); }, 15000));
    pumpFor(50);
    EXPECT_EQ(SettingsPanel::statusText(checker), "You're up to date.");

    ::setenv("ORVOKAVEL_VERSION_URL", server.url("/newer").c_str(), 1);
    panel.checkButton().onClick();
    ASSERT_TRUE(pumpUntil([&] { return !checker.isChecking(); }, 15000));
    pumpFor(50);
    EXPECT_EQ(SettingsPanel::statusText(checker), "Update available: 9.9.9");
    // The same button changes its label once a newer version is known, and then opens the address
    // from the reply.
    EXPECT_EQ(panel.downloadButton().getButtonText(), "Download Update");
    panel.downloadButton().onClick();
    ASSERT_EQ(opened.size(), 1u);
    // The server's reply has a space on each side of the address; the link must arrive trimmed.
    EXPECT_EQ(opened[0], "https://example.org/get");
}

TEST(SettingsPanelLifetime, StopsListeningWhenDestroyed)
{
    ScopedEnv url{"ORVOKAVEL_VERSION_URL", std::nullopt};
    TestHttpServer server;
    server.set("/v", {200, R"({"version": "0.0.1"})", "", false});
    ::setenv("ORVOKAVEL_VERSION_URL", server.url("/v").c_str(), 1);
    EditorRig rig;
    rig.processor->updateChecker().requestUpdateCheck(true);
    rig.editor.reset(); // the check ends after the panel is gone
    ASSERT_TRUE(pumpUntil([&] { return !rig.processor->updateChecker().isChecking(); }, 15000));
    // Gives a late notification time to arrive. A panel still registered as a listener would be
    // called here after its destruction, so reaching the end is the result.
    pumpFor(100);
    SUCCEED();
}

TEST(NamePromptTest, SaveIsOnlyForANameAndRunsOnce)
{
    NamePrompt prompt;
    prompt.setBounds(0, 0, 1040, 540);
    int saves = 0;
    juce::String got;
    // A name of three spaces counts as no name: the button is disabled, and calling `save`
    // directly must not get round that.
    prompt.open("Save pattern", "detail", "   ",
                [&](const juce::String& name)
                {
                    ++saves;
                    got = name;
                    // An empty string is the answer that lets the prompt close.
                    return juce::String();
                });
    EXPECT_FALSE(prompt.saveButton().isEnabled());
    prompt.save();
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(prompt.isVisible());

    prompt.field().setText(juce::String::repeatedString("x", 60), true);
    prompt.field().selectAll();
    // Typing over the selected text is cut at 40 characters, though 60 were inserted.
    prompt.field().insertTextAtCaret(juce::String::repeatedString("y", 60));
    EXPECT_EQ(prompt.field().getText().length(), 40);
    prompt.field().setText("  Groove  ", true);
    pumpFor(20); // the field reports its changes asynchronously
    EXPECT_TRUE(prompt.saveButton().isEnabled());
    prompt.save();
    // The first call ran the action and closed the prompt, so this one must find nothing left to
    // run, as after a double press of Return.
    prompt.save();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(got, "Groove");
    EXPECT_FALSE(prompt.isVisible());

    // A click inside the box keeps it open; outside dismisses it.
    prompt.open("t", "d", "n", [&](const juce::String&) { return juce::String(); });
    const auto box = prompt.boxArea();
    // Seventy pixels above the centre is still inside the box, while (5, 5) is in the area around
    // it.
    prompt.mouseDown(mouseAt(prompt, box.getCentre().toFloat().translated(0, -70), {}, {}));
    EXPECT_TRUE(prompt.isVisible());
    prompt.mouseDown(mouseAt(prompt, {5, 5}, {}, {}));
    EXPECT_FALSE(prompt.isVisible());
    // Dismissing also drops the stored action, so nothing it captured is kept or called later.
    EXPECT_FALSE(prompt.hasAction());
}

// The framework polls the mouse for as long as any text field exists: the
// prompt keeps its field only while it shows. It goes after the handler that
// hid the prompt, which may be the field's own (Return, Escape).
TEST(NamePromptTest, KeepsItsTextFieldOnlyWhileShown)
{
    NamePrompt prompt;
    prompt.setBounds(0, 0, 1040, 540);
    EXPECT_FALSE(prompt.hasField());
    const auto open = [&]
    { prompt.open("t", "d", "n", [](const juce::String&) { return juce::String(); }); };
    // Return saves and Escape dismisses, and both reach the prompt through the very field that has
    // to be deleted.
    for (const int key : {juce::KeyPress::returnKey, juce::KeyPress::escapeKey})
    {
        open();
        ASSERT_TRUE(prompt.hasField());
        EXPECT_TRUE(prompt.field().keyPressed(juce::KeyPress(key)));
        pumpFor(20); // the field answers its keys by message
        EXPECT_FALSE(prompt.isVisible());
        // The first pump runs the key's handler, which hides the prompt; the second lets the
        // deletion that follows it happen.
        pumpFor(20);
        EXPECT_FALSE(prompt.hasField()) << key;
    }
    open();
    // Leaves a deletion waiting. Opening again before messages run must cancel its effect, or the
    // visible prompt would lose its field.
    prompt.dismiss();
    open(); // opened again before the field went: it stays
    pumpFor(20);
    EXPECT_TRUE(prompt.hasField());
}

} // namespace
