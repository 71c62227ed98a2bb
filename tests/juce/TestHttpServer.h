/*
 * Plays a scripted HTTP peer for client tests. The accept thread hands each connection to a
 * handler thread of its own, which reads the request head, records it, looks its path up in the
 * routes and sends the fixed reply, or a 404 when no route matches. The test's thread, the accept
 * thread and the handlers share the routes, the recorded requests and the open descriptors under
 * one mutex. A route can be set while the server runs, but must be in place before the client asks
 * for it. stop(), which the destructor calls too, ends the open connections and joins the threads.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for the update
// check tests. Each route answers with a fixed status, headers and body, or
// never answers at all (the connection stays open until the server stops).
// One request per connection; the server closes the connection after it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class TestHttpServer
{
public:
    struct Route
    {
        int status = 200;
        std::string body;
        std::string extraHeaders; // each line ending in "\r\n"
        bool hang = false;        // accept the request and never answer
    };

    struct Request
    {
        std::string path;
        std::string head; // request line and headers
    };

    TestHttpServer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the kernel for a free port, and getsockname() below reads back which one. If
        // bind or listen fails, `port` stays 0 and no thread starts.
        addr.sin_port = 0;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(listener, 16) == 0)
        {
            socklen_t len = sizeof addr;
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
            port = ntohs(addr.sin_port);
            acceptor = std::thread([this] { acceptLoop(); });
        }
    }

    ~TestHttpServer() { stop(); }

    void stop()
    {
        if (stopping.exchange(true)) return;
        ::shutdown(listener, SHUT_RDWR);
        {
            // Wakes handlers blocked on their sockets. The lock must be released before the joins
            // below, because a handler takes it once more before it ends.
            std::lock_guard<std::mutex> lock(mutex);
            for (int fd : open)
                ::shutdown(fd, SHUT_RDWR);
        }
        // Only acceptLoop() adds to `handlers`, so after this join the vector can be walked
        // without the lock.
        if (acceptor.joinable()) acceptor.join();
        for (auto& t : handlers)
            t.join();
        ::close(listener);
    }

    void set(const std::string& path, Route route)
    {
        std::lock_guard<std::mutex> lock(mutex);
        routes[path] = std::move(route);
    }

    // A redirect from `path` to `target` (a path on this server).
    void redirect(const std::string& path, const std::string& target)
    {
        set(path, Route{302, "", "Location: " + url(target) + "\r\n", false});
    }

    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    std::vector<Request> requests()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }

    int port = 0;

private:
    void acceptLoop()
    {
        while (!stopping)
        {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
            {
                if (stopping) return;
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex);
            open.insert(fd);
            handlers.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd)
    {
        std::string head;
        char buffer[4096];
        // The head ends at the blank line; a request body is not waited for.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536)
        {
            const ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
            if (r <= 0) break;
            head.append(buffer, static_cast<size_t>(r));
        }
        std::string path;
        // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from 4 on give "/a".
        if (const auto sp = head.find(' '); sp != std::string::npos)
            path = head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);

        Route route{404, "not found", "", false};
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Recorded before the reply is sent, so a client that has its answer finds its request
            // in requests(). Hanging and unmatched requests are recorded too.
            seen.push_back({path, head});
            // The route is copied so that the lock is not held while sending or hanging. The whole
            // target must match, query included.
            if (auto it = routes.find(path); it != routes.end()) route = it->second;
        }
        if (route.hang)
        {
            // Wait until the client gives up or the server stops.
            while (!stopping && ::recv(fd, buffer, sizeof buffer, 0) > 0)
            {
            }
        }
        else
        {
            std::string response = "HTTP/1.1 " + std::to_string(route.status) + " Test\r\n" +
                                   "Content-Type: application/json\r\n" +
                                   "Content-Length: " + std::to_string(route.body.size()) + "\r\n" +
                                   route.extraHeaders + "Connection: close\r\n\r\n" + route.body;
            size_t sent = 0;
            while (sent < response.size())
            {
                // send() may take only part of the data. MSG_NOSIGNAL turns a client that has gone
                // into an error here instead of a SIGPIPE that would end the test process.
                const ssize_t w =
                    ::send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
                if (w <= 0) break;
                sent += static_cast<size_t>(w);
            }
            ::shutdown(fd, SHUT_WR);
            // Reads until the client closes: closing with unread data can reset the connection and
            // cost the client the end of the reply.
            while (::recv(fd, buffer, sizeof buffer, 0) > 0)
            {
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        // Erased and closed under one lock, so stop() cannot shut down a descriptor number that
        // was already closed and given to something else.
        open.erase(fd);
        ::close(fd);
    }

    int listener = -1;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::vector<std::thread> handlers;
    std::mutex mutex;
    std::set<int> open;
    std::map<std::string, Route> routes;
    std::vector<Request> seen;
};
