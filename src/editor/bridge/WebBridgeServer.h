#pragma once

#include "editor/bridge/EventHub.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kavel
{

struct BridgeResource
{
    std::string body;
    std::string mimeType;
};

// The HTTP server the editor's web page talks to, on 127.0.0.1 at a port the
// kernel picks. Every URL lives under a secret path "/<token>/", so other
// local users and web sites cannot reach the plug-in without the page's URL:
//   GET  /<token>/__events  a Server-Sent Events stream of emitEvent() calls
//   POST /<token>/__invoke  Handlers::invoke
//   GET  /<token>/<rest>    Handlers::resource
// Anything else is 404. Before routing, requests that cannot come from our
// own page (see isFromOwnPage) get 403; invoke bodies over maxBodyBytes get
// 413 without reaching the handler. Nothing is ever served from files.
//
// start() and stop() are called from the owner's thread, emitEvent() from any
// thread. The handlers run on the server's worker threads, several at once,
// and never after stop() has returned.
class WebBridgeServer
{
public:
    struct Handlers
    {
        // Called on an HTTP worker thread for GET <prefix>/<rest>: `rest` is the
        // request target after the secret prefix and its slash, query included
        // (e.g. "", "?x=1", "index.html", "fonts/Sora-Bold.ttf"). The caller
        // applies its own naming rules. nullopt -> 404 with no body.
        std::function<std::optional<BridgeResource>(const std::string& rest)> resource;
        // Called on an HTTP worker thread for POST <prefix>/__invoke with the
        // request body (a JSON object text). Returns the response body (a JSON
        // text, served as application/json), or nullopt -> 503 with no body.
        // It may block for a while (it waits for another thread), but once the
        // owner starts shutting down it must return promptly: stop() waits
        // for every call in progress.
        std::function<std::optional<std::string>(const std::string& body)> invoke;
    };

    static constexpr std::size_t maxBodyBytes = std::size_t{1} << 20;
    // Messages waiting per event stream; beyond it the oldest are dropped.
    static constexpr std::size_t maxPendingEvents = 256;
    // Open event streams; a new one beyond it ends the oldest.
    static constexpr std::size_t maxEventStreams = 4;

    explicit WebBridgeServer(Handlers handlers);
    ~WebBridgeServer(); // calls stop()

    WebBridgeServer(const WebBridgeServer&) = delete;
    WebBridgeServer& operator=(const WebBridgeServer&) = delete;

    // Binds 127.0.0.1 on an ephemeral port and starts serving; false if it
    // cannot, and always false once stopped. True again if already started.
    bool start();
    // Ends every event stream, stops listening and joins the server's
    // threads. Idempotent. Returns at once unless a connection has stalled
    // mid-request, and then within about two seconds.
    void stop();

    int port() const;            // 0 before start
    std::string pageUrl() const; // "http://127.0.0.1:<port>/<token>/"

    // Queues one event to every open event stream: an SSE message whose data
    // is the single-line JSON {"name":<name>,"value":<value>} (both JSON
    // strings). Never waits for the streams, callable from any thread (it
    // allocates, so not from the audio thread); dropped when no stream is
    // open and after stop().
    void emitEvent(const std::string& name, const std::string& value);
    int openEventStreams() const;

private:
    struct Listener;

    const Handlers handlers_;
    const std::string token_;
    EventHub events_;

    mutable std::mutex lifecycleMutex_;
    std::unique_ptr<Listener> listener_;
    std::atomic<int> port_{0};
    bool stopped_ = false;
};

} // namespace kavel
