#include "ui/uimodel/CurveFitting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kavel
{

namespace
{

int heightOf(double value)
{
    return int(std::lround(std::clamp(value, 0.0, double(Curve::maxLag))));
}

// Largest distance of the samples strictly between a and b from the line a..b
// bent by `bend`, giving up once it passes `limit`.
double lineError(const SampleRun& run, std::size_t a, std::size_t b, int bend, double limit)
{
    const double from = heightOf(run[a].value), to = heightOf(run[b].value);
    const double span = run[b].t - run[a].t;
    double worst = 0;
    for (std::size_t k = a + 1; k < b && worst <= limit; ++k)
    {
        const double f = (run[k].t - run[a].t) / span;
        const double onLine = from + (to - from) * bendCurve(f, bend);
        worst = std::max(worst, std::abs(onLine - run[k].value));
    }
    return worst;
}

// The bend that lets the line a..b pass within `tolerance`, if any.
std::optional<int> fittingBend(const SampleRun& run, std::size_t a, std::size_t b, double tolerance)
{
    if (lineError(run, a, b, 0, tolerance) <= tolerance) return 0;
    if (heightOf(run[a].value) == heightOf(run[b].value)) return std::nullopt; // a flat line
    // Coarse steps, then every bend around the best of them.
    int best = 0;
    double bestError = lineError(run, a, b, 0, 1e300);
    for (int bend = -Curve::maxBend; bend <= Curve::maxBend; bend += 10)
    {
        const double e = lineError(run, a, b, bend, bestError);
        if (e < bestError) bestError = e, best = bend;
    }
    const int low = std::max(-Curve::maxBend, best - 9), high = std::min(Curve::maxBend, best + 9);
    for (int bend = low; bend <= high; ++bend)
    {
        const double e = lineError(run, a, b, bend, bestError);
        if (e < bestError) bestError = e, best = bend;
    }
    if (bestError <= tolerance) return best;
    return std::nullopt;
}

void reduceRun(const SampleRun& run, double tolerance, std::vector<Curve::Point>& points)
{
    if (run.empty()) return;
    auto point = [](const CurveSample& s)
    {
        Curve::Point p;
        p.t = std::uint16_t(std::clamp(s.t, 0, Curve::fullT));
        p.lag = std::uint16_t(heightOf(s.value));
        return p;
    };
    points.push_back(point(run.front()));
    std::size_t a = 0;
    while (a + 1 < run.size())
    {
        // Grow the line from a as far as it stays within the tolerance: double
        // the reach while it fits, then halve the gap to the first miss.
        const std::size_t last = run.size() - 1;
        std::size_t end = a + 1, miss = last + 1;
        int bend = 0;
        for (std::size_t step = 1; end < last && miss > last; step *= 2)
        {
            const std::size_t b = std::min(a + 1 + step, last);
            if (const auto fit = fittingBend(run, a, b, tolerance))
                end = b, bend = *fit;
            else
                miss = b;
        }
        while (miss <= last && miss - end > 1)
        {
            const std::size_t b = end + (miss - end) / 2;
            if (const auto fit = fittingBend(run, a, b, tolerance))
                end = b, bend = *fit;
            else
                miss = b;
        }
        points.back().bend = std::int8_t(bend);
        points.push_back(point(run[end]));
        a = end;
    }
}

// Removes what a curve may not hold: repeated points and a third point at one t.
void tidy(std::vector<Curve::Point>& points)
{
    std::vector<Curve::Point> kept;
    for (const Curve::Point& p : points)
    {
        if (!kept.empty() && kept.back().t == p.t && kept.back().lag == p.lag) continue;
        if (kept.size() >= 2 && kept[kept.size() - 2].t == p.t) kept.pop_back();
        kept.push_back(p);
    }
    points = std::move(kept);
}

} // namespace

std::vector<SampleRun> splitAtJumps(const std::vector<double>& values, double jump)
{
    std::vector<SampleRun> runs;
    if (values.empty()) return runs;
    runs.emplace_back();
    runs.back().push_back({0, values[0]});
    for (std::size_t i = 1; i < values.size(); ++i)
    {
        const int t = int(i);
        if (std::abs(values[i] - values[i - 1]) > jump)
        {
            runs.back().push_back({t, values[i - 1]});
            runs.emplace_back();
        }
        runs.back().push_back({t, values[i]});
    }
    return runs;
}

std::optional<Curve> reduceToCurve(const std::vector<SampleRun>& runs, double tolerance,
                                   double maxTolerance, int most)
{
    most = std::min(most, Curve::maxPoints);
    for (; tolerance <= maxTolerance; tolerance *= 1.5)
    {
        std::vector<Curve::Point> points;
        for (const SampleRun& run : runs)
            reduceRun(run, tolerance, points);
        tidy(points);
        if (points.empty() || int(points.size()) > most) continue;
        Curve curve;
        curve.count = std::uint8_t(points.size());
        std::copy(points.begin(), points.end(), curve.points.begin());
        curve.tidyBends();
        return curve;
    }
    return std::nullopt;
}

} // namespace kavel
