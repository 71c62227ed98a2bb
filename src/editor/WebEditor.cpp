#include "editor/WebEditor.h"

#include "editor/WebResources.h"
#include "editor/WebViewProbe.h"
#include "plugin/KavelProcessor.h"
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
              const auto found = findWebResource(juce::String::fromUTF8(rest.c_str()));
              if (!found) return std::nullopt;
              return kavel::BridgeResource{std::string(found->data, std::size_t(found->size)),
                                           found->mimeType.toStdString()};
          },
          [this](const std::string& body)
          {
              return relay.call(
                  [this, body]
                  { return bridge.invokeJson(juce::String::fromUTF8(body.c_str())).toStdString(); },
                  invokeTimeout);
          }})
{
    if (server.start()) WebBridge::debugLog("bridge on port " + juce::String(server.port()));
    addAndMakeVisible(embed);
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
    setSize(juce::roundToInt(baseWidth * scale), juce::roundToInt(baseHeight * scale));
}

void WebEditor::resized()
{
    embed.setBounds(getLocalBounds());
    if (viewStarted) view.resize(getWidth(), getHeight());
}

void WebEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff131418));
}

void WebEditor::timerCallback()
{
    startViewWhenEmbedded();
}

void WebEditor::startViewWhenEmbedded()
{
    if (viewStarted || getPeer() == nullptr || server.port() == 0) return;
    const unsigned long socket = embed.getHostWindowID();
    if (socket == 0) return;
    viewStarted = true;
    stopTimer();
    if (!view.start(kavel::WebViewProcess::helperBesideThisModule(),
                    {"--socket", std::to_string(socket)}))
    {
        WebBridge::debugLog("the web view helper did not start");
        return;
    }
    view.resize(getWidth(), getHeight());
    view.loadUrl(server.pageUrl() + "?bridge=1");
}
