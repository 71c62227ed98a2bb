/*
 * Builds patterns by chance for property tests. randomEdit draws one of the Pattern's editing
 * calls and its arguments, and takes its curves from randomCurve, which keeps to the rules for
 * points even where the edit's own arguments do not. No state lives here: the pattern and the
 * generator belong to the caller, who calls randomEdit repeatedly on one pattern to reach complex
 * shapes.
 */
#pragma once

// Random edit sequences over every pattern operation, including arguments
// out of range and full tables. Shared by the tests that need patterns of
// every reachable shape.

#include "ui/model/Pattern.h"

#include <algorithm>
#include <random>

namespace kavel::testing
{

inline Curve randomCurve(std::mt19937& rng)
{
    std::uniform_int_distribution<int> pick(0, 1000);
    Curve c;
    const int n = 1 + pick(rng) % 8;
    int t = 0;
    for (int i = 0; i < n; ++i)
    {
        // About one point in five repeats the previous t, which makes a jump. Otherwise t grows by
        // 1 to 60 and stops at 192.
        if (i > 0 && pick(rng) % 5 != 0) t = std::min(192, t + 1 + pick(rng) % 60);
        c.points[std::size_t(c.count++)] = {std::uint16_t(t), std::uint16_t(pick(rng) % 385),
                                            std::int8_t(pick(rng) % 201 - 100)};
        // After a jump t moves on, so a third point does not land on it. At 192 it cannot move,
        // which is why the filter below is still needed.
        if (c.count >= 2 && c.points[c.count - 1].t == c.points[c.count - 2].t && i + 1 < n)
            t = std::min(192, t + 1);
    }
    std::sort(c.points.begin(), c.points.begin() + c.count,
              [](const Curve::Point& a, const Curve::Point& b) { return a.t < b.t; });
    // A curve holds at most two points at one t (a jump).
    int kept = 0;
    // Packs the points in place. kept never passes i, so no unread point is overwritten. Times 0,
    // 192, 192, 192 become 0, 192, 192.
    for (int i = 0; i < c.count; ++i)
    {
        const auto at = c.points[std::size_t(i)].t;
        if (kept >= 2 && c.points[std::size_t(kept - 1)].t == at &&
            c.points[std::size_t(kept - 2)].t == at)
            continue;
        c.points[std::size_t(kept++)] = c.points[std::size_t(i)];
    }
    for (int i = kept; i < c.count; ++i)
        c.points[std::size_t(i)] = {};
    c.count = std::uint8_t(kept);
    c.tidyBends();
    if (pick(rng) % 4 == 0) c.cycle = std::uint16_t(1 + pick(rng) % 384);
    c.fine = std::uint8_t(pick(rng) % 3 == 0 ? 1 + pick(rng) % 200 : 0);
    // The tags are drawn independently, so one curve may carry several, more than its text can
    // hold.
    c.tone = std::uint8_t(pick(rng) % 26);
    c.modeTag = std::uint8_t(pick(rng) % 4 == 0 ? 2 : 0);
    c.volumeTag = std::uint8_t(pick(rng) % 38);
    c.keep = std::uint8_t(pick(rng) % 2);
    c.glide = std::uint8_t(pick(rng) % 17);
    return c;
}

// Applies one random edit; ticks and indexes stray outside their ranges on purpose.
inline void randomEdit(Pattern& p, std::mt19937& rng)
{
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    auto tick = [&] { return pick(rng) % 230 - 20; };
    // Lands on the step grid, from -12 to 192; tick() gives values from -20 to 209 instead.
    auto stepTick = [&] { return (pick(rng) % 18) * 12 - 12; };
    auto anyTick = [&] { return pick(rng) % 3 ? stepTick() : tick(); };
    // Runs from -1 to blockCount + 1, so it misses on both sides. The + 3 also keeps the divisor
    // above zero for an empty pattern.
    auto index = [&] { return pick(rng) % (p.blockCount + 3) - 1; };
    auto mode = [&] { return Mode(pick(rng) % numModes); };
    auto variant = [&] { return pick(rng) % 60 - 5; };
    const int start = anyTick();
    // Three times in four the end lies 1 to 64 ticks after the start. Otherwise it is unrelated
    // and may come before it.
    const int end = pick(rng) % 4 == 0 ? anyTick() : start + 1 + pick(rng) % 64;

    switch (pick(rng) % 16)
    {
    case 0:
    case 1:
        p.paint(start, end, mode(), variant());
        break;
    case 2:
        p.paintCurve(start, end, Mode(8 + pick(rng) % 4), randomCurve(rng));
        break;
    case 3:
        p.paintCustom(start, end, randomCurve(rng));
        break;
    case 4:
        // Values 0 to 7 cover every subset of the three lanes, including none.
        p.erase(start, end, std::uint8_t(pick(rng) % 8));
        break;
    case 5:
        p.cutOut(start, end, std::uint8_t(pick(rng) % 8));
        break;
    case 6:
        p.resize(index(), start, end);
        break;
    case 7:
        p.slice(tick(), std::uint8_t(pick(rng) % 8));
        break;
    case 8:
        p.setVariant(index(), variant());
        break;
    case 9:
    {
        const double speeds[] = {0.5, 0.25, 2.0 / 3.0, 0.75, 2.0, 1.5, 0.01, 9.0, 0.0, -1.0, 1.234};
        p.setSpeed(index(), speeds[pick(rng) % 11], pick(rng) % 2 == 0);
        break;
    }
    case 10:
    {
        // Mixes percentages with pass masks: (4 << 16) | 8 is the fourth pass of four, | 15 is all
        // four, and a cycle of 17 is one longer than the text form accepts.
        const int chances[] = {0,
                               1,
                               50,
                               100,
                               101,
                               (4 << 16) | 8,
                               (4 << 16) | 15,
                               (2 << 16) | 1,
                               (17 << 16) | 3,
                               -5,
                               (16 << 16) | 0xfffe};
        p.setChance(index(), chances[pick(rng) % 11]);
        break;
    }
    case 11:
        p.setRefresh(index(), pick(rng) % 18);
        break;
    case 12:
        p.setWet(index(), pick(rng) % 110 - 5);
        break;
    case 13:
        p.setCurve(index(), randomCurve(rng));
        break;
    case 14:
        p.addCurve(randomCurve(rng));
        break;
    default:
        p.dropUnusedCurves();
        break;
    }
}

} // namespace kavel::testing
