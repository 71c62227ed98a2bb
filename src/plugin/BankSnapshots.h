#pragma once

// Immutable copies of the pattern bank handed to the audio thread without
// locks. The message thread (or a host loading a state on another thread)
// publishes a new copy and frees old ones, under a lock of the publishers'
// own; the audio thread takes the latest at the start of a block and marks it
// in use, so it is never freed under it.

#include "ui/model/Pattern.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class BankSnapshots
{
public:
    BankSnapshots();
    ~BankSnapshots();
    BankSnapshots(const BankSnapshots&) = delete;
    BankSnapshots& operator=(const BankSnapshots&) = delete;

    // Not the audio thread: makes `snapshot` the one the audio thread plays
    // next, then frees what neither thread needs any more.
    void publish(std::unique_ptr<kavel::PatternBank> snapshot);
    // Not the audio thread: frees every snapshot that is neither published
    // nor in use.
    void collect();
    std::size_t ownedCount() const;

    // Audio thread: the latest published snapshot (null before the first
    // publish). It stays valid until the next call to acquire().
    const kavel::PatternBank* acquire() noexcept;

private:
    void collectLocked();

    mutable std::mutex publishers; // guards `owned`
    std::vector<std::unique_ptr<kavel::PatternBank>> owned;
    std::atomic<kavel::PatternBank*> published{nullptr};
    std::atomic<kavel::PatternBank*> inUse{nullptr};
};
