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
    void childBoundsChanged(juce::Component* child) override;

    // The helper process showing the page (for tests).
    const kavel::WebViewProcess& viewProcess() const { return view; }

    // A helper (or its web content process) that ends while the editor is open
    // is started again this many times; after that the editor shows the
    // native editor in its place.
    static constexpr int maxRestarts = 3;
    int restartsSoFar() const { return restarts; }
    bool showsNativeEditor() const { return fallback != nullptr; }

    // Whether the web editor can run here: the helper sits beside this module
    // and the web view libraries open in it (by their versioned names, as a
    // desktop without development packages has them). Asked once per process.
    static bool available();

private:
    void timerCallback() override;
    void applyScale(float scale);
    void startViewWhenEmbedded();
    void watchView();
    void showNativeEditor();

    KavelProcessor& processor;
    WebBridge bridge;
    InvokeRelay relay;
    kavel::WebBridgeServer server;
    // Made anew for each helper: a plug is embedded into a fresh socket.
    std::unique_ptr<juce::XEmbedComponent> embed;
    kavel::WebViewProcess view;
    bool viewStarted = false;
    int restarts = 0;
    std::unique_ptr<juce::Component> fallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WebEditor)
};
