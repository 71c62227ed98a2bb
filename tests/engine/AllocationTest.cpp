// `process` runs on the audio thread: it must never allocate. This binary
// replaces the global allocation functions to count calls while processing.

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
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

namespace kavel
{
namespace
{

TEST(Allocation, ProcessNeverAllocatesOrFrees)
{
    TimeEngine engine;
    engine.prepare(48000.0, 256, 2);
    engine.setBand(TimeEngine::Band::lows, 300.0f);
    engine.setRefreshOverride(4);
    const Pattern busy = test::busyPattern();
    const Pattern empty;
    // Pitch-keeping grains, a keep-pitch curve and every kind of filter stage.
    Pattern shaped;
    shaped.paint(0, 96, Mode::half, *variantFromId(Mode::half, "keep"));
    Curve keepCurve;
    keepCurve.points[keepCurve.count++] = {0, 0, 0};
    keepCurve.points[keepCurve.count++] = {192, 120, 0};
    keepCurve.keep = 1;
    shaped.paintCustom(96, 192, keepCurve);
    const char* filters[] = {"lpdown",    "hpwob8", "bpup",     "notch",
                             "crushdown", "drive",  "destroyup"};
    for (int k = 0; k < 7; ++k)
        shaped.paint(k * 24, k * 24 + 24, Mode::filter, *variantFromId(Mode::filter, filters[k]));
    test::Signal buffer = test::noise(512);
    float* channels[] = {buffer[0].data(), buffer[1].data()};

    // The counter sees allocations made while counting.
    counting = true;
    const std::vector<float> probe(std::size_t(buffer[0][0] > 2.0f ? 1 : 3));
    counting = false;
    ASSERT_EQ(allocations.load(), 1);
    ASSERT_EQ(probe.size(), 3u);
    allocations = 0;

    counting = true;
    double ppq = 0.0;
    for (int call = 0; call < 2000; ++call)
    {
        const int n = 64 + (call * 37) % 449; // also above the prepared block size
        const bool jump = call % 500 == 499;
        const Pattern& layer = call % 700 < 300 ? busy : call % 700 < 600 ? shaped : empty;
        engine.setResample(call % 3 == 0 ? TimeEngine::Resample::warm
                                         : TimeEngine::Resample::clean);
        engine.process(channels, 2, n, {call % 900 < 850, jump ? ppq + 3.0 : ppq, 120.0}, layer,
                       call % 12);
        ppq += n / 24000.0;
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(engine.processCount(), 2000);
}

} // namespace
} // namespace kavel
