#pragma once

// The busiest single-layer pattern the engine tests and benchmarks use.

#include "ui/model/Modes.h"
#include "ui/model/Pattern.h"

namespace kavel::test
{

// Every step of the bar switches the time lane between repeats, speeds,
// reverses, tape stops, spin-ups, scratches and a drawn curve, over a volume
// lane of pumps, gates and fades.
inline Pattern busyPattern()
{
    Pattern p;
    auto v = [](Mode m, const char* id) { return *variantFromId(m, id); };
    const Mode modes[] = {Mode::repeat, Mode::half,    Mode::reverse, Mode::scratch,
                          Mode::repeat, Mode::stop,    Mode::start,   Mode::half,
                          Mode::repeat, Mode::reverse, Mode::half,    Mode::scratch,
                          Mode::repeat, Mode::stop,    Mode::custom,  Mode::start};
    const char* variants[] = {"1/16", "tape",   "normal", "1/16",   "1/32",    "turntable",
                              "tape", "double", "1/64",   "double", "quarter", "1/8",
                              "1/8T", "brake",  "",       "brake"};
    for (int step = 0; step < patternSteps; ++step)
    {
        const int start = step * stepTicks;
        if (modes[step] == Mode::custom)
        {
            Curve c;
            c.points[c.count++] = {0, 0, 0};
            c.points[c.count++] = {96, 60, 0};
            c.points[c.count++] = {192, 0, 0};
            p.paintCustom(start, start + stepTicks, c);
        }
        else
        {
            p.paint(start, start + stepTicks, modes[step], v(modes[step], variants[step]));
        }
    }
    const char* volumes[] = {"pump", "gate16", "fadeout", "gate8",
                             "duck", "fadein", "pump8",   "gate32"};
    for (int k = 0; k < 8; ++k)
        p.paint(k * 24, k * 24 + 24, Mode::mute, v(Mode::mute, volumes[k]));
    return p;
}

} // namespace kavel::test
