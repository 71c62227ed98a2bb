#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kavel
{

// Hands every published message to each open event stream. Each stream has a
// bounded queue of its own: a page that stops reading loses its oldest
// messages instead of growing memory. The thread serving a stream sleeps in
// next() until there is something to send or the stream must end.
class EventHub
{
public:
    struct Stream;

    EventHub(std::size_t maxStreams, std::size_t maxPendingPerStream);

    // A new stream, or nullptr once closed. Opening one more than maxStreams
    // ends the oldest: a page that reloads leaves its old stream behind until
    // a write fails, and each stream holds a server thread.
    std::shared_ptr<Stream> open();
    // Forgets a stream whose response is over. Idempotent.
    void release(const std::shared_ptr<Stream>& stream);

    // Queues `message` on every open stream; dropped when none is open or
    // after close(). Only holds the lock while queueing, never waits.
    void publish(const std::string& message);
    // Waits for the stream's next message; nullopt when the stream has ended.
    std::optional<std::string> next(Stream& stream);

    // Ends every stream, wakes their waits, and refuses streams and messages
    // from now on.
    void close();

    int openStreams() const;

private:
    void end(Stream& stream);

    const std::size_t maxStreams_;
    const std::size_t maxPending_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<Stream>> streams_; // oldest first
    bool closed_ = false;
};

} // namespace kavel
