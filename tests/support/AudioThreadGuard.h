#pragma once

// Counts heap allocations, frees and mutex locks made by the current thread
// while a guard is active. Under AddressSanitizer the sanitizer's malloc
// hooks see every allocation (C and C++); otherwise the global operator new
// and delete are replaced. Mutex locks are counted by wrapping
// pthread_mutex_lock.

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
