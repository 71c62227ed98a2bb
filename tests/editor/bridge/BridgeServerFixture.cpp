/*
 * Starts a server before each test and gives it handlers that record a request before they answer
 * or decline it. Handlers and tests may run on different threads, so both lock recordMutex_, and
 * the accessors return copies that stay valid while more requests arrive.
 */
#include "BridgeServerFixture.h"

#include <chrono>

namespace kavel::test
{

void BridgeServerTest::SetUp()
{
    ASSERT_TRUE(server.start());
    ASSERT_GT(server.port(), 0);
}

std::string BridgeServerTest::prefix() const
{
    const std::string url = server.pageUrl();
    return url.substr(url.find('/', std::string("http://").size()));
}

httplib::Client BridgeServerTest::client() const
{
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(std::chrono::seconds(30));
    client.set_write_timeout(std::chrono::seconds(30));
    return client;
}

std::string BridgeServerTest::ownHost() const
{
    return "127.0.0.1:" + std::to_string(server.port());
}

std::string BridgeServerTest::ownOrigin() const
{
    return "http://" + ownHost();
}

std::vector<std::string> BridgeServerTest::resourceRequests() const
{
    std::lock_guard lock(recordMutex_);
    return resourceRequests_;
}

std::vector<std::string> BridgeServerTest::invokeBodies() const
{
    std::lock_guard lock(recordMutex_);
    return invokeBodies_;
}

// The lambdas keep `this`. The server is declared after the mutex and the records, so it is
// destroyed before them.
WebBridgeServer::Handlers BridgeServerTest::recordingHandlers()
{
    WebBridgeServer::Handlers handlers;
    handlers.resource = [this](const std::string& rest) -> std::optional<BridgeResource>
    {
        {
            std::lock_guard lock(recordMutex_);
            resourceRequests_.push_back(rest);
        }
        if (rest == "missing.js") return std::nullopt;
        const bool font = rest.ends_with(".ttf");
        return BridgeResource{"served " + rest, font ? "font/ttf" : "text/html; charset=utf-8"};
    };
    handlers.invoke = [this](const std::string& body) -> std::optional<std::string>
    {
        {
            std::lock_guard lock(recordMutex_);
            invokeBodies_.push_back(body);
        }
        if (body == R"({"unavailable":true})") return std::nullopt;
        // The body goes in unquoted, so the answer is valid JSON only if the body is: {"a":1}
        // gives {"received":{"a":1}}.
        return R"({"received":)" + body + "}";
    };
    return handlers;
}

} // namespace kavel::test
