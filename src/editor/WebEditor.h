#pragma once

// The plug-in's main editor: the page, served by a loopback HTTP bridge
// inside the plug-in and shown by our web view helper process, embedded into
// this component with XEmbed.

#include "editor/InvokeRelay.h"
#include "editor/WebBridge.h"
#include "editor/bridge/WebBridgeServer.h"
#include "editor/webview/WebViewProcess.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

class KavelProcessor;

class WebEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int baseWidth = 1040;
    static constexpr int baseHeight = 660;

    explicit WebEditor(KavelProcessor& processor);
    ~WebEditor() override;

    void resized() override;
    void paint(juce::Graphics& g) override;

    // The helper process showing the page (for tests).
    const kavel::WebViewProcess& viewProcess() const { return view; }

    // Whether the web editor can run here: the helper sits beside this module
    // and the web view libraries open in it (by their versioned names, as a
    // desktop without development packages has them). Asked once per process.
    static bool available();

private:
    void timerCallback() override;
    void applyScale(float scale);
    void startViewWhenEmbedded();

    KavelProcessor& processor;
    WebBridge bridge;
    InvokeRelay relay;
    kavel::WebBridgeServer server;
    juce::XEmbedComponent embed{true, false};
    kavel::WebViewProcess view;
    bool viewStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WebEditor)
};
