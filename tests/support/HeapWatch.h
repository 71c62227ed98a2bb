#pragma once

// Reports every heap allocation and free made on a thread to that thread's
// observer while one is set. Under AddressSanitizer this goes through the
// sanitizer's malloc hooks, which see C and C++ allocations alike; without
// it, the global operator new and delete are replaced, so only C++
// allocations are seen. Link HeapWatch.cpp into a test binary once: it owns
// those hooks and replacements.

namespace kavel_test
{
enum class HeapEvent
{
    allocation,
    free
};

using HeapObserver = void (*)(HeapEvent);

// Sets the calling thread's observer; nullptr stops the reports. What the
// observer itself allocates is not reported again.
void observeHeap(HeapObserver observer);

// True when C allocations (malloc inside a library) are seen too.
bool heapWatchSeesCAllocations();
} // namespace kavel_test
