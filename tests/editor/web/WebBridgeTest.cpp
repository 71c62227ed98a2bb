// The editor's bridge against a real processor, without a window: native
// calls, state and peak pushes, the playhead events and the library.

#include "editor/WebBridge.h"
#include "../../plugin/ProcessorHarness.h"
#include "editor/WebJson.h"
#include "update/UpdateChecker.h"
#include "user/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
using kavel_test::getParam;

// One event as the bridge emitted it, with the "json:" tag taken off and the rest parsed.
struct Event
{
    juce::String name;
    juce::var value;
};

// Counts begins and ends apart, so a test can see a gesture still open (one more begin than ends)
// and can show that a refused value caused none.
struct GestureCounter : juce::AudioProcessorListener
{
    int begins = 0, ends = 0;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override
    {
        ++begins;
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++ends; }
};

class WebBridgeTest : public testing::Test
{
protected:
    WebBridgeTest()
    {
        // Each test has a library file of its own, so entries saved by one test never show up in
        // another.
        libraryFile = juce::File::createTempFile("user_presets.json");
        WebBridge::Platform platform;
        platform.copyText = [this](const juce::String& t) { clipboard = t; };
        platform.pasteText = [this] { return clipboard; };
        platform.openLink = [this](const juce::String& link) { opened.add(link); };
        platform.resize = [this](float scale) { resizedTo = scale; };
        bridge = std::make_unique<WebBridge>(
            rig.processor,
            [this](const juce::String& name, const juce::String& packed)
            {
                // A failed assertion leaves only this callback: the untagged event is not
                // recorded, and the test goes on and is reported as failed. The 5 is the length of
                // "json:".
                ASSERT_TRUE(packed.startsWith("json:"));
                events.push_back({name, juce::JSON::parse(packed.substring(5))});
            },
            platform, libraryFile);
        rig.processor.addListener(&gestures);
    }
    ~WebBridgeTest() override
    {
        // The bridge's callbacks write into this fixture, so it is destroyed here while the fields
        // are still whole, and before its library file is deleted. A test may have reset it
        // already; a second reset does nothing.
        rig.processor.removeListener(&gestures);
        bridge.reset();
        libraryFile.deleteFile();
    }

    // Goes straight to callNative with each argument turned into a var, past the JSON text that
    // invokeJson reads. A call with a name alone passes an empty array.
    template <typename... Args> juce::var call(const juce::String& name, const Args&... given)
    {
        juce::Array<juce::var> args;
        (args.add(juce::var(given)), ...);
        return bridge->callNative(name, args);
    }
    int count(const juce::String& name) const
    {
        return int(std::count_if(events.begin(), events.end(),
                                 [&](const Event& e) { return e.name == name; }));
    }
    // Searches from the newest event backwards. The reference points into the events vector and
    // may dangle after the next event, so read it at once or copy it. With no such event the
    // exception fails the test.
    const Event& last(const juce::String& name) const
    {
        for (auto e = events.rbegin(); e != events.rend(); ++e)
            if (e->name == name) return *e;
        throw std::runtime_error("no such event");
    }
    // Silence is enough to move the playhead: playBlocks(4) hands over 512 samples with a block
    // size of 128.
    void playBlocks(int blocks) { rig.run(kavel_test::silence(128 * blocks), 128); }

    // Declared before the bridge, which is given a reference to its processor, and so destroyed
    // after it.
    kavel_test::Rig rig;
    GestureCounter gestures;
    juce::File libraryFile;
    juce::String clipboard;
    juce::StringArray opened;
    float resizedTo = 0.0f;
    std::vector<Event> events;
    std::unique_ptr<WebBridge> bridge;
};

TEST_F(WebBridgeTest, InvokeAnswersWithThePackedResultUnderTheCallsId)
{
    // The page sends its arguments as one packed string: "json:[3,7]" unpacks to slot 3 and
    // sequence number 7. The resultId, 41, comes back as promiseId, by which the page can match
    // the answer to its call.
    const juce::String answer =
        bridge->invokeJson(R"({"name":"setSlot","params":["json:[3,7]"],"resultId":41})");
    const juce::var complete = juce::JSON::parse(answer);
    EXPECT_EQ(int(complete["promiseId"]), 41);
    EXPECT_EQ(complete["result"].toString(), "json:true");
    EXPECT_EQ(rig.processor.shownSlotNow(), 3);
    EXPECT_EQ(double(last("state").value["seq"]), 7.0);
    EXPECT_FALSE(answer.containsAnyOf(" \n"));
}

