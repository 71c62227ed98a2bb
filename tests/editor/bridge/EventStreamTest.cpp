/*
 * Sends events through a running server to HTTP clients and compares what EventStreamReader has
 * parsed. The readers connect on threads of their own, so a test waits until the server counts the
 * stream as open before it emits an event that must arrive. The last two tests cover how streams
 * end: by stop(), and by one stream more than the limit.
 */
#include "BridgeServerFixture.h"
#include "BridgeTestClient.h"

#include <future>
#include <gtest/gtest.h>

namespace kavel::test
{
namespace
{

using namespace std::chrono_literals;

class EventStreamTest : public BridgeServerTest
{
protected:
    // Events emitted before the server has registered the stream would be
    // dropped, so tests wait for it.
    bool waitForOpenStreams(int count)
    {
        return waitUntil([&] { return server.openEventStreams() == count; }, 10s);
    }
};

TEST_F(EventStreamTest, DeliversEventsInOrderAsEscapedSingleLineJson)
{
    EventStreamReader reader(server.port(), prefix() + "__events");
    ASSERT_TRUE(waitForOpenStreams(1));

    server.emitEvent("playhead", "0.25");
    server.emitEvent("say \"hi\"", "back\\slash");
    server.emitEvent("text", "line one\nline two\r\tend");
    server.emitEvent("", "");

    ASSERT_TRUE(reader.waitForMessages(4, 10s));
    // In these raw strings \n, \r, \t and \" are two characters each, just as they travel in the
    // stream.
    const std::vector<std::string> expected = {
        R"({"name":"playhead","value":"0.25"})",
        R"({"name":"say \"hi\"","value":"back\\slash"})",
        R"({"name":"text","value":"line one\nline two\r\tend"})",
        R"({"name":"","value":""})",
    };
    EXPECT_EQ(reader.messages(), expected);
    EXPECT_EQ(reader.status(), 200);
    EXPECT_EQ(reader.header("Content-Type"), "text/event-stream");
    EXPECT_EQ(reader.header("Cache-Control"), "no-store");
}

TEST_F(EventStreamTest, EventsWithoutAnOpenStreamAreDropped)
{
    server.emitEvent("lost", "before any stream");

    EventStreamReader reader(server.port(), prefix() + "__events");
    ASSERT_TRUE(waitForOpenStreams(1));
    server.emitEvent("kept", "1");

    ASSERT_TRUE(reader.waitForMessages(1, 10s));
    // Had "lost" been kept, it would be the first message, so looking at the front is enough.
    EXPECT_EQ(reader.messages().front(), R"({"name":"kept","value":"1"})");
}

TEST_F(EventStreamTest, EveryOpenStreamReceivesEachEvent)
{
    EventStreamReader first(server.port(), prefix() + "__events");
    // The query string must not keep the request from reaching the event stream.
    EventStreamReader second(server.port(), prefix() + "__events?page=2");
    ASSERT_TRUE(waitForOpenStreams(2));

    server.emitEvent("slot", "3");

    for (EventStreamReader* reader : {&first, &second})
    {
        ASSERT_TRUE(reader->waitForMessages(1, 10s));
        EXPECT_EQ(reader->messages(), std::vector<std::string>{R"({"name":"slot","value":"3"})"});
    }
}

TEST_F(EventStreamTest, StopEndsOpenStreamsAndReturnsPromptly)
{
    EventStreamReader reader(server.port(), prefix() + "__events");
    ASSERT_TRUE(waitForOpenStreams(1));

    // Runs on a thread of its own so that the wait can be timed while the reader is still
    // connected.
    auto stopped = std::async(std::launch::async, [this] { server.stop(); });
    ASSERT_EQ(stopped.wait_for(3s), std::future_status::ready);
    EXPECT_TRUE(reader.waitUntilEnded(3s));
    EXPECT_EQ(server.openEventStreams(), 0);

    server.emitEvent("late", "dropped"); // no stream, no crash
    // Stopping is final: the same object cannot be started again.
    EXPECT_FALSE(server.start());
}

TEST_F(EventStreamTest, StreamsBeyondTheLimitEndTheOldest)
{
    std::vector<std::unique_ptr<EventStreamReader>> readers;
    // The <= opens one stream more than the limit, and the count expected below is capped at the
    // limit.
    for (std::size_t i = 0; i <= WebBridgeServer::maxEventStreams; ++i)
    {
        readers.push_back(
            std::make_unique<EventStreamReader>(server.port(), prefix() + "__events"));
        // Open them one after another so that "oldest" is well defined.
        ASSERT_TRUE(waitForOpenStreams(
            static_cast<int>(std::min(i + 1, WebBridgeServer::maxEventStreams))));
    }

    // For the extra reader the count already stood at the limit, so the wait above may return
    // before it has connected. The end of the first stream shows that the extra one is open, and
    // only then is the event sent.
    EXPECT_TRUE(readers.front()->waitUntilEnded(5s));
    server.emitEvent("still", "here");
    ASSERT_TRUE(readers.back()->waitForMessages(1, 10s));
}

} // namespace
} // namespace kavel::test
