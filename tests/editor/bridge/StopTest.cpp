#include "BridgeServerFixture.h"
#include "BridgeTestClient.h"

#include <future>
#include <gtest/gtest.h>

namespace kavel::test
{
namespace
{

using namespace std::chrono_literals;

using StopTest = BridgeServerTest;

TEST_F(StopTest, ReturnsPromptlyWhileConnectionsSitIdle)
{
    // A client keeping its connection alive after a request, one that
    // connected and sent nothing (as a browser's preconnect does), and one
    // that stopped in the middle of its request headers.
    auto keptAlive = client();
    keptAlive.set_keep_alive(true);
    const auto response = keptAlive.Get(prefix());
    ASSERT_TRUE(response);
    ASSERT_EQ(response->status, 200);
    LoopbackConnection silent("127.0.0.1", server.port());
    LoopbackConnection stalled("127.0.0.1", server.port());
    stalled.send("GET " + prefix() + " HTTP/1.1\r\nHost: ");
    std::this_thread::sleep_for(100ms); // let the server pick them up

    auto stopped = std::async(std::launch::async, [this] { server.stop(); });
    EXPECT_EQ(stopped.wait_for(4s), std::future_status::ready);
}

TEST(StopDuringInvoke, WaitsForTheCallInProgressWhoseAnswerStillArrives)
{
    std::promise<void> entered;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    WebBridgeServer::Handlers handlers;
    handlers.invoke = [&](const std::string&)
    {
        entered.set_value();
        released.wait();
        return std::optional<std::string>(R"({"done":true})");
    };
    WebBridgeServer server(handlers);
    ASSERT_TRUE(server.start());
    const std::string url = server.pageUrl();
    const std::string prefix = url.substr(url.find('/', std::string("http://").size()));

    httplib::Client http("127.0.0.1", server.port());
    auto call = std::async(std::launch::async, [&]
                           { return http.Post(prefix + "__invoke", "{}", "application/json"); });
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);

    auto stopped = std::async(std::launch::async, [&] { server.stop(); });
    // The handler is still blocked, so stop() cannot have returned.
    EXPECT_EQ(stopped.wait_for(200ms), std::future_status::timeout);
    release.set_value();
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);

    const auto answer = call.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, R"({"done":true})");
}

} // namespace
} // namespace kavel::test
