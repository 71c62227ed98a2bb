// `process` runs on the audio thread: it must never allocate, free or lock.

#include "AudioThreadGuard.h"
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavel
{
namespace
{

// Preparing the engine, building the patterns and filling the buffer all happen before the
// counting guard exists, so only the calls in the loop have to be free of allocations.
TEST(Allocation, ProcessNeverAllocatesFreesOrLocks)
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

    {
        // The guard sees allocations made while it is active.
        kavel_test::AudioThreadGuard probeGuard;
        // Noise stays within -1..1, so the size is 3 and the vector allocates once. Without this
        // check, a guard that counts nothing would let the zeros below pass.
        const std::vector<float> probe(std::size_t(buffer[0][0] > 2.0f ? 1 : 3));
        ASSERT_EQ(probeGuard.counts().allocations, 1);
        ASSERT_EQ(probe.size(), 3u);
    }

    // The counts are copied out while the guard is alive and checked after it is gone, so what the
    // test macros allocate is not counted.
    kavel_test::AudioThreadCounts counts;
    {
        kavel_test::AudioThreadGuard guard;
        double ppq = 0.0;
        for (int call = 0; call < 2000; ++call)
        {
            // Sizes run from 64 to 64 + 448 = 512, exactly the length of the buffer; a larger
            // range would overrun it.
            const int n = 64 + (call * 37) % 449; // also above the prepared block size
            // Calls 499, 999, 1499 and 1999 report a position 3 beats ahead. ppq itself is not
            // moved, so the call after a jump leaps back again.
            const bool jump = call % 500 == 499;
            const Pattern& layer = call % 700 < 300 ? busy : call % 700 < 600 ? shaped : empty;
            engine.setResample(call % 3 == 0 ? TimeEngine::Resample::warm
                                             : TimeEngine::Resample::clean);
            // The transport stops for the last 50 of every 900 calls, and the last argument cycles
            // through 0..11. The buffer is processed in place, so each call's output is the next
            // one's input.
            engine.process(channels, 2, n, {call % 900 < 850, jump ? ppq + 3.0 : ppq, 120.0}, layer,
                           call % 12);
            ppq += n / 24000.0;
        }
        counts = guard.counts();
    }
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.frees, 0);
    EXPECT_EQ(counts.locks, 0);
    // Shows that all 2000 calls were counted as processing, so the zeros above do not come from
    // calls that returned early.
    EXPECT_EQ(engine.processCount(), 2000);
}

} // namespace
} // namespace kavel
