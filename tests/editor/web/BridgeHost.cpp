// A processor and the editor's bridge without any window: serves the page on
// loopback and prints its address, so that a browser can drive the real page
// against the real processor. Test-visible facts go to stdout, one per line:
//   url <address>            once the server listens
//   gesture <begin|end> <id> each host change gesture
//   open <link>              each link the page asked to open
// Reads stdin; "quit" or end of input stops it.

#include "editor/InvokeRelay.h"
#include "editor/WebBridge.h"
#include "editor/WebResources.h"
#include "editor/bridge/WebBridgeServer.h"
#include "plugin/KavelProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <mutex>
#include <thread>

namespace
{
// Held for the length of one line in say(), so that lines written from different threads cannot
// run into each other on stdout.
std::mutex outputLock;

void say(const juce::String& line)
{
    const std::lock_guard<std::mutex> guard(outputLock);
    // std::endl flushes as well as ending the line. Output into a pipe is otherwise held back in a
    // buffer, and a driver waiting for the url line would not see it yet.
    std::cout << line.toStdString() << std::endl;
}

struct GestureReporter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor* p, int index) override
    {
        report(p, index, "begin");
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor* p, int index) override
    {
        report(p, index, "end");
    }
    static void report(juce::AudioProcessor* p, int index, const char* what)
    {
        // An index out of range gives a null pointer here, and the cast turns a parameter without
        // an ID into null too; both print nothing.
        if (auto* parameter =
                dynamic_cast<juce::AudioProcessorParameterWithID*>(p->getParameters()[index]))
            say(juce::String("gesture ") + what + " " + parameter->paramID);
    }
};
} // namespace

int main()
{
    // Makes this thread the message thread. Declared first so that it is destroyed last, after the
    // processor and the bridge.
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<KavelProcessor>();
    processor->prepareToPlay(48000.0, 128);
    GestureReporter gestures;
    processor->addListener(&gestures);

    // Copy and paste share this string instead of the desktop's clipboard, so a run neither reads
    // nor changes what the user has copied.
    juce::String clipboard;
    WebBridge::Platform platform;
    platform.copyText = [&clipboard](const juce::String& text) { clipboard = text; };
    platform.pasteText = [&clipboard] { return clipboard; };
    platform.openLink = [](const juce::String& link) { say("open " + link); };
    platform.resize = [](float scale) { say("scale " + juce::String(scale)); };

    // The bridge wants its event callback before the server exists, and the server's handlers want
    // the bridge. This pointer breaks the circle: while it is null, events are dropped.
    kavel::WebBridgeServer* serverForEvents = nullptr;
    auto bridge = std::make_unique<WebBridge>(
        *processor,
        [&serverForEvents](const juce::String& name, const juce::String& value)
        {
            if (serverForEvents != nullptr)
                serverForEvents->emitEvent(name.toStdString(), value.toStdString());
        },
        platform);

    InvokeRelay relay;
    kavel::WebBridgeServer server(kavel::WebBridgeServer::Handlers{
        [](const std::string& rest) -> std::optional<kavel::BridgeResource>
        {
            const auto found = findWebResource(juce::String::fromUTF8(rest.c_str()));
            if (!found) return std::nullopt;
            // Built from pointer and size, so fonts and other binary files keep their zero bytes.
            return kavel::BridgeResource{std::string(found->data, std::size_t(found->size)),
                                         found->mimeType.toStdString()};
        },
        [&relay, &bridge](const std::string& body)
        {
            // The job carries its own copy of the body, so its text does not depend on the
            // handler's argument.
            return relay.call(
                [&bridge, body]
                { return bridge->invokeJson(juce::String::fromUTF8(body.c_str())).toStdString(); },
                std::chrono::seconds(10));
        }});
    if (!server.start())
    {
        std::cerr << "bridge host: the server did not start" << std::endl;
        return 1;
    }
    // Set only once the server has started, and before the url is printed, so a driver that acts
    // on the url line also gets the events.
    serverForEvents = &server;
    say("url " + juce::String(server.pageUrl()) + "?bridge=1");

    // Reading stdin blocks, so it has a thread of its own while the main thread dispatches
    // messages. The stop is posted as a message; a "quit" that comes before the loop runs waits in
    // the queue.
    std::thread input(
        []
        {
            std::string line;
            while (std::getline(std::cin, line) && line != "quit")
            {
            }
            juce::MessageManager::callAsync(
                [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
        });

    juce::MessageManager::getInstance()->runDispatchLoop();
    input.join();

    // The order matters: the server's handlers use the bridge by reference, so the server stops
    // before the bridge goes. The pointer is cleared first, so nothing is emitted into a stopping
    // server.
    relay.close();
    serverForEvents = nullptr;
    server.stop();
    // Goes before the listener is removed, so a gesture that the bridge ends on closing is still
    // printed.
    bridge.reset();
    processor->removeListener(&gestures);
    return 0;
}
