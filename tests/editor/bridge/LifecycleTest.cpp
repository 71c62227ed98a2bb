/*
 * Follows a server from construction to its end: its port and page address, repeated start() and
 * stop(), and its answers when no handler is set. parsePageUrl splits the address into port and
 * token, from which the tests build requests for a plain HTTP client. Only one test calls stop(),
 * so in the others the destructor has to end the server.
 */
#include "editor/bridge/WebBridgeServer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <httplib.h>

namespace kavel::test
{
namespace
{

// Every path gets a page, so a 404 from such a server comes from the token and not from a missing
// resource. `invoke` stays unset.
WebBridgeServer::Handlers servingEverything()
{
    WebBridgeServer::Handlers handlers;
    handlers.resource = [](const std::string&) {
        return std::optional<BridgeResource>(BridgeResource{"page", "text/html"});
    };
    return handlers;
}

struct PageUrl
{
    int port = 0;
    std::string token;
};

// {0, ""} unless `url` is "http://127.0.0.1:<port>/<lower-case hex token>/".
PageUrl parsePageUrl(const std::string& url)
{
    const std::string scheme = "http://127.0.0.1:";
    if (!url.starts_with(scheme)) return {};
    const std::size_t portEnd = url.find('/', scheme.size());
    const std::size_t tokenEnd = url.size() - 1;
    if (portEnd == std::string::npos || portEnd == scheme.size() || url.back() != '/' ||
        tokenEnd <= portEnd + 1)
        return {};
    const std::string port = url.substr(scheme.size(), portEnd - scheme.size());
    const std::string token = url.substr(portEnd + 1, tokenEnd - portEnd - 1);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLowerHex = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); };
    // Also rejects a further slash inside the token, and keeps letters away from stoi.
    if (!std::all_of(port.begin(), port.end(), isDigit) ||
        !std::all_of(token.begin(), token.end(), isLowerHex))
        return {};
    return {std::stoi(port), token};
}

TEST(WebBridgeServerLifecycle, EachServerHasItsOwnPortAndA128BitToken)
{
    WebBridgeServer first(servingEverything());
    WebBridgeServer second(servingEverything());
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());

    const PageUrl a = parsePageUrl(first.pageUrl());
    const PageUrl b = parsePageUrl(second.pageUrl());
    // An address that did not parse has port 0 and fails here.
    EXPECT_EQ(a.port, first.port());
    EXPECT_EQ(b.port, second.port());
    // 32 hex digits of 4 bits each make 128 bits.
    EXPECT_GE(a.token.size(), 32u);
    EXPECT_GE(b.token.size(), 32u);
    EXPECT_NE(a.port, b.port);
    EXPECT_NE(a.token, b.token);

    // One server's token opens nothing on the other.
    httplib::Client client("127.0.0.1", second.port());
    const auto foreign = client.Get("/" + a.token + "/");
    // The result is false when no response came at all, and it must not be dereferenced then.
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 404);
    const auto own = client.Get("/" + b.token + "/");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
}

TEST(WebBridgeServerLifecycle, NeverStartedServerHasNoPortAndEndsQuietly)
{
    WebBridgeServer server(servingEverything());
    EXPECT_EQ(server.port(), 0);
    server.emitEvent("nobody", "listens");
    EXPECT_EQ(server.openEventStreams(), 0);
}

TEST(WebBridgeServerLifecycle, StopClosesThePortAndCanBeRepeated)
{
    WebBridgeServer server(servingEverything());
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(server.start()); // already running: the same server
    const int port = server.port();

    server.stop();
    server.stop();

    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(std::chrono::seconds(2));
    const auto response = client.Get("/");
    // No response at all is expected, not an error status, because nothing listens on the port any
    // more.
    EXPECT_FALSE(response);
    EXPECT_FALSE(server.start());
}

TEST(WebBridgeServerLifecycle, HandlersLeftEmptyAnswer404And503)
{
    WebBridgeServer server(WebBridgeServer::Handlers{});
    ASSERT_TRUE(server.start());
    const PageUrl url = parsePageUrl(server.pageUrl());
    httplib::Client client("127.0.0.1", server.port());

    const auto resource = client.Get("/" + url.token + "/");
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->status, 404);
    // The body is valid JSON with a matching content type, so the 503 is down to the unset
    // handler.
    const auto invoke = client.Post("/" + url.token + "/__invoke", "{}", "application/json");
    ASSERT_TRUE(invoke);
    EXPECT_EQ(invoke->status, 503);
}

} // namespace
} // namespace kavel::test
