// With nothing to play the engine is an exact 8-sample delay, in every
// combination of transport, buffer and engine channels.

#include "EngineHarness.h"

#include <gtest/gtest.h>

namespace kavel
{
namespace
{

using test::HostRun;

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct DryCase
{
    const char* name;
    bool playing;
    int bufferChannels;
    int engineChannels;
    int hostBlock;
};

class DryDelay : public ::testing::TestWithParam<DryCase>
{
};

TEST_P(DryDelay, OutputIsTheInputDelayedByEightSamplesBitExact)
{
    const DryCase c = GetParam();
    HostRun run;
    run.playing = c.playing;
    run.engineChannels = c.engineChannels;
    run.hostBlock = c.hostBlock;
    // The generator runs on from one channel to the next, so the channels differ and a swapped or
    // duplicated channel would be noticed.
    const test::Signal input = test::noise(5000, c.bufferChannels);
    const test::Signal out = test::play(input, Pattern{}, run);

    for (int ch = 0; ch < c.bufferChannels; ++ch)
    {
        // A mono engine plays its one channel on every output channel.
        const int source = c.engineChannels == 1 ? 0 : ch;
        for (int n = 0; n < 5000; ++n)
        {
            // Output sample 8 must equal input sample 0, and the 8 before it are silence. The
            // comparison has no tolerance, so even a rounding error in the dry path fails.
            const float expected = n < 8 ? 0.0f : input[std::size_t(source)][std::size_t(n - 8)];
            ASSERT_EQ(out[std::size_t(ch)][std::size_t(n)], expected)
                << "channel " << ch << " n " << n;
        }
    }
}

// Buffers of 300 exceed the 128 samples the engine is prepared for, and buffers of 7 are shorter
// than the delay, so delayed samples must survive from one call to the next. "monoEngine" feeds
// two channels to an engine prepared for one.
INSTANTIATE_TEST_SUITE_P(Cases, DryDelay,
                         ::testing::Values(DryCase{"stoppedStereo", false, 2, 2, 128},
                                           DryCase{"playingStereo", true, 2, 2, 128},
                                           DryCase{"playingMonoBuffer", true, 1, 2, 100},
                                           DryCase{"monoEngine", true, 2, 1, 128},
                                           DryCase{"hostBlockAboveMax", true, 2, 2, 300},
                                           DryCase{"oddBlocks", false, 2, 2, 7}),
                         [](const auto& test) { return std::string(test.param.name); });

// The first call has no samples and the second no channels. Neither may count as processed or
// write to the buffer: a delay starting from silence would have replaced the 1.0 with 0.
TEST(DryDelay, ACallWithNothingToDoChangesNothing)
{
    TimeEngine engine;
    engine.prepare(48000.0, 128, 2);
    float sample = 1.0f;
    float* channels[] = {&sample};
    engine.process(channels, 1, 0, {true, 0.0, 120.0}, Pattern{}, 0);
    engine.process(channels, 0, 1, {true, 0.0, 120.0}, Pattern{}, 0);
    EXPECT_EQ(engine.processCount(), 0);
    EXPECT_EQ(sample, 1.0f);
}

} // namespace
} // namespace kavel