TEST_F(WebBridgeTest, OnlyWholeNumbersWithinRangeChooseASlot)
{
    // A number too big for an int once wrapped round to a valid slot.
    const struct
    {
        // Raw JSON put into the request as it stands, so text values bring their own quotes.
        // 4294967299 is 2^32 + 3, which would become slot 3 if cut to 32 bits.
        const char* slot;
        int shown; // -1: the call is refused and the slot stays
    } cases[] = {
        {"4294967299", -1}, {"1e300", -1}, {"-1e300", -1},
        {"12", -1},         {"-1", -1},    {"\"3x\"", -1},
        {"{}", -1},         {"null", -1},  {"\"99999999999999999999\"", -1},
        {"2.9", 2},         {"\" 7\"", 7}, {"0", 0},
    };
    // Fractions are cut, not rounded: 2.9 chooses slot 2. Text counts when it is a whole number
    // apart from blanks, so " 7" chooses slot 7 while "3x" is refused.
    for (const auto& c : cases)
    {
        // Every case starts from slot 5, which none of them chooses. A refusal then shows as 5,
        // and no case can pass on the slot left by the one before.
        call("setSlot", 5);
        const juce::var answer = juce::JSON::parse(
            bridge->invokeJson(juce::String(R"({"name":"setSlot","params":[)") + c.slot + "]}"));
        EXPECT_EQ(answer["result"].toString(), c.shown < 0 ? "json:false" : "json:true") << c.slot;
        EXPECT_EQ(rig.processor.shownSlotNow(), c.shown < 0 ? 5 : c.shown) << c.slot;
    }
    // Layers are clamped; a sequence number that is no finite number is not taken.
    for (const char* layer : {"1e300", "-1e300", "\"x\""})
        EXPECT_EQ(
            bridge->invokeJson(juce::String(R"({"name":"showLayer","params":[)") + layer + "]}"),
            R"({"promiseId":null,"result":"json:true"})");
    // 1e999 is beyond the range of a double, so it cannot arrive as a finite number, and the 9
    // given here must stay.
    call("setSlot", 1, 9);
    bridge->invokeJson(R"({"name":"setSlot","params":[2, 1e999]})");
    EXPECT_EQ(double(last("state").value["seq"]), 9.0);
}

TEST_F(WebBridgeTest, HelloCarriesVersionScaleStateLibraryAndAStoppedPlayhead)
{
    const juce::var hello = call("hello");
    EXPECT_EQ(hello["platform"].toString(), "linux");
    // A new version number fails this line and the check of the about text until both literals are
    // changed.
    EXPECT_EQ(hello["version"].toString(), "0.1.1");
    EXPECT_EQ(hello["state"]["slots"].size(), 12);
    EXPECT_FALSE(bool(hello["play"]["running"]));
    auto* state = hello["state"].getDynamicObject();
    // Names and order are both compared, so adding, renaming or moving a state field means
    // changing this list too.
    const juce::StringArray keys{"slots",     "slot",      "mix",     "smooth",   "band",
                                 "bandSplit", "midi",      "sync",    "held",     "run",
                                 "chainOn",   "retrigger", "hits",    "resample", "refreshAll",
                                 "chain",     "chainStep", "preview", "canUndo",  "canRedo",
                                 "update",    "notices",   "seq"};
    // The sizes are settled first, so that the loop below indexes within both lists.
    ASSERT_EQ(state->getProperties().size(), keys.size());
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(state->getProperties().getName(i).toString(), keys[i]);
}

