// Every control the editor shows, used once through the window's own pointer
// input at 150 %: the press lands on the control (nothing covers it, the
// scale is applied) and does what a person expects of it.

#include "../../juce/TestHttpServer.h"
#include "../../juce/TestSupport.h"
#include "EditorRig.h"
#include "GridDriver.h"
#include "ui/model/Catalogue.h"
#include "update/UpdateChecker.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace native_test;
using kavel::Mode;

// The editor on the desktop, driven through its peer as the windowing system
// would drive it.
struct WindowRig : EditorRig
{
    // The base has already built the processor and editor at scale 1.5 when this body runs.
    WindowRig() : EditorRig(1.5f)
    {
        // The display's own pointer goes out of the way first: a window or
        // menu appearing under it would get its crossing events in between
        // the ones sent here.
        juce::Desktop::setMousePosition(pointerParking);
        // Creates the peer that grabFocus() below and every send() go through.
        editor->addToDesktop(0);
        editor->setVisible(true);
        // The app in front, as after a click on its window: the framework
        // closes its menus at once in an app that is not (and with no window
        // manager nothing focuses a window by itself).
        editor->getPeer()->grabFocus();
        // The wait may run out. walk() checks the result, since gtest's ASSERT macros cannot be
        // used in a constructor.
        pumpUntil([] { return juce::Process::isForegroundProcess(); }, 5000);
    }
    // Runs before ~EditorRig, so the editor still exists here. Menus are dismissed first and
    // messages pumped so that their closing can finish before the window goes.
    ~WindowRig()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor(20);
        editor->removeFromDesktop();
    }

    // Gives a point on the component's middle line in editor coordinates, which reaches() and
    // send() expect. `across` is a fraction of the width: 0.2 on a component 200 wide is 40 from
    // its left edge.
    juce::Point<float> centreOf(juce::Component& c, float across = 0.5f)
    {
        const auto b = c.getLocalBounds().toFloat();
        return editor->getLocalPoint(
            &c, juce::Point<float>(b.getX() + b.getWidth() * across, b.getCentreY()));
    }
    // Whether a press at `p` reaches `c` (or a part of it).
    bool reaches(juce::Component& c, juce::Point<float> p)
    {
        // getComponentAt returns the deepest component at the point, hence the parent check.
        // Outside the editor it returns null, which matches neither test.
        auto* hit = editor->getComponentAt(p);
        return hit == &c || c.isParentOf(hit);
    }
    // Delivers one mouse event. The framework works out its kind from the change in buttons: none
    // held is a move, one newly held a press, one no longer held a release.
    void send(juce::Point<float> p, juce::ModifierKeys mods)
    {
        // Each event later than the one before, and clear of double-click time.
        time += 600;
        editor->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                            juce::MouseInputSource::defaultPressure, 0.0f, time);
    }
    void drag(juce::Point<float> from, juce::Point<float> to,
              juce::ModifierKeys button = leftButton())
    {
        // The pointer arrives with no button held, so the control sees it enter before the press.
        send(from, {});
        send(from, button);
        // Six equal steps, the last exactly on `to`: from x 100 to 160 they fall on 110, 120 and
        // so on up to 160.
        for (int i = 1; i <= 6; ++i)
            send(from + (to - from) * float(i) / 6.0f, button);
        send(to, {});
        // Lets messages posted by the release run before the caller looks at the result.
        pumpFor(10);
    }
    void click(juce::Point<float> at, juce::ModifierKeys button = leftButton())
    {
        // A drag of no length: all events fall on one point, so the framework takes it as a click.
        drag(at, at, button);
    }

    // Tells a change only for a parameter that started at its default. The id must exist, as the
    // pointer is used unchecked.
    bool moved(const char* id)
    {
        auto* p = processor->parameters().getParameter(id);
        return p->getValue() != p->getDefaultValue();
    }

    // Below and right of the window at 150 % (1560 x 810) and its menus, on
    // the tests' 1920 x 1200 display.
    static constexpr juce::Point<int> pointerParking{1900, 1180};
    // Only the starting point; send() moves it on by 600 ms per event, so it runs ahead of the
    // real clock.
    juce::int64 time = juce::Time::currentTimeMillis();
};

