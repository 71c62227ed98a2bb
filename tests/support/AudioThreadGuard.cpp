#include "AudioThreadGuard.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KAVEL_TEST_SANITIZER_HOOKS 1
// From the sanitizer runtime's allocator interface (its header is not
// always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*,
                                                                  std::size_t),
                                                         void (*)(const volatile void*));
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace
{
thread_local bool watching = false;
thread_local kavel_test::AudioThreadCounts counted;

void noteAllocation()
{
    if (!watching) return;
    ++counted.allocations;
#if KAVEL_TEST_SANITIZER_HOOKS
    // KAVEL_ALLOC_TRACE=1 prints where each counted allocation came from.
    static const bool trace = std::getenv("KAVEL_ALLOC_TRACE") != nullptr;
    if (trace)
    {
        watching = false;
        __sanitizer_print_stack_trace();
        watching = true;
    }
#endif
}
void noteFree()
{
    if (watching) ++counted.frees;
}

using LockFunction = int (*)(pthread_mutex_t*);
LockFunction realLock()
{
    static const auto real = reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return real;
}
const LockFunction resolvedEarly = realLock();

#if KAVEL_TEST_SANITIZER_HOOKS
void mallocHook(const volatile void*, std::size_t)
{
    noteAllocation();
}
void freeHook(const volatile void*)
{
    noteFree();
}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook);
#endif
} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    if (watching) ++counted.locks;
    return realLock()(mutex);
}

#if !KAVEL_TEST_SANITIZER_HOOKS
void* operator new(std::size_t size)
{
    noteAllocation();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    if (p != nullptr) noteFree();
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
AudioThreadGuard::AudioThreadGuard()
{
    (void)resolvedEarly;
    counted = {};
    watching = true;
}

AudioThreadGuard::~AudioThreadGuard()
{
    watching = false;
}

AudioThreadCounts AudioThreadGuard::counts() const
{
    return counted;
}
} // namespace kavel_test
