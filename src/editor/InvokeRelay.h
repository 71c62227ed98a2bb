#pragma once

// Carries work from a server thread to the message thread and waits for its
// answer. The waiting thread gives up after a timeout; close() releases every
// waiter at once and makes queued work that has not run yet do nothing, so
// the owner can stop its server and be destroyed safely afterwards.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class InvokeRelay
{
public:
    InvokeRelay();
    ~InvokeRelay();

    // Runs `work` on the message thread and returns its result; nothing when
    // the timeout passes or the relay is closed first. Never call it on the
    // message thread itself.
    std::optional<std::string> call(std::function<std::string()> work,
                                    std::chrono::milliseconds timeout);

    // Message thread. Idempotent.
    void close();

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
};
