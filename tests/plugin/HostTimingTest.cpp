// Which host programs report the position of a block's output rather than
// of its input, with their beats rounded to ticks (see HostTiming.h), and the
// beat position the processor takes from what such a host reports.

#include "plugin/HostTiming.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(HostTiming, OnlyArdoursProgramsLagByTheLatencyAndCountTicks)
{
    struct Case
    {
        const char* path;
        bool ardour;
    };
    for (const auto& c :
         {Case{"/usr/lib/ardour7/luasession", true},
          Case{"/usr/lib/ardour7/ardour-7.3.0~ds0", true},
          Case{"/opt/Ardour-8.4.0/bin/ardour8", true}, Case{"/usr/bin/reaper", false},
          Case{"/home/ardourfan/.local/bin/orvoKavel", false},
          Case{"/usr/lib/ardourish/host", false}, Case{"", false}})
    {
        SCOPED_TRACE(c.path);
        const HostTiming t = hostTimingFor(c.path, 32);
        EXPECT_EQ(t.positionLag, c.ardour ? 32 : 0);
        EXPECT_EQ(t.beatsInTicks, c.ardour);
    }
}

// Ardour 7.3 at 120 BPM, 48 kHz, measured: sample 9472 came with beat
// 758/1920 (3 samples late), sample 13568 with 1085/1920 (5.5 early), and
// 256 with 20/1920. The exact beat is the one the samples name.
TEST(HostTiming, BeatsRoundedToTicksAreTakenFromTheSamplePosition)
{
    const HostTiming ardour = hostTimingFor("/usr/lib/ardour7/luasession", 32);
    const HostTiming other = hostTimingFor("/usr/bin/reaper", 32);
    struct Case
    {
        std::int64_t samples;
        double ticks; // the beat reported, in 1/1920 quarter notes
    };
    for (const auto c : {Case{9472, 758}, Case{13568, 1085}, Case{256, 20}, Case{0, 0}})
    {
        SCOPED_TRACE(c.samples);
        const double reported = c.ticks / 1920.0;
        const auto exact = beatFromSamples(ardour, reported, c.samples, 120.0, 48000.0);
        ASSERT_TRUE(exact.has_value());
        EXPECT_DOUBLE_EQ(*exact, double(c.samples) / 24000.0);
        EXPECT_FALSE(beatFromSamples(other, reported, c.samples, 120.0, 48000.0));
        EXPECT_FALSE(beatFromSamples(ardour, reported, std::nullopt, 120.0, 48000.0));
    }
    // More than a tick apart: a tempo change earlier in the song, or the
    // pre-roll's -1792 samples (beat -143/1920) that the framework reports as
    // sample 0. The beat reported stands.
    EXPECT_FALSE(beatFromSamples(ardour, 10.0, 200000, 120.0, 48000.0));
    EXPECT_FALSE(beatFromSamples(ardour, -143.0 / 1920.0, 0, 120.0, 48000.0));
    EXPECT_FALSE(beatFromSamples(ardour, 8.0 + 1.1 / 1920.0, 192000, 120.0, 48000.0));
    EXPECT_EQ(beatFromSamples(ardour, 8.0 + 0.9 / 1920.0, 192000, 120.0, 48000.0), 8.0);
}
