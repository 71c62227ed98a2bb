/*
 * Fans messages out to per-stream queues, all guarded by one mutex and one condition variable.
 * publish() appends under the lock and wakes the waiters; each serving thread blocks in next()
 * until its own stream has a message or has ended. Streams are shared pointers, so one dropped
 * from the list stays valid for a thread still holding it.
 */
#include "editor/bridge/EventHub.h"

#include <algorithm>
#include <deque>

namespace kavel
{

struct EventHub::Stream
{
    std::deque<std::string> pending;
    bool ended = false;
};

// Limits of zero are raised to one, because open() and publish() take the front of a full list or
// queue, which must not be empty.
EventHub::EventHub(std::size_t maxStreams, std::size_t maxPendingPerStream)
    : maxStreams_(std::max<std::size_t>(maxStreams, 1)),
      maxPending_(std::max<std::size_t>(maxPendingPerStream, 1))
{
}

std::shared_ptr<EventHub::Stream> EventHub::open()
{
    auto stream = std::make_shared<Stream>();
    {
        std::lock_guard lock(mutex_);
        if (closed_) return nullptr;
        if (streams_.size() >= maxStreams_)
        {
            end(*streams_.front());
            streams_.erase(streams_.begin());
        }
        streams_.push_back(stream);
    }
    // The thread of an evicted stream may be asleep, and must wake to see that it ended.
    wake_.notify_all();
    return stream;
}

void EventHub::release(const std::shared_ptr<Stream>& stream)
{
    std::lock_guard lock(mutex_);
    end(*stream);
    std::erase(streams_, stream);
}

void EventHub::publish(const std::string& message)
{
    {
        std::lock_guard lock(mutex_);
        if (streams_.empty()) return;
        for (const auto& stream : streams_)
        {
            if (stream->pending.size() >= maxPending_) stream->pending.pop_front();
            stream->pending.push_back(message);
        }
    }
    wake_.notify_all();
}

std::optional<std::string> EventHub::next(Stream& stream)
{
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return stream.ended || !stream.pending.empty(); });
    if (stream.ended) return std::nullopt;
    std::string message = std::move(stream.pending.front());
    stream.pending.pop_front();
    return message;
}

void EventHub::close()
{
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        for (const auto& stream : streams_)
            end(*stream);
        streams_.clear();
    }
    wake_.notify_all();
}

int EventHub::openStreams() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(streams_.size());
}

// Call with mutex_ held.
void EventHub::end(Stream& stream)
{
    stream.ended = true;
    stream.pending.clear();
}

} // namespace kavel
