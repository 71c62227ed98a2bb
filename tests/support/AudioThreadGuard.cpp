/*
 * Wraps pthread_mutex_lock and sets a heap observer, so that locks and heap events land in one set
 * of counters while a guard lives. The flag, the counters and the observer are all per thread, so
 * other threads go uncounted. Guards must not nest: a constructor zeroes the counters, and a
 * destructor ends counting for its whole thread.
 */
#include "AudioThreadGuard.h"

#include "HeapWatch.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace
{
thread_local bool watching = false;
thread_local kavel_test::AudioThreadCounts counted;

void count(kavel_test::HeapEvent event)
{
    if (event == kavel_test::HeapEvent::free)
    {
        ++counted.frees;
        return;
    }
    ++counted.allocations;
#if defined(__SANITIZE_ADDRESS__)
    // KAVEL_ALLOC_TRACE=1 prints where each counted allocation came from.
    static const bool trace = std::getenv("KAVEL_ALLOC_TRACE") != nullptr;
    if (trace) __sanitizer_print_stack_trace();
#endif
}

using LockFunction = int (*)(pthread_mutex_t*);
LockFunction realLock()
{
    // RTLD_NEXT looks past this binary's own definition, so the wrapper below reaches the
    // library's lock instead of calling itself.
    static const auto real = reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return real;
}
const LockFunction resolvedEarly = realLock();
} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    if (watching) ++counted.locks;
    return realLock()(mutex);
}

namespace kavel_test
{
AudioThreadGuard::AudioThreadGuard()
{
    (void)resolvedEarly;
    counted = {};
    watching = true;
    observeHeap(count);
}

AudioThreadGuard::~AudioThreadGuard()
{
    observeHeap(nullptr);
    watching = false;
}

AudioThreadCounts AudioThreadGuard::counts() const
{
    return counted;
}
} // namespace kavel_test
