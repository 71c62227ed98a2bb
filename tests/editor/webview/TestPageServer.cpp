/*
 * Runs an HTTP server on a thread of its own and records each GET before answering it from a map
 * of pages. Server threads and the test thread meet in two places, each with its own mutex: the
 * shared RequestLog and the page map. The log is held by reference and must outlive the servers
 * that write to it.
 */
#include "TestPageServer.h"

#include <algorithm>

namespace kavel::webview::testing
{

void RequestLog::add(std::string url)
{
    {
        const std::lock_guard lock(mutex);
        urls.push_back(std::move(url));
    }
    // Notifying after the lock is released lets a woken waiter take the mutex at once.
    arrived.notify_all();
}

std::string RequestLog::waitForAny(const std::vector<std::string>& wanted,
                                   std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex);
    std::string found;
    // The predicate runs before the first wait too, so a request logged earlier is found without
    // waiting.
    arrived.wait_for(lock, timeout,
                     [&]
                     {
                         // Arrival order decides, not the order of wanted: if /b was logged before
                         // /a, asking for {/a, /b} returns /b.
                         for (const auto& url : urls)
                             if (std::find(wanted.begin(), wanted.end(), url) != wanted.end())
                             {
                                 found = url;
                                 return true;
                             }
                         return false;
                     });
    return found;
}

bool RequestLog::contains(const std::string& url)
{
    const std::lock_guard lock(mutex);
    return std::find(urls.begin(), urls.end(), url) != urls.end();
}

TestPageServer::TestPageServer(RequestLog& requests, const std::string& hostName)
    : log(requests), host(hostName)
{
    server.Get(".*",
               [this](const httplib::Request& request, httplib::Response& response)
               {
                   // Logged before the page lookup, so a 404 leaves a trace as well, and a waiting
                   // test may wake before the response is sent.
                   this->log.add(origin() + request.path);
                   const std::lock_guard lock(pagesMutex);
                   const auto page = pages.find(request.path);
                   if (page == pages.end())
                   {
                       response.status = 404;
                       return;
                   }
                   response.set_header("Cache-Control", "no-store");
                   response.set_content(page->second, "text/html; charset=utf-8");
               });
    // The port is set before the thread starts, because the handler reads it through origin(). If
    // binding fails, no thread starts and listening() stays false.
    port = server.bind_to_any_port(host);
    if (port <= 0) return;
    thread = std::thread([this] { server.listen_after_bind(); });
    // Connections queue from the bind on, but stop() only reaches a server
    // that runs: wait for it, so a server destroyed at once still ends.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestPageServer::~TestPageServer()
{
    server.stop();
    // The handler uses this object's members, so the thread must end before they are destroyed.
    if (thread.joinable()) thread.join();
}

std::string TestPageServer::origin() const
{
    return "http://" + host + ':' + std::to_string(port);
}

void TestPageServer::setPage(const std::string& path, std::string html)
{
    const std::lock_guard lock(pagesMutex);
    pages[path] = std::move(html);
}

std::string colouredPage(const std::string& cssColour, const std::string& script)
{
    return "<!doctype html><html style=\"margin:0;height:100%;background:" + cssColour +
           "\"><body style=\"margin:0;height:100%;background:" + cssColour + "\"><script>" +
           script + "</script></body></html>";
}

} // namespace kavel::webview::testing