// Closes the menu a control opened; true when one was open.
bool menuWasOpen()
{
    // The answer is taken at the moment of closing, so asking again right afterwards gives false.
    const bool open = juce::PopupMenu::dismissAllActiveMenus();
    pumpFor(20);
    return open;
}

// Starts from an empty pattern and paints once. It touches no slot until a caller hands it to the
// processor or editor.
kavel::Pattern painted(int start, int end, Mode mode = Mode::repeat)
{
    kavel::Pattern p;
    p.paint(start, end, mode, 0);
    return p;
}

// One entry of a walk. walk() calls find, then use, then did, all on the same new rig.
struct Control
{
    // Held as a pointer and not copied, so the text must outlive the walk.
    const char* name;
    // Gets the rig ready and names the control to use.
    std::function<juce::Component&(WindowRig&)> find;
    // Uses it (a left click at its centre unless given).
    std::function<void(WindowRig&, juce::Component&)> use;
    // May have effects of its own: menuWasOpen() also closes the menu it reports.
    std::function<bool(WindowRig&)> did;
};

// Has the signature of Control::use, so walk() can put it in place of an empty one.
void clickCentre(WindowRig& r, juce::Component& c)
{
    r.click(r.centreOf(c));
}

// Drags a bar from its middle to a fifth of its width.
void dragBar(WindowRig& r, juce::Component& c)
{
    // On a bar 100 wide this goes from x 50 to x 20, which must leave the value off its default
    // for moved() to see it.
    r.drag(r.centreOf(c), r.centreOf(c, 0.2f));
}

// Uses each control on a rig of its own, so nothing one control changes carries over to the next.
// A failed ASSERT leaves this function and skips the remaining controls, while a failed EXPECT
// lets the walk go on.
void walk(const std::vector<Control>& controls)
{
    for (const auto& control : controls)
    {
        WindowRig rig;
        ASSERT_TRUE(juce::Process::isForegroundProcess()) << "the window never took the focus";
        // find may open panels or change the pattern, so visibility and cover can only be judged
        // after it.
        auto& c = control.find(rig);
        ASSERT_TRUE(c.isShowing()) << control.name << " is not on screen";
        // Tests the centre even for entries whose use presses somewhere else.
        EXPECT_TRUE(rig.reaches(c, rig.centreOf(c))) << control.name << " is covered";
        (control.use ? control.use : clickCentre)(rig, c);
        EXPECT_TRUE(control.did(rig)) << control.name << " did nothing";
    }
}

TEST(ControlWalk, HeaderNavigationAndBars)
{
    // Static, so that the lambdas below can use it without a capture, both to set the pattern and
    // to compare with it.
    static kavel::Pattern edit = painted(24, 72);
    // Indexes count from 0, so slot 6 is button 5. An empty third member means a plain click at
    // the centre. The previous and next entries pass once the shown pattern is no longer the
    // default bank's first, whichever one came up.
    walk({
        {"slot 6",
         [](WindowRig& r) -> juce::Component& { return r.editor->slotButton(5); },
         {},
         [](WindowRig& r)
         { return r.editor->getShownSlot() == 5 && r.processor->shownSlotNow() == 5; }},
        {"undo",
         [](WindowRig& r) -> juce::Component&
         {
             // Passes true so that the change can be undone; setups elsewhere that need no undo
             // pass false.
             r.processor->setPattern(0, edit, true);
             r.editor->tick();
             return r.editor->undoButton();
         },
         {},
         [](WindowRig& r) { return !(r.processor->bank()[0] == edit); }},
        {"redo",
         [](WindowRig& r) -> juce::Component&
         {
             // Sets the pattern and takes it back through the undo manager, so the button has a
             // step to redo. The check then expects the edit to be back in slot 0.
             r.processor->setPattern(0, edit, true);
             r.processor->undoManager().undo();
             r.editor->tick();
             return r.editor->redoButton();
         },
         {},
         [](WindowRig& r) { return r.processor->bank()[0] == edit; }},
        {"settings",
         [](WindowRig& r) -> juce::Component& { return r.editor->settingsButton(); },
         {},
         [](WindowRig& r) { return r.editor->settingsPanel().isVisible(); }},
        {"previous",
         [](WindowRig& r) -> juce::Component& { return r.editor->previousButton(); },
         {},
         [](WindowRig& r) { return !(r.shown() == kavel::defaultBank()[0]); }},
        {"next",
         [](WindowRig& r) -> juce::Component& { return r.editor->nextButton(); },
         {},
         [](WindowRig& r) { return !(r.shown() == kavel::defaultBank()[0]); }},
        {"pattern menu",
         [](WindowRig& r) -> juce::Component& { return r.editor->patternButton(); },
         {},
         [](WindowRig&) { return menuWasOpen(); }},
        {"length menu",
         [](WindowRig& r) -> juce::Component& { return r.editor->lengthButton(); },
         {},
         [](WindowRig&) { return menuWasOpen(); }},
        {"mix", [](WindowRig& r) -> juce::Component& { return r.editor->mixSlider(); }, dragBar,
         [](WindowRig& r) { return r.moved("mix"); }},
        {"smooth", [](WindowRig& r) -> juce::Component& { return r.editor->smoothSlider(); },
         dragBar, [](WindowRig& r) { return r.moved("smooth"); }},
    });
}