TEST_F(WebBridgeTest, SetPatternIgnoresBadSlotsAndTextsButAlwaysPushesTheAcknowledgedSeq)
{
    const juce::String text = "1bar|0+4:repeat:1/16";
    // There are twelve slots, 0 to 11, so 12 is the first one past the end. The call is refused,
    // yet its sequence number is still acknowledged in a pushed state.
    EXPECT_FALSE(bool(call("setPattern", 12, text, 5)));
    EXPECT_EQ(double(last("state").value["seq"]), 5.0);
    EXPECT_FALSE(bool(call("setPattern", -1, text, 6)));
    // The slot is valid here and the text is not. Its number, 4, is lower than the 6 already
    // acknowledged, so the state keeps 6.
    EXPECT_FALSE(bool(call("setPattern", 2, "1bar|nonsense", 4)));
    EXPECT_EQ(double(last("state").value["seq"]), 6.0) << "seq only rises";

    EXPECT_TRUE(bool(call("setPattern", 2, text, 8)));
    EXPECT_EQ(last("state").value["slots"][2].toString(), text);
    EXPECT_TRUE(bool(last("state").value["canUndo"]));
    // Undo and redo are sent without a sequence number and still push a fresh state, which the
    // next line reads.
    EXPECT_TRUE(bool(call("undo")));
    EXPECT_NE(last("state").value["slots"][2].toString(), text);
    EXPECT_TRUE(bool(call("redo")));
    EXPECT_EQ(last("state").value["slots"][2].toString(), text);
}

TEST_F(WebBridgeTest, SetParamConvertsLikeTheControls)
{
    // The page's names differ from the parameter IDs in places, such as "sync" for "triggerSync".
    // Stepped values go to the nearest step, 1.6 to 2 and 2.4 to 2; a half goes down, so 0.5 gives
    // 0 while 0.51 gives 1. Mix is continuous and keeps 42.5.
    const struct
    {
        const char* pageId;
        double value;
        const char* paramId;
        float expected;
    } cases[] = {
        {"sync", 1.6, "triggerSync", 2.0f},         {"midi", 0.5, "midiSelect", 0.0f},
        {"chainOn", 0.51, "chainOn", 1.0f},         {"mix", 42.5, "mix", 42.5f},
        {"refreshAll", 2.4, "repeatRefresh", 2.0f}, {"held", 0.9, "keyHeld", 1.0f},
    };
    for (const auto& c : cases)
    {
        call("setParam", c.pageId, c.value, 1);
        EXPECT_NEAR(getParam(rig.processor, c.paramId), c.expected, 1e-3) << c.pageId;
    }
    EXPECT_EQ(int(last("state").value["sync"]), 2);

    const float before = getParam(rig.processor, "mix");
    // A name that is nearly right must not fall through to the real parameter, so mix is compared
    // with its value from before.
    call("setParam", "mixx", 10, 1);
    call("setParam", "pattern", 5, 1); // a real parameter the page may not set
    EXPECT_EQ(getParam(rig.processor, "mix"), before);
    EXPECT_NEAR(getParam(rig.processor, "pattern"), 1.0f, 1e-6);
}

TEST_F(WebBridgeTest, SetParamIgnoresWhatIsNotAFiniteNumberAndClampsTheRest)
{
    // A known start value, so that any junk that got through would show as something other than
    // 40.
    call("setParam", "mix", 40.0, 1);
    // Not a number, both infinities, text and nothing at all. The text "50" is refused although it
    // reads as a number; setSlot is more lenient and takes " 7".
    const juce::var junk[] = {juce::var(std::nan("")), juce::var(HUGE_VAL), juce::var(-HUGE_VAL),
                              juce::var("50"), juce::var()};
    for (const auto& value : junk)
    {
        const int begins = gestures.begins;
        EXPECT_FALSE(bool(call("setParam", "mix", value, 2))) << value.toString();
        EXPECT_EQ(gestures.begins, begins); // nothing reached the host
        EXPECT_NEAR(getParam(rig.processor, "mix"), 40.0f, 1e-4);
    }
    EXPECT_TRUE(std::isfinite(double(last("state").value["mix"])));

    // Finite values out of range are taken and moved to the nearest end: smooth stops at 20, band
    // at its first choice, 0, and hits at its last, 3.
    call("setParam", "smooth", 1e9, 3);
    EXPECT_NEAR(getParam(rig.processor, "smooth"), 20.0f, 1e-4);
    call("setParam", "band", -7, 4);
    EXPECT_EQ(int(last("state").value["band"]), 0);
    call("setParam", "hits", 99, 5);
    EXPECT_EQ(int(last("state").value["hits"]), 3);
}

