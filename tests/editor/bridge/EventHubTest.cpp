/*
 * Checks the hub that queues published messages separately for each open stream. The constructor's
 * first number limits the open streams and the second the messages waiting on one stream; beyond
 * either limit the oldest goes. A reader calls next() for the messages in order, sleeps while
 * there are none, and gets nullopt once its stream has ended.
 */
#include "editor/bridge/EventHub.h"

#include <future>
#include <gtest/gtest.h>

namespace kavel
{
namespace
{

using namespace std::chrono_literals;

TEST(EventHub, MessagesPublishedWithoutStreamsAreDropped)
{
    EventHub hub(4, 8);
    hub.publish("lost");
    const auto stream = hub.open();
    hub.publish("kept");
    EXPECT_EQ(hub.next(*stream), "kept");
}

TEST(EventHub, AStreamThatFallsBehindKeepsOnlyTheNewestMessages)
{
    EventHub hub(4, 256);
    const auto stream = hub.open();
    for (int i = 0; i < 300; ++i)
        hub.publish(std::to_string(i));

    // 300 messages into a queue of 256 push out the first 44, 0 to 43, so reading starts at 44.
    for (int i = 300 - 256; i < 300; ++i)
        ASSERT_EQ(hub.next(*stream), std::to_string(i));
}

TEST(EventHub, OpeningBeyondTheLimitEndsTheOldestStream)
{
    EventHub hub(2, 8);
    const auto oldest = hub.open();
    const auto middle = hub.open();
    const auto newest = hub.open();
    EXPECT_EQ(hub.openStreams(), 2);

    hub.publish("m");
    EXPECT_EQ(hub.next(*oldest), std::nullopt);
    EXPECT_EQ(hub.next(*middle), "m");
    EXPECT_EQ(hub.next(*newest), "m");
}

TEST(EventHub, ReleasedStreamsNoLongerCount)
{
    EventHub hub(4, 8);
    const auto stream = hub.open();
    EXPECT_EQ(hub.openStreams(), 1);
    hub.release(stream);
    // Releasing the same stream twice must not lower the count a second time.
    hub.release(stream);
    EXPECT_EQ(hub.openStreams(), 0);
}

TEST(EventHub, CloseWakesAWaitingStreamAndRefusesNewOnes)
{
    EventHub hub(4, 8);
    const auto stream = hub.open();
    auto waiting = std::async(std::launch::async, [&] { return hub.next(*stream); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout); // asleep, nothing to send

    hub.close();
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), std::nullopt);
    EXPECT_EQ(hub.open(), nullptr);
    EXPECT_EQ(hub.openStreams(), 0);
}

} // namespace
} // namespace kavel