TEST(ControlWalk, PresetsSideColumn)
{
    // Row positions are multiples of the row height: 1.5 is the middle of the second row, which is
    // item 1 of the list, and 0.5 the middle of the first.
    walk({
        {"category menu",
         [](WindowRig& r) -> juce::Component& { return r.editor->categoryButton(); },
         {},
         [](WindowRig&) { return menuWasOpen(); }},
        {"a preset row", [](WindowRig& r) -> juce::Component& { return r.editor->presetList(); },
         [](WindowRig& r, juce::Component& c)
         {
             // The second row (the first may be the slot's pattern already).
             r.click(r.editor->getLocalPoint(
                 &c, juce::Point<float>(60.0f, 1.5f * PresetList::rowHeight)));
         },
         [](WindowRig& r) { return r.shown() == r.editor->presetList().getItems()[1].pattern; }},
        {"a saved row's menu",
         [](WindowRig& r) -> juce::Component&
         {
             // The rig starts with the user library deleted, so this is its only saved pattern.
             r.editor->savePatternAs("Mine", painted(0, 48));
             return r.editor->presetList();
         },
         [](WindowRig& r, juce::Component& c)
         {
             // The right button asks for the row's menu; a left click, as in the entry above,
             // applies the row's pattern.
             r.click(r.editor->getLocalPoint(
                         &c, juce::Point<float>(60.0f, 0.5f * PresetList::rowHeight)),
                     rightButton());
         },
         [](WindowRig&) { return menuWasOpen(); }},
        {"save pattern",
         [](WindowRig& r) -> juce::Component& { return r.editor->savePatternButton(); },
         {},
         [](WindowRig& r) { return r.editor->namePrompt().isVisible(); }},
    });
}

