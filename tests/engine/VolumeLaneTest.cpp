// The volume lane: levels shape the delayed input without moving it in time.

#include "EngineHarness.h"

#include <gtest/gtest.h>

namespace kavel
{
namespace
{

// A gate leaves the time lane idle for the whole run; wherever it is open the
// output must be the input delayed by exactly the engine's 8 samples, from
// the first sample after a reset on.
TEST(VolumeLane, AnOpenGateIsTheInputDelayedByExactlyEightSamples)
{
    Pattern gate;
    gate.paint(0, patternTicks, Mode::mute, *variantFromId(Mode::mute, "gate16"));
    test::HostRun run;
    const int length = 60000;
    const test::Signal input = test::noise(length);
    const test::Signal out = test::play(input, gate, run);

    const double spb = test::samplesPerBeat(run);
    auto gainAt = [&](int n) { // the gate's own gain at output sample n
        const double beats = (n - 8) / spb;
        return volumeGain(*variantFromId(Mode::mute, "gate16"), beats / 4.0, beats);
    };
    int open = 0, closed = 0;
    for (int n = 200; n < length; ++n)
    {
        bool settledOpen = true;
        for (int k = 0; k <= 120 && settledOpen; ++k)
            settledOpen = gainAt(n - k) == 1.0f;
        if (gainAt(n) == 0.0f && gainAt(n - 120) == 0.0f)
        {
            ++closed;
            ASSERT_EQ(out[0][std::size_t(n)], 0.0f) << n;
        }
        if (!settledOpen) continue;
        ++open;
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(out[std::size_t(ch)][std::size_t(n)],
                      input[std::size_t(ch)][std::size_t(n - 8)])
                << "channel " << ch << " n " << n;
    }
    EXPECT_GT(open, length / 4);
    EXPECT_GT(closed, length / 4);
}

} // namespace
} // namespace kavel
