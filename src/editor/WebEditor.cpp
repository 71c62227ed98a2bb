#include "editor/WebEditor.h"

#include "editor/WebResources.h"
#include "editor/WebViewProbe.h"
#include "editor/native/KavelEditor.h"
#include "plugin/KavelProcessor.h"
#include "user/JsonText.h"
#include "user/Settings.h"

namespace
{
constexpr auto invokeTimeout = std::chrono::seconds(10);

WebBridge::Platform editorPlatform(std::function<void(float)> resize)
{
    auto platform = WebBridge::systemPlatform();
    platform.resize = std::move(resize);
    return platform;
}

// The editor shown when the web view cannot keep running here.
std::unique_ptr<juce::Component> makeNativeEditor(KavelProcessor& processor)
{
    return std::make_unique<KavelEditor>(processor);
}

} // namespace

bool WebEditor::available()
{
    static const bool found = webViewHelperWorks(kavel::WebViewProcess::helperBesideThisModule());
    return found;
}

WebEditor::WebEditor(KavelProcessor& owner)
    : juce::AudioProcessorEditor(owner), processor(owner),
      bridge(
          owner,
          [this](const juce::String& name, const juce::String& value)
          {
              if (isShowing()) server.emitEvent(name.toStdString(), value.toStdString());
          },
          editorPlatform([this](float scale) { applyScale(scale); })),
      server(kavel::WebBridgeServer::Handlers{
          [](const std::string& rest) -> std::optional<kavel::BridgeResource>
          {
              const auto found = findWebResource(jsontext::textFromUtf8(rest.data(), rest.size()));
              if (!found) return std::nullopt;
              return kavel::BridgeResource{std::string(found->data, std::size_t(found->size)),
                                           found->mimeType.toStdString()};
          },
          [this](const std::string& body)
          {
              return relay.call(
                  [this, body] {
                      return bridge.invokeJson(jsontext::textFromUtf8(body.data(), body.size()))
                          .toStdString();
                  },
                  invokeTimeout);
          }})
{
    if (server.start()) WebBridge::debugLog("bridge on port " + juce::String(server.port()));
    embed = std::make_unique<juce::XEmbedComponent>(true, false);
    addAndMakeVisible(*embed);
    applyScale(settings().scale);
    startTimer(100);
}

WebEditor::~WebEditor()
{
    stopTimer();
    // Release every page call still waiting for this thread before the server
    // stops, so that no server thread is left waiting on members about to go.
    relay.close();
    server.stop();
    view.stop();
}

void WebEditor::applyScale(float scale)
{
    if (fallback != nullptr) return; // the native editor sizes itself
    setSize(juce::roundToInt(baseWidth * scale), juce::roundToInt(baseHeight * scale));
}

void WebEditor::resized()
{
    if (fallback != nullptr) fallback->setBounds(getLocalBounds());
    if (embed != nullptr) embed->setBounds(getLocalBounds());
    if (viewStarted) view.resize(getWidth(), getHeight());
}

void WebEditor::childBoundsChanged(juce::Component* child)
{
    // The native editor in place of the page sets its own size (its scale).
    if (child != nullptr && child == fallback.get()) setSize(child->getWidth(), child->getHeight());
}

void WebEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff131418));
}

void WebEditor::timerCallback()
{
    if (viewStarted)
        watchView();
    else
        startViewWhenEmbedded();
}

void WebEditor::startViewWhenEmbedded()
{
    if (getPeer() == nullptr || server.port() == 0) return;
    const unsigned long socket = embed->getHostWindowID();
    if (socket == 0) return;
    viewStarted = true;
    if (!view.start(kavel::WebViewProcess::helperBesideThisModule(),
                    {"--socket", std::to_string(socket)}))
    {
        WebBridge::debugLog("the web view helper did not start");
        showNativeEditor();
        return;
    }
    view.resize(getWidth(), getHeight());
    view.loadUrl(server.pageUrl() + "?bridge=1");
    startTimer(500); // from now on, watches that the helper keeps running
}

void WebEditor::watchView()
{
    if (view.running()) return;
    // The helper ended by itself: it crashed, or it left because its web
    // content process died. Start it again in a new socket, a few times.
    WebBridge::debugLog("the web view helper ended");
    viewStarted = false;
    removeChildComponent(embed.get());
    embed.reset();
    if (restarts >= maxRestarts)
    {
        showNativeEditor();
        return;
    }
    ++restarts;
    embed = std::make_unique<juce::XEmbedComponent>(true, false);
    addAndMakeVisible(*embed);
    embed->setBounds(getLocalBounds());
    startTimer(100);
}

void WebEditor::showNativeEditor()
{
    stopTimer();
    view.stop();
    if (embed != nullptr)
    {
        removeChildComponent(embed.get());
        embed.reset();
    }
    fallback = makeNativeEditor(processor);
    addAndMakeVisible(*fallback);
    setSize(fallback->getWidth(), fallback->getHeight());
    fallback->setBounds(getLocalBounds());
}
