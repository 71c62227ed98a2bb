/*
 * Sends requests to a running bridge server and checks which ones it turns away by Host or Origin
 * header, by peer address or by body size. Each test walks a table of cases and looks at both
 * ends: the status and body the client gets, and what resourceRequests() and invokeBodies()
 * recorded on the handler side. Those records grow during a test, so they are compared with a
 * running count of accepted cases or checked to be still empty. Most cases go through httplib; the
 * peer address cases use exchangeRaw, which takes the source address and the literal request text.
 */
#include "BridgeServerFixture.h"
#include "BridgeTestClient.h"

#include <gtest/gtest.h>

namespace kavel::test
{
namespace
{

using RequestChecksTest = BridgeServerTest;

// Without a CRLF, find returns npos and the whole text comes back, so an empty response gives an
// empty line and fails the comparison.
std::string statusLine(const std::string& response)
{
    return response.substr(0, response.find("\r\n"));
}

TEST_F(RequestChecksTest, HostHeaderMustNameExactlyOurAddressAndPort)
{
    const std::string port = std::to_string(server.port());
    // Port 65535 has no successor, so 1 stands in for it; the value only has to differ from the
    // server's port.
    const std::string otherPort = std::to_string(server.port() == 65535 ? 1 : server.port() + 1);
    const httplib::Headers refused[] = {
        {{"Host", "localhost:" + port}},
        {{"Host", "evil.example:" + port}},
        {{"Host", "127.0.0.1"}},
        {{"Host", "127.0.0.1:" + otherPort}},
        {{"Host", "[::1]:" + port}},
        {{"Host", "127.0.0.1:" + port + "."}},
        {{"Host", ""}},
        {{"Host", ownHost()}, {"Host", ownHost()}},
    };
    auto http = client();
    for (const httplib::Headers& headers : refused)
    {
        SCOPED_TRACE("Host " + headers.begin()->second);
        const auto get = http.Get(prefix(), headers);
        ASSERT_TRUE(get);
        EXPECT_EQ(get->status, 403);
        EXPECT_EQ(get->body, "");

        const auto post = http.Post(prefix() + "__invoke", headers, "{}", "application/json");
        ASSERT_TRUE(post);
        EXPECT_EQ(post->status, 403);
    }
    // Has to come before the accepted request below, which reaches the resource handler.
    EXPECT_TRUE(resourceRequests().empty());
    EXPECT_TRUE(invokeBodies().empty());

    // The same GET with the right Host succeeds, which shows that the header alone caused the
    // refusals.
    const auto own = http.Get(prefix(), {{"Host", ownHost()}});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
}

TEST_F(RequestChecksTest, OriginHeaderWhenPresentMustBeOurOwn)
{
    const std::string port = std::to_string(server.port());
    struct Case
    {
        httplib::Headers headers;
        int status;
    };
    const Case cases[] = {
        {{}, 200},
        {{{"Origin", ownOrigin()}}, 200},
        {{{"Origin", "http://evil.example"}}, 403},
        {{{"Origin", "http://localhost:" + port}}, 403},
        {{{"Origin", "https://127.0.0.1:" + port}}, 403},
        {{{"Origin", ownOrigin() + "/"}}, 403},
        {{{"Origin", "null"}}, 403},
        {{{"Origin", ownOrigin()}, {"Origin", ownOrigin()}}, 403},
    };
    auto http = client();
    // Reaches 2 after the first two cases and stays there through the six refusals.
    std::size_t accepted = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.headers.empty() ? "no Origin" : "Origin " + c.headers.begin()->second);
        const auto response = http.Post(prefix() + "__invoke", c.headers, "{}", "application/json");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, c.status);
        if (c.status == 200)
            ++accepted;
        else
            EXPECT_EQ(response->body, "");
        EXPECT_EQ(invokeBodies().size(), accepted);
    }
}

TEST_F(RequestChecksTest, OnlyThePeerAddress127001WithAHostHeaderIsServed)
{
    const std::string port = std::to_string(server.port());
    struct Case
    {
        std::string from;
        std::string request;
        std::string status;
    };
    const std::string get = "GET " + prefix() + " HTTP/1.1\r\n";
    // The second case differs from the first only in its source address, which is loopback too.
    // The third uses HTTP/1.0, where a request may leave out Host, and is still refused.
    const Case cases[] = {
        {"127.0.0.1", get + "Host: " + ownHost() + "\r\n\r\n", "HTTP/1.1 200 OK"},
        {"127.0.0.2", get + "Host: " + ownHost() + "\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"127.0.0.1", "GET " + prefix() + " HTTP/1.0\r\n\r\n", "HTTP/1.1 403 Forbidden"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("from " + c.from + ": " + statusLine(c.request));
        EXPECT_EQ(statusLine(exchangeRaw(c.from, server.port(), c.request)), c.status);
    }
    EXPECT_EQ(resourceRequests().size(), 1u);
}

TEST_F(RequestChecksTest, InvokeBodiesOverOneMebibyteAre413WithoutReachingTheHandler)
{
    struct Case
    {
        std::size_t size;
        bool chunked;
        int status;
    };
    const std::size_t limit = WebBridgeServer::maxBodyBytes;
    // Tests both sides of the boundary: exactly the limit passes and one byte more does not, with
    // and without a declared length.
    const Case cases[] = {
        {limit, false, 200},    {limit + 1, false, 413}, {limit, true, 200},
        {limit + 1, true, 413}, {4 * limit, true, 413},
    };
    auto http = client();
    std::size_t accepted = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + (c.chunked ? " bytes chunked" : " bytes"));
        const std::string body(c.size, 'x');
        const auto send = [&]
        {
            if (!c.chunked) return http.Post(prefix() + "__invoke", body, "application/json");
            // Without a length httplib sends the body with chunked encoding,
            // which its own payload limit does not cover.
            return http.Post(
                prefix() + "__invoke",
                [&body](std::size_t offset, httplib::DataSink& sink)
                {
                    // With a limit of 1 MiB, limit + 1 bytes go out as sixteen full pieces and one
                    // of a single byte. done() must follow the last piece, or httplib would go on
                    // asking for more.
                    const std::size_t piece =
                        std::min<std::size_t>(64 * 1024, body.size() - offset);
                    sink.write(body.data() + offset, piece);
                    if (offset + piece == body.size()) sink.done();
                    return true;
                },
                "application/json");
        };
        const httplib::Result response = send();
        // A refused upload must still end in a readable 413, not in a dropped connection.
        ASSERT_TRUE(response) << httplib::to_string(response.error());
        EXPECT_EQ(response->status, c.status);
        if (c.status == 200)
        {
            ++accepted;
            // Fatal on a mismatch, because back() on an empty vector is undefined.
            ASSERT_EQ(invokeBodies().size(), accepted);
            EXPECT_EQ(invokeBodies().back().size(), c.size);
        }
        else
        {
            EXPECT_EQ(response->body, "");
        }
        EXPECT_EQ(invokeBodies().size(), accepted);
    }
}

} // namespace
} // namespace kavel::test
