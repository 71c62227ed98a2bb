#include "editor/InvokeRelay.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <mutex>

struct InvokeRelay::Shared
{
    std::mutex lock;
    std::condition_variable answered;
    bool closed = false;
};

namespace
{
struct Pending
{
    std::function<std::string()> work;
    std::optional<std::string> result;
    bool done = false;
};
} // namespace

InvokeRelay::InvokeRelay() : shared(std::make_shared<Shared>()) {}

InvokeRelay::~InvokeRelay()
{
    close();
}

std::optional<std::string> InvokeRelay::call(std::function<std::string()> work,
                                             std::chrono::milliseconds timeout)
{
    auto pending = std::make_shared<Pending>();
    pending->work = std::move(work);
    {
        const std::lock_guard<std::mutex> guard(shared->lock);
        if (shared->closed) return std::nullopt;
    }

    // The message thread runs the work only while the relay is open; closing
    // happens on the message thread too, so the check cannot race the close.
    const bool posted = juce::MessageManager::callAsync(
        [state = shared, pending]
        {
            {
                const std::lock_guard<std::mutex> guard(state->lock);
                if (state->closed || pending->done) return;
            }
            std::string answer = pending->work();
            const std::lock_guard<std::mutex> guard(state->lock);
            pending->result = std::move(answer);
            pending->done = true;
            state->answered.notify_all();
        });
    if (!posted) return std::nullopt;

    std::unique_lock<std::mutex> guard(shared->lock);
    shared->answered.wait_for(guard, timeout, [&] { return pending->done || shared->closed; });
    // A late answer is dropped; marking the call done keeps the work from
    // running after the caller has given up.
    pending->done = true;
    return pending->result;
}

void InvokeRelay::close()
{
    const std::lock_guard<std::mutex> guard(shared->lock);
    shared->closed = true;
    shared->answered.notify_all();
}