TEST_F(WebBridgeTest, HelloEndsWithTheAboutTextAndTheParameterTable)
{
    const juce::var hello = call("hello");
    auto* object = hello.getDynamicObject();
    const auto& keys = object->getProperties();
    ASSERT_GE(keys.size(), 2);
    // Counted from the end, so new fields may be put in front of the last two without breaking
    // this.
    EXPECT_EQ(keys.getName(keys.size() - 2).toString(), "about");
    EXPECT_TRUE(hello["about"].toString().contains("0.1.1"));

    // Every entry describes the parameter behind it, and the state carries
    // every entry's key.
    const juce::var params = hello["params"];
    ASSERT_TRUE(params.isArray());
    EXPECT_EQ(params.size(), 13);
    for (const auto& entry : *params.getArray())
    {
        // The key is the page's name for the control and its field in the state; the id, used
        // below, is the processor's own name for the parameter.
        const juce::String key = entry["key"], kind = entry["kind"];
        EXPECT_TRUE(hello["state"].hasProperty(key)) << key;
        auto* parameter = rig.processor.parameters().getParameter(entry["id"].toString());
        ASSERT_NE(parameter, nullptr) << key;
        // A choice parameter has one step per choice, so a list on the page that is too long or
        // too short shows up here.
        if (kind == "choice")
            EXPECT_EQ(entry["choices"].size(), parameter->getNumSteps()) << key;
        else if (kind == "bool")
            EXPECT_NE(dynamic_cast<juce::AudioParameterBool*>(parameter), nullptr) << key;
        else
            EXPECT_LT(double(entry["min"]), double(entry["max"])) << key;
    }
    // Read by position: smooth is the second entry and mix the first, so reordering the table
    // breaks these lines.
    const juce::var smooth = params[1];
    EXPECT_EQ(smooth["key"].toString(), "smooth");
    EXPECT_DOUBLE_EQ(double(smooth["centre"]), 4.0);
    EXPECT_DOUBLE_EQ(double(smooth["step"]), 0.1);
    // A field that an entry does not have reads as void.
    EXPECT_TRUE(params[0]["centre"].isVoid()); // Mix has no skew
}

TEST_F(WebBridgeTest, ASettingInsideAnOpenGestureOpensNoGestureOfItsOwn)
{
    // Outside a gesture, a single setting brings its own begin and end.
    call("setParam", "mix", 20, 1);
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);

    // Both settings, 30 and 40, fall inside the gesture opened here, so the count of begins rises
    // by one in all, and the end waits for the page to send false.
    call("gesture", "mix", true);
    call("setParam", "mix", 30, 2);
    call("setParam", "mix", 40, 3);
    EXPECT_EQ(gestures.begins, 2);
    EXPECT_EQ(gestures.ends, 1);
    call("gesture", "mix", false);
    EXPECT_EQ(gestures.ends, 2);

    // Two begins are asked for and the count goes from 2 to 3: the one for band is ignored and the
    // one for smooth counts.
    call("gesture", "band", true); // not a continuous control
    call("gesture", "smooth", true);
    EXPECT_EQ(gestures.begins, 3);
    // The listener is still registered at this point, which is why the end can be counted.
    bridge.reset(); // closing the editor ends the open gesture
    EXPECT_EQ(gestures.ends, 3);
}

TEST_F(WebBridgeTest, ScaleIsClampedStoredAndResizes)
{
    // The scale is held between 0.75 and 1.5, and the answer is the value in force, not the one
    // asked for: 3 gives 1.5.
    EXPECT_EQ(double(call("setScale", 3)), 1.5);
    EXPECT_EQ(resizedTo, 1.5f);
    EXPECT_EQ(settings().scale, 1.5f);
    EXPECT_EQ(double(call("setScale", 0.5)), 0.75);
    EXPECT_EQ(resizedTo, 0.75f);
    // Read again from the file, to show that the scale was written out and not just kept in
    // memory.
    EXPECT_EQ(Settings::loadFrom(Settings::defaultFile()).scale, 0.75f);
    // settings() is not part of the fixture, so without this line the 0.75 would stay for later
    // tests.
    call("setScale", 1.0);
}

