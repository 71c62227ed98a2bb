#pragma once

// Counts heap allocations, frees and mutex locks made by the current thread
// while a guard is active: allocations through HeapWatch (C and C++ under
// AddressSanitizer, C++ otherwise), locks by wrapping pthread_mutex_lock.
// KAVEL_ALLOC_TRACE=1 prints the stack of each allocation counted (under
// AddressSanitizer).

namespace kavel_test
{
struct AudioThreadCounts
{
    long allocations = 0;
    long frees = 0;
    long locks = 0;
};

class AudioThreadGuard
{
public:
    AudioThreadGuard();
    ~AudioThreadGuard();
    AudioThreadCounts counts() const;
};
} // namespace kavel_test