TEST(ControlWalk, GridToolsAndVariants)
{
    std::vector<Control> controls{
        {"the grid",
         [](WindowRig& r) -> juce::Component&
         {
             // Starts empty, so the one block counted afterwards must come from the drag.
             r.processor->setPattern(0, kavel::Pattern(), false);
             return r.editor->patternGrid();
         },
         [](WindowRig& r, juce::Component& c)
         {
             auto& grid = r.editor->patternGrid();
             const float y = float(grid.laneArea(kavel::Lane::time).getCentreY());
             // The 4 added pixels put both ends just past a tick's line instead of on it, where
             // rounding could pick the neighbour. The whole drag from tick 24 to 96 must make a
             // single block, although it moves in six steps.
             r.drag(r.editor->getLocalPoint(&c, juce::Point<float>(grid.xOfTick(24) + 4, y)),
                    r.editor->getLocalPoint(&c, juce::Point<float>(grid.xOfTick(96) + 4, y)));
         },
         [](WindowRig& r) { return r.shown().blockCount == 1; }},
        {"more",
         [](WindowRig& r) -> juce::Component&
         {
             // More shows when the tool's variants do not all fit in the row.
             r.editor->chooseTool(Mode::mute);
             return r.editor->moreButton();
         },
         {},
         [](WindowRig&) { return menuWasOpen(); }},
        {"delete",
         [](WindowRig& r) -> juce::Component&
         {
             r.processor->setPattern(0, painted(24, 72), false);
             // Selects exactly the span painted above, in the time lane, so that deleting leaves
             // no block behind.
             r.editor->patternGrid().setSelection(24, 72, kavel::laneBit(kavel::Lane::time));
             return r.editor->deleteButton();
         },
         {},
         [](WindowRig& r) { return r.shown().blockCount == 0; }},
    };
    // The lambdas run later, inside walk(), so each takes its own copy of i.
    for (int i = 0; i < int(toolModes.size()); ++i)
        controls.push_back({kavel::modeLabel(toolModes[std::size_t(i)]),
                            [i](WindowRig& r) -> juce::Component&
                            {
                                // Chooses the following tool first, so the click on button i has
                                // something to change. The modulo takes the last tool round to the
                                // first: with 8 tools, i = 7 chooses tool 0.
                                r.editor->chooseTool(
                                    toolModes[std::size_t(i + 1) % toolModes.size()]);
                                return r.editor->toolButton(i);
                            },
                            {},
                            [i](WindowRig& r)
                            {
                                // Checks both the tool that will paint and the button's lit state,
                                // which could drift apart.
                                return r.editor->paintTool().mode == toolModes[std::size_t(i)] &&
                                       r.editor->toolButton(i).getToggleState();
                            }});
    // Each tile the repeat tool shows picks its variant (the first is the
    // current one: start from another).
    WindowRig probe;
    // The probe only tells which tiles are visible; hidden ones are left out because walk()
    // requires its control to be showing. Clicking happens on the rigs walk() creates.
    for (int i = 0; i < probe.editor->tilePoolSize(); ++i)
        if (probe.editor->tile(i).isVisible())
            controls.push_back(
                {"a variant tile",
                 [i](WindowRig& r) -> juce::Component&
                 {
                     r.editor->pickVariant(i == 0 ? 1 : 0);
                     return r.editor->tile(i);
                 },
                 {},
                 [i](WindowRig& r)
                 {
                     // The chosen variant is stored per mode, so the check reads the repeat tool's
                     // own entry.
                     return r.editor->tile(i).getToggleState() &&
                            r.editor->paintTool().variants[std::size_t(Mode::repeat)] == i;
                 }});
    walk(controls);
}

