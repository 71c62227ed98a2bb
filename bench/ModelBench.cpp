/*
 * Times one lookup at a time on a Curve filled to maxPoints, through lagAt and through easedCorner
 * with glide set, while x sweeps from 0 to just past 1.
 */
#include "ui/model/Curve.h"

#include <benchmark/benchmark.h>

namespace
{

kavel::Curve zigzag()
{
    kavel::Curve c;
    // Odd points sit at 96 and even ones at 0: (0, 0), (2, 96), (4, 0).
    for (int i = 0; i < kavel::Curve::maxPoints; ++i)
        c.points[std::size_t(i)] = {std::uint16_t(i * 2), std::uint16_t(i % 2 ? 96 : 0), 0};
    c.count = kavel::Curve::maxPoints;
    return c;
}

void curveLagAt(benchmark::State& state)
{
    const kavel::Curve c = zigzag();
    double x = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(c.lagAt(x));
        x = x > 1.0 ? 0.0 : x + 0.001;
    }
}
BENCHMARK(curveLagAt);

void curveEasedCorner(benchmark::State& state)
{
    kavel::Curve c = zigzag();
    c.glide = 4;
    double x = 0.0, lag = 0.0, speed = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(kavel::easedCorner(c, x, 4.0, lag, speed));
        x = x > 1.0 ? 0.0 : x + 0.001;
    }
}
BENCHMARK(curveEasedCorner);

} // namespace
