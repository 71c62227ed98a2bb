#pragma once

// The editor's side of the page: answers the page's native calls, and pushes
// the processor's state, the playhead, the input levels and the user library
// to the page as events. It needs no window, so the same object serves the
// plug-in's web editor and the headless page tests.

#include "ui/model/Pattern.h"
#include "user/UserLibrary.h"

#include <juce_events/juce_events.h>

#include <functional>

class KavelProcessor;

class WebBridge : public juce::ChangeListener, private juce::Timer
{
public:
    // Receives each event as its name and its packed value. The owner decides
    // whether the page is showing (events for a hidden page are dropped).
    using EventSink = std::function<void(const juce::String& name, const juce::String& packed)>;

    // What the bridge reaches outside the plug-in: replaceable for tests.
    struct Platform
    {
        std::function<void(const juce::String&)> copyText;
        std::function<juce::String()> pasteText;
        std::function<void(const juce::String&)> openLink; // https only, checked before
        std::function<void(float scale)> resize;           // the editor's new scale
    };
    static Platform systemPlatform();

    WebBridge(KavelProcessor& processor, EventSink sink, Platform platform = systemPlatform(),
              juce::File libraryFile = UserLibrary::defaultFile());
    ~WebBridge() override;

    // The page's "__juce__invoke" object {name, params, resultId}; returns the
    // "__juce__complete" object {promiseId, result}. Message thread.
    juce::var invoke(const juce::var& call);
    // The same, as JSON text in and out (for the HTTP bridge).
    juce::String invokeJson(const juce::String& callText);
    // One native function, with its arguments already unpacked.
    juce::var callNative(const juce::String& name, const juce::Array<juce::var>& args);

    juce::var hello();
    juce::var makeState();
    juce::var makeLibrary();
    juce::var makePlay(bool running);
    void pushState(bool force);
    void pushPeaks();
    void tick();

    // Diagnosis
    const juce::StringArray& pageLogLines() const { return pageLog; }
    const juce::var& pageReadyReport() const { return pageReport; }

    static constexpr int timerMs = 33;
    static constexpr int peakCount = kavel::patternTicks; // one input peak per pattern tick

    static void debugLog(const juce::String& text);

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { pushState(false); }
    void timerCallback() override { tick(); }

    void emit(const juce::String& name, const juce::var& value);
    void acknowledge(const juce::var& seqArgument);
    juce::var setParam(const juce::String& pageId, const juce::var& value);
    juce::var gesture(const juce::String& pageId, const juce::var& starting);
    juce::var libraryAction(const juce::Array<juce::var>& args);
    juce::var setNotice(const juce::String& key, const juce::var& value);
    juce::var setScale(const juce::var& scale);
    juce::var paste();
    void openHttps(const juce::String& link);

    KavelProcessor& processor;
    EventSink sink;
    Platform platform;
    UserLibrary library;
    juce::String lastState;
    juce::String lastPeaks;
    int shownLayer = 0;
    double seq = 0.0;
    bool wasRunning = false;
    int lastCounter = 0;
    int staleTicks = 0;
    int tickCount = 0;
    bool helloReceived = false;
    juce::var pageReport;
    juce::StringArray pageLog;
    juce::StringArray gestures;

    JUCE_DECLARE_NON_COPYABLE(WebBridge)
};