TEST_F(WebBridgeTest, NoticesTakeOnlyKnownKeysAndShortTexts)
{
    const juce::String longText = juce::String::repeatedString("x", 300);
    call("setNotice", "tips", longText);
    // 300 characters go in and the first 200 stay.
    EXPECT_EQ(last("state").value["notices"]["tips"].toString().length(), 200);
    // The unknown key below is dropped, but the call still pushes one state, so the count rises by
    // one.
    const int states = count("state");
    call("setNotice", "colour", "red");
    EXPECT_EQ(count("state"), states + 1);
    EXPECT_FALSE(last("state").value["notices"].hasProperty("colour"));
    call("setNotice", "news", juce::var(juce::Array<juce::var>{juce::var(1)})); // not a plain value
    EXPECT_FALSE(last("state").value["notices"]["news"].isArray());
}

TEST_F(WebBridgeTest, PasteReturnsCanonicalTextOnlyBehindThePrefix)
{
    call("copy", "1bar|0+4:repeat:1/16");
    // The prefix is what marks a text on the clipboard as a pattern.
    EXPECT_EQ(clipboard, "orvoKavel pattern: 1bar|0+4:repeat:1/16");
    // Extra blanks and a line end, as may come along when text is copied by hand, are trimmed on
    // both sides of the prefix.
    clipboard = "  orvoKavel pattern:  1bar|0+4:repeat:1/16 \n";
    EXPECT_EQ(call("paste").toString(), "1bar|0+4:repeat:1/16");
    // A valid pattern without the prefix, the prefix with an invalid pattern, and an empty
    // clipboard.
    for (const char* other : {"1bar|0+4:repeat:1/16", "orvoKavel pattern: nonsense", ""})
    {
        clipboard = other;
        EXPECT_EQ(call("paste").toString(), "") << other;
    }
}

