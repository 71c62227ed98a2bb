#pragma once

// Loopback HTTP servers for the helper's tests. Each serves fixed pages on an
// ephemeral port and writes every request into a log that several servers
// can share, so a test can tell which origin a page reached.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavel::webview::testing
{

// Requests as "http://host:port/path" (without the query), in arrival order.
class RequestLog
{
public:
    void add(std::string url);
    // Waits until one of `urls` was requested; returns it, or "" on timeout.
    std::string waitForAny(const std::vector<std::string>& urls, std::chrono::milliseconds timeout);
    bool contains(const std::string& url);

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> urls;
};

class TestPageServer
{
public:
    TestPageServer(RequestLog& log, const std::string& host = "127.0.0.1");
    ~TestPageServer();

    bool listening() const { return port > 0; }
    // "http://host:port"
    std::string origin() const;
    std::string url(const std::string& path) const { return origin() + path; }
    // Serves `html` at `path`; other paths answer 404 (and are logged too).
    void setPage(const std::string& path, std::string html);

private:
    RequestLog& log;
    std::string host;
    int port = -1;
    std::mutex pagesMutex;
    std::map<std::string, std::string> pages;
    httplib::Server server;
    std::thread thread;
};

// A page painted all over in one colour, with optional script.
std::string colouredPage(const std::string& cssColour, const std::string& script = "");

} // namespace kavel::webview::testing
