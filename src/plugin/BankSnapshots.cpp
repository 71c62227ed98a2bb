#include "plugin/BankSnapshots.h"

#include <algorithm>

BankSnapshots::BankSnapshots()
{
    owned.reserve(8);
}

BankSnapshots::~BankSnapshots() = default;

void BankSnapshots::publish(std::unique_ptr<kavel::PatternBank> snapshot)
{
    if (snapshot == nullptr) return;
    const std::scoped_lock lock(publishers);
    kavel::PatternBank* next = snapshot.get();
    owned.push_back(std::move(snapshot));
    published.exchange(next);
    collectLocked();
}

void BankSnapshots::collect()
{
    const std::scoped_lock lock(publishers);
    collectLocked();
}

std::size_t BankSnapshots::ownedCount() const
{
    const std::scoped_lock lock(publishers);
    return owned.size();
}

void BankSnapshots::collectLocked()
{
    // Full ordering on both atomics: once the audio thread has confirmed that
    // `published` still equals what it stored in `inUse`, any later
    // collection sees that snapshot as in use.
    std::erase_if(owned,
                  [this](const std::unique_ptr<kavel::PatternBank>& snapshot)
                  {
                      const kavel::PatternBank* p = snapshot.get();
                      return p != published.load() && p != inUse.load();
                  });
}

const kavel::PatternBank* BankSnapshots::acquire() noexcept
{
    kavel::PatternBank* taken = published.load();
    for (;;)
    {
        inUse.exchange(taken);
        kavel::PatternBank* now = published.load();
        if (now == taken) return taken;
        taken = now;
    }
}
