/*
 * Turns heap allocations and frees into events for the calling thread's observer. Under
 * AddressSanitizer the runtime calls the two hooks; otherwise the replaced operators report around
 * malloc and free. Both ways meet in report, which reads thread-local state only, so an observer
 * set on one thread leaves the others silent.
 */
#include "HeapWatch.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KAVEL_TEST_SANITIZER_HOOKS 1
// From the sanitizer runtime's allocator interface (its header is not
// always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*,
                                                                  std::size_t),
                                                         void (*)(const volatile void*));
#endif

namespace
{
thread_local kavel_test::HeapObserver observer = nullptr;
thread_local bool reporting = false;

void report(kavel_test::HeapEvent event)
{
    // Drops events raised while the observer itself runs, which would otherwise call it again
    // without end.
    if (observer == nullptr || reporting) return;
    reporting = true;
    observer(event);
    reporting = false;
}

#if KAVEL_TEST_SANITIZER_HOOKS
void mallocHook(const volatile void*, std::size_t)
{
    report(kavel_test::HeapEvent::allocation);
}
void freeHook(const volatile void*)
{
    report(kavel_test::HeapEvent::free);
}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook);
#endif
} // namespace

#if !KAVEL_TEST_SANITIZER_HOOKS
void* operator new(std::size_t size)
{
    report(kavel_test::HeapEvent::allocation);
    // malloc(0) may return null, which would pass for running out of memory, so a zero size asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    if (p != nullptr) report(kavel_test::HeapEvent::free);
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}
#endif

namespace kavel_test
{
void observeHeap(HeapObserver newObserver)
{
    observer = newObserver;
}

bool heapWatchSeesCAllocations()
{
#if KAVEL_TEST_SANITIZER_HOOKS
    return hooksInstalled != 0;
#else
    return false;
#endif
}
} // namespace kavel_test