TEST_F(WebBridgeTest, LinksOpenOnlyOverHttps)
{
    call("download");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith("https://"));
    call("openNews"); // no news link known
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(WebBridgeTest, AFailedCheckIsToldApartFromAnAnsweredOne)
{
    // Nothing listens on port 1: the check fails at once.
    ::setenv("ORVOKAVEL_VERSION_URL", "http://127.0.0.1:1/version.json", 1);
    // Before any check has been made, the state must not report a failure.
    EXPECT_FALSE(bool(call("hello")["state"]["update"]["failed"]));
    call("checkUpdates");
    const auto& checker = rig.processor.updateChecker();
    // Waits at most ten seconds, 500 rounds of 20 ms. The message loop runs meanwhile, so that
    // messages posted to this thread are handled.
    for (int i = 0; i < 500 && checker.lastCheckOutcome() == UpdateChecker::Outcome::none; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // Nothing calls tick() in this test, so the state is pushed by hand before it is read.
    bridge->pushState(true);
    EXPECT_TRUE(bool(last("state").value["update"]["failed"]));
    EXPECT_FALSE(bool(last("state").value["update"]["busy"]));
    ::unsetenv("ORVOKAVEL_VERSION_URL");
}

TEST_F(WebBridgeTest, PeaksAreSentOnlyWhenTheyChangeOrTheLayerIsAskedFor)
{
    // No audio has been played, so the levels stay the same throughout and a second event could
    // come only from a repeated frame.
    call("hello");
    for (int t = 0; t < 6; ++t)
        bridge->tick();
    EXPECT_EQ(count("peaks"), 1) << "two identical frames give one event";
    EXPECT_EQ(last("peaks").value.size(), WebBridge::peakCount);
    // An answer to a request for a layer is sent at once, without a tick, even though the levels
    // have not changed.
    call("showLayer", 0);
    EXPECT_EQ(count("peaks"), 2);
    call("showLayer", 9); // clamped to layer 4, same levels: sent again
    EXPECT_EQ(count("peaks"), 3);
}

TEST_F(WebBridgeTest, PlayheadStopsEightTicksAfterTheCounterDoes)
{
    call("hello");
    // The first tick after the blocks finds that the counter has moved, and reports the playhead
    // as running.
    playBlocks(4);
    bridge->tick();
    ASSERT_EQ(count("play"), 1);
    EXPECT_TRUE(bool(last("play").value["running"]));
    EXPECT_EQ(last("play").value["layers"].size(), 4);

    // No more audio is played, so the counter stands still from here. The eighth tick, after this
    // loop, is the first to report a stop.
    for (int t = 1; t <= 7; ++t)
        bridge->tick();
    EXPECT_EQ(count("play"), 1) << "a still counter within 7 ticks still counts as running";
    bridge->tick();
    ASSERT_EQ(count("play"), 2);
    EXPECT_FALSE(bool(last("play").value["running"]));
    // The stop is reported once; further still ticks add no event.
    for (int t = 0; t < 10; ++t)
        bridge->tick();
    EXPECT_EQ(count("play"), 2);
}

TEST_F(WebBridgeTest, AnotherSlotStopsThePlayheadUntilItPlays)
{
    call("hello");
    playBlocks(2);
    bridge->tick();
    ASSERT_TRUE(bool(last("play").value["running"]));
    // The slot shown is now one that has not played. The stop comes with the very next tick,
    // without the wait of eight.
    call("setSlot", 5, 1);
    bridge->tick();
    EXPECT_FALSE(bool(last("play").value["running"]));
    playBlocks(2);
    bridge->tick();
    EXPECT_TRUE(bool(last("play").value["running"]));
}

TEST_F(WebBridgeTest, LibraryChangesAnswerWithTheLibraryAndOtherWritersAreNoticed)
{
    call("hello");
    // An answer carries an ok flag and the library after the change, so the page can redraw from
    // it without asking again.
    const juce::var saved = call("library", "save", "patterns", "Mine", "1bar|0+4:repeat:1/16", "");
    EXPECT_TRUE(bool(saved["ok"]));
    EXPECT_EQ(saved["library"]["patterns"][0]["name"].toString(), "Mine");
    EXPECT_FALSE(saved["library"]["patterns"][0].hasProperty("category"));

    // An unknown section is answered with ok, but nothing is removed: the saved pattern is still
    // there.
    const juce::var removed = call("library", "remove", "nonsense", "Mine");
    EXPECT_TRUE(bool(removed["ok"]));
    EXPECT_EQ(removed["library"]["patterns"].size(), 1);
    // The new name is left out, so the rename is refused.
    EXPECT_FALSE(bool(call("library", "rename", "patterns", "Mine")["ok"]));

    // Ticks are also what makes the bridge look at the shared file; thirty are enough for it to
    // notice a change, as the second loop shows.
    for (int t = 0; t < 30; ++t)
        bridge->tick();
    EXPECT_EQ(count("library"), 0) << "this editor's own save is not news";

    // Another instance writes the shared file within the same second as this
    // editor's own save, and then again with a file of the same size.
    UserLibrary other(libraryFile);
    ASSERT_TRUE(other.saveEntry("curves", "Bend", "0~0/192~192", ""));
    for (int t = 0; t < 30; ++t)
        bridge->tick();
    ASSERT_EQ(count("library"), 1);
    EXPECT_EQ(last("library").value["curves"][0]["name"].toString(), "Bend");

    // "Bend" and "Bent" are equally long, so the new file has the same size as the old one. A
    // bridge that compared sizes alone would miss this change.
    const auto size = libraryFile.getSize();
    ASSERT_TRUE(other.removeEntry("curves", "Bend"));
    ASSERT_TRUE(other.saveEntry("curves", "Bent", "0~0/192~192", ""));
    ASSERT_EQ(libraryFile.getSize(), size);
    for (int t = 0; t < 30; ++t)
        bridge->tick();
    ASSERT_EQ(count("library"), 2);
    EXPECT_EQ(last("library").value["curves"][0]["name"].toString(), "Bent");
}
} // namespace
