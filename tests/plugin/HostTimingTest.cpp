// Which host programs report the position of a block's output rather than
// of its input (see HostTiming.h), and by how much that lags the input.

#include "plugin/HostTiming.h"

#include <gtest/gtest.h>

TEST(HostTiming, OnlyArdoursProgramsLagByTheLatencyLessOne)
{
    struct Case
    {
        const char* path;
        int lag;
    };
    for (const auto& c :
         {Case{"/usr/lib/ardour7/luasession", 31}, Case{"/usr/lib/ardour7/ardour-7.3.0~ds0", 31},
          Case{"/opt/Ardour-8.4.0/bin/ardour8", 31}, Case{"/usr/bin/reaper", 0},
          Case{"/home/ardourfan/.local/bin/orvoKavel", 0}, Case{"/usr/lib/ardourish/host", 0},
          Case{"", 0}})
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(hostPositionLagFor(c.path, 32), c.lag);
    }
}