TEST(ControlWalk, SettingsPanelAndNamePrompt)
{
    // Answers the version request locally, so the check entry does not depend on the network.
    // Declared before the variable that holds its URL, it also outlives it.
    TestHttpServer server;
    ASSERT_GT(server.port, 0);
    server.set("/v", {200, R"({"version": "0.0.1"})", "", false});
    // Set before walk() builds any processor, and in force until the test ends.
    ScopedEnv url{"ORVOKAVEL_VERSION_URL", server.url("/v")};
    // Static, because the link handler and the check that read or write it are lambdas without
    // captures.
    static juce::String opened;
    // Makes a find function for a control in the settings panel. It opens the panel by calling the
    // button's handler directly, since the real click on that button is covered by the header
    // test, and records links instead of opening them.
    const auto inSettings = [](juce::Component& (*pick)(SettingsPanel&))
    {
        return [pick](WindowRig& r) -> juce::Component&
        {
            r.editor->settingsButton().onClick();
            r.editor->settingsPanel().openLink = [](const juce::String& link)
            {
                opened = link;
                return true;
            };
            return pick(r.editor->settingsPanel());
        };
    };
    const auto toggles = [](const char* id) { return [id](WindowRig& r) { return r.moved(id); }; };
    // The same idea for the name prompt, but pick gets the whole rig, so it can return the prompt
    // itself as well as its buttons.
    const auto inPrompt = [](juce::Component& (*pick)(WindowRig&))
    {
        return [pick](WindowRig& r) -> juce::Component&
        {
            r.editor->askToSavePattern();
            return pick(r);
        };
    };
    // The last entry presses at (20, 20) of the prompt component: it extends beyond its box, and a
    // press out there closes it.
    walk({
        {"window size",
         inSettings([](SettingsPanel& p) -> juce::Component& { return p.sizeBox(); }),
         {},
         [](WindowRig&) { return menuWasOpen(); }},
        {"MIDI notes",
         inSettings([](SettingsPanel& p) -> juce::Component& { return p.midiToggle(); }),
         {},
         toggles("midiSelect")},
        {"held notes",
         inSettings([](SettingsPanel& p) -> juce::Component& { return p.heldToggle(); }),
         {},
         toggles("keyHeld")},
        {"trigger sync",
         inSettings([](SettingsPanel& p) -> juce::Component& { return p.syncBox(); }),
         {},
         [](WindowRig&) { return menuWasOpen(); }},
        {"play when stopped",
         inSettings([](SettingsPanel& p) -> juce::Component& { return p.stoppedToggle(); }),
         {},
         toggles("freeRun")},
        {"check",
         inSettings([](SettingsPanel& p) -> juce::Component& { return p.checkButton(); }),
         {},
         [](WindowRig& r)
         {
             // The click only starts the check. Messages are pumped until it ends, for at most 15
             // seconds, and any answer from the local server counts, whichever version it names.
             auto& checker = r.processor->updateChecker();
             pumpUntil([&] { return !checker.isChecking(); }, 15000);
             return checker.lastCheckOutcome() == UpdateChecker::Outcome::answered;
         }},
        {"download",
         inSettings([](SettingsPanel& p) -> juce::Component& { return p.downloadButton(); }),
         {},
         [](WindowRig&) { return opened.startsWith("https://"); }},
        {"done",
         inSettings([](SettingsPanel& p) -> juce::Component& { return p.doneButton(); }),
         {},
         [](WindowRig& r) { return !r.editor->settingsPanel().isVisible(); }},
        {"prompt's save",
         inPrompt([](WindowRig& r) -> juce::Component&
                  { return r.editor->namePrompt().saveButton(); }),
         {},
         [](WindowRig& r)
         {
             // No name is typed, so saving works with what the prompt offers. The library began
             // empty, so exactly one item must be listed.
             return !r.editor->namePrompt().isVisible() &&
                    r.editor->getShownCategory() == KavelEditor::myPatterns &&
                    r.editor->presetList().getItems().size() == 1;
         }},
        {"prompt's cancel",
         inPrompt([](WindowRig& r) -> juce::Component&
                  { return r.editor->namePrompt().cancelButton(); }),
         {},
         [](WindowRig& r)
         {
             // Saving would have switched the list to the user's patterns, so a different category
             // shows that nothing was saved.
             return !r.editor->namePrompt().isVisible() &&
                    r.editor->getShownCategory() != KavelEditor::myPatterns;
         }},
        {"outside the prompt",
         inPrompt([](WindowRig& r) -> juce::Component& { return r.editor->namePrompt(); }),
         [](WindowRig& r, juce::Component& c)
         { r.click(r.editor->getLocalPoint(&c, juce::Point<float>(20.0f, 20.0f))); },
         [](WindowRig& r) { return !r.editor->namePrompt().isVisible(); }},
    });
}

// The tooltip window polls the mouse for as long as it exists: it is there
// while the pointer is over the editor, and goes once the pointer has left.
TEST(ControlWalk, TooltipWindowOnlyWhileThePointerIsOver)
{
    WindowRig rig;
    // Even after a tick there is no tooltip window, as no pointer event has reached the editor
    // yet.
    rig.editor->tick();
    EXPECT_EQ(rig.editor->tooltipWindow(), nullptr);
    // A move with no button held. The window must exist straight away, without a tick in between.
    rig.send(rig.centreOf(rig.editor->undoButton()), {});
    ASSERT_NE(rig.editor->tooltipWindow(), nullptr);
    EXPECT_EQ(rig.editor->tooltipWindow()->getParentComponent(), rig.editor.get());
    // Moving on to another control and ticking must not remove the window, as the pointer is still
    // inside the editor.
    rig.send(rig.centreOf(rig.editor->patternGrid()), {});
    rig.editor->tick();
    EXPECT_NE(rig.editor->tooltipWindow(), nullptr) << "gone while the pointer is over";
    // Negative coordinates lie outside the editor, so this is the pointer leaving. The window's
    // removal is checked after the next tick.
    rig.send({-20.0f, -20.0f}, {});
    rig.editor->tick();
    EXPECT_EQ(rig.editor->tooltipWindow(), nullptr) << "kept after the pointer left";
}

} // namespace
