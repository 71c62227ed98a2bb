#include "editor/bridge/WebBridgeServer.h"

#include "editor/bridge/BridgeRoutes.h"
#include "editor/bridge/BridgeToken.h"
#include "editor/bridge/EventMessage.h"

#include <condition_variable>
#include <httplib.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <utility>

namespace kavel
{
namespace
{

// Each open event stream holds one worker; the rest answer the page's
// requests, of which invoke calls may wait a while.
constexpr std::size_t workerThreads = WebBridgeServer::maxEventStreams + 4;

void configure(httplib::Server& server)
{
    server.set_address_family(AF_INET);
    // No SO_REUSEPORT (httplib's default): no other socket may share our port.
    server.set_socket_options([](socket_t) {});
    // Events go out as soon as they are written.
    server.set_tcp_nodelay(true);
    // One request per connection: a worker never idles in httplib's
    // keep-alive wait (which polls), and stop() never waits for one. The
    // short timeouts bound how long stop() can wait for a worker stuck on a
    // connection that goes quiet: a fresh one gets a second to start its
    // request, any read or write two. The page's loopback traffic never
    // pauses that long.
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(1);
    server.set_read_timeout(2);
    server.set_write_timeout(2);
    server.set_payload_max_length(WebBridgeServer::maxBodyBytes);
}

} // namespace

// The httplib server with its routes and the thread running its accept loop.
// (Constructing an httplib::Server sets SIGPIPE to ignored in the whole
// process, so a page that goes away while we write to it cannot end the host;
// the failed write just ends that response.)
struct WebBridgeServer::Listener
{
    httplib::Server server;
    std::optional<BridgeRoutes> routes;
    std::thread thread;

    std::mutex stateMutex;
    std::condition_variable stateChanged;
    bool accepting = false;
    bool finished = false;

    void setState(bool& flag)
    {
        {
            std::lock_guard lock(stateMutex);
            flag = true;
        }
        stateChanged.notify_all();
    }

    // httplib marks itself running before it asks for its task queue, so
    // once this returns true, server.stop() is sure to end the accept loop.
    bool waitUntilAccepting()
    {
        std::unique_lock lock(stateMutex);
        stateChanged.wait(lock, [this] { return accepting || finished; });
        return accepting;
    }
};

WebBridgeServer::WebBridgeServer(Handlers handlers)
    : handlers_(std::move(handlers)), token_(makeBridgeToken()),
      events_(maxEventStreams, maxPendingEvents)
{
}

WebBridgeServer::~WebBridgeServer()
{
    stop();
}

bool WebBridgeServer::start()
{
    std::lock_guard lock(lifecycleMutex_);
    if (listener_) return true;
    if (stopped_ || token_.empty()) return false;

    auto listener = std::make_unique<Listener>();
    configure(listener->server);
    const int port = listener->server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return false;
    listener->routes.emplace(handlers_, token_, port, events_);
    listener->routes->installOn(listener->server);

    Listener* const running = listener.get();
    running->server.new_task_queue = [running]
    {
        running->setState(running->accepting);
        return new httplib::ThreadPool(workerThreads);
    };
    running->thread = std::thread(
        [running]
        {
            running->server.listen_after_bind();
            running->setState(running->finished);
        });
    if (!running->waitUntilAccepting())
    {
        running->thread.join();
        return false;
    }

    port_ = port;
    listener_ = std::move(listener);
    return true;
}

void WebBridgeServer::stop()
{
    // Streams first: their workers wake, finish their responses and become
    // free to be joined below.
    events_.close();

    std::unique_ptr<Listener> listener;
    {
        std::lock_guard lock(lifecycleMutex_);
        stopped_ = true;
        listener = std::move(listener_);
    }
    if (!listener) return;
    // Closes the listening socket; listen_after_bind() then joins the workers.
    listener->server.stop();
    listener->thread.join();
}

int WebBridgeServer::port() const
{
    return port_;
}

std::string WebBridgeServer::pageUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + token_ + "/";
}

void WebBridgeServer::emitEvent(const std::string& name, const std::string& value)
{
    events_.publish(eventStreamMessage(name, value));
}

int WebBridgeServer::openEventStreams() const
{
    return events_.openStreams();
}

} // namespace kavel
