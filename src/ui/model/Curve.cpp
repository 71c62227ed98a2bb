/*
 * Evaluates, crops and compares polylines of t and lag on a 192-step grid. A reading finds the
 * segment around x and applies its bend; speed is 1 minus the slope of the lag. The search relies
 * on points ordered by t, with two points at one t standing for a jump. Corner easing adds
 * corrections to these plain readings, so both must agree on which side of a corner x lies.
 */
#include "ui/model/Curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel
{

// Follows (e^(fc) - 1) / (e^c - 1), which runs from 0 to 1 for either sign of bend. Bend 10 gives
// c = 1, so halfway along only 0.38 of the rise is done; with -10 it is 0.62. Zero is handled
// apart because it would give 0/0.
double bendCurve(double f, int bend)
{
    f = std::clamp(f, 0.0, 1.0);
    if (bend == 0) return f;
    const double c = bend / 10.0;
    return std::expm1(f * c) / std::expm1(c);
}

// This is the derivative of bendCurve; if only one of them changed, speed would no longer match
// lag.
double bendSlope(double f, int bend)
{
    if (bend == 0) return 1.0;
    f = std::clamp(f, 0.0, 1.0);
    const double c = bend / 10.0;
    return c * std::exp(c * f) / std::expm1(c);
}

double Curve::lagAt(double x) const
{
    if (count == 0) return 0.0;
    const double X = x * fullT;
    if (X < points[0].t) return points[0].lag / double(fullT);
    for (int i = 0; i + 1 < count; ++i)
    {
        const Point& a = points[std::size_t(i)];
        const Point& b = points[std::size_t(i + 1)];
        // The first point past X ends the segment, so its start is at or before X: the division
        // cannot be by zero, and at a jump the later point is the start.
        if (b.t > X)
        {
            const double f = (X - a.t) / double(b.t - a.t);
            return (a.lag + (double(b.lag) - a.lag) * bendCurve(f, a.bend)) / fullT;
        }
    }
    return points[std::size_t(count - 1)].lag / double(fullT);
}

double Curve::speedAt(double x) const
{
    const double X = x * fullT;
    for (int j = 1; j < count; ++j)
    {
        const Point& a = points[std::size_t(j - 1)];
        const Point& b = points[std::size_t(j)];
        if (a.t <= X && b.t > X)
        {
            const double span = double(b.t - a.t);
            const double slope = (double(b.lag) - a.lag) / span;
            return 1.0 - slope * bendSlope((X - a.t) / span, a.bend);
        }
    }
    return 1.0;
}

// Equality compares bends, so a leftover bend with no effect would make identical shapes differ.
void Curve::tidyBends()
{
    for (int i = 0; i < count; ++i)
    {
        Point& p = points[std::size_t(i)];
        if (i + 1 >= count)
        {
            p.bend = 0;
            continue;
        }
        const Point& next = points[std::size_t(i + 1)];
        if (next.t == p.t || next.lag == p.lag) p.bend = 0;
    }
}

Curve Curve::cropped(double from, double to, bool rescale) const
{
    from = std::clamp(from, 0.0, 1.0);
    to = std::max(std::min(to, 1.0), from);
    if (count == 0 || to - from < 1e-9 || cycle != 0) return *this;

    // Lag is a fraction of the block, so keeping the same delay in half the block turns 48 into
    // 96. A fine range is absolute and is not rescaled.
    const double scale = rescale && fine == 0 ? to - from : 1.0;
    auto height = [scale](double units)
    {
        const double v = units / scale;
        if (v < 0.0) return std::uint16_t(0);
        if (v > 2.0) return std::uint16_t(maxLag);
        return std::uint16_t(std::lround(v * fullT));
    };

    Curve out = *this;
    out.cycle = 0;
    out.count = 0;
    // Where each new point sits in the old curve's t units, for the bends.
    std::array<double, maxPoints> oldT{};
    auto add = [&](int t, std::uint16_t lag, double old)
    {
        oldT[out.count] = old;
        out.points[out.count] = Point{std::uint16_t(std::clamp(t, 0, int(fullT))), lag, 0};
        ++out.count;
    };

    const double lo = from * fullT, hi = to * fullT;
    add(0, height(lagAt(from)), lo);
    for (int i = 0; i < count && out.count < maxPoints; ++i)
    {
        const Point& p = points[std::size_t(i)];
        if (p.t > lo && p.t < hi)
        {
            const long t = std::lround((p.t / double(fullT) - from) / (to - from) * fullT);
            add(int(t), height(p.lag / double(fullT)), p.t);
        }
    }
    // Reading just short of the end gets the value before a jump that sits exactly there.
    if (out.count < maxPoints) add(fullT, height(lagAt(std::max(to - 1e-9, from))), hi);

    for (int i = 0; i + 1 < out.count; ++i)
    {
        const double a = oldT[std::size_t(i)], b = oldT[std::size_t(i + 1)];
        // The midpoint picks one old segment, where an end could belong to two. Part of an
        // exponential has a proportionally smaller exponent, so bend 40 cut to half its segment
        // becomes 20.
        const double mid = (a + b) / 2.0;
        for (int k = 0; k + 1 < count; ++k)
        {
            const Point& pk = points[std::size_t(k)];
            const Point& pn = points[std::size_t(k + 1)];
            if (pk.t <= mid && mid < pn.t)
            {
                if (pk.bend != 0)
                {
                    const long bend = std::lround(pk.bend * (b - a) / double(pn.t - pk.t));
                    out.points[std::size_t(i)].bend =
                        std::int8_t(std::clamp(bend, long(-maxBend), long(maxBend)));
                }
                break;
            }
        }
    }

    // At most two points may share a t: of three, the middle one goes.
    int kept = 0;
    // A jump just after the crop's start can round to t = 0 and join the start point there.
    // Keeping the outer two preserves the values on either side of the jump.
    for (int i = 0; i < out.count; ++i)
    {
        const Point p = out.points[std::size_t(i)];
        if (kept >= 2 && out.points[std::size_t(kept - 1)].t == p.t &&
            out.points[std::size_t(kept - 2)].t == p.t)
            out.points[std::size_t(kept - 1)] = p;
        else
            out.points[std::size_t(kept++)] = p;
    }
    for (int i = kept; i < out.count; ++i)
        out.points[std::size_t(i)] = Point{};
    out.count = std::uint8_t(kept);
    out.tidyBends();
    return out;
}

bool Curve::operator==(const Curve& other) const
{
    if (count != other.count || cycle != other.cycle || tone != other.tone || fine != other.fine ||
        modeTag != other.modeTag || volumeTag != other.volumeTag || keep != other.keep ||
        glide != other.glide)
        return false;
    for (int i = 0; i < count; ++i)
    {
        const Point& a = points[std::size_t(i)];
        const Point& b = other.points[std::size_t(i)];
        if (a.t != b.t || a.lag != b.lag || a.bend != b.bend) return false;
    }
    return true;
}

bool easedCorner(const Curve& curve, double x, double cycleBeats, double& lag, double& speed)
{
    if (!(cycleBeats > 0.0) || curve.count < 3 || curve.glide == 0) return false;

    const auto& pts = curve.points;
    auto T = [&](int i) { return double(pts[std::size_t(i)].t); };
    auto L = [&](int i) { return double(pts[std::size_t(i)].lag); };
    auto bendOf = [&](int i) { return pts[std::size_t(i)].bend; };

    // Half the easing width in t units: glide 4 over 4 beats gives 24, half a beat on each side of
    // the corner.
    const double half = curve.glide * 0.5 * 0.25 / cycleBeats * Curve::fullT;
    const double X = x * Curve::fullT;
    double e = 0.0, f = 0.0;
    int b = 0;
    bool eased = false;

    for (int m = 1; m + 1 < curve.count; ++m)
    {
        const double h = T(m);
        if (T(m - 1) >= h || bendOf(m - 1) != 0)
        {
            // Later corners lie further right, so none of them can reach X either.
            if (X <= h - half) break;
            b = m;
            continue;
        }
        if (X <= h - half) break;
        if (!(T(m + 1) > h && bendOf(m) == 0 && X < h + half)) continue;

        double room;
        // At glide 1 each ease stops halfway to its neighbours, so eases cannot overlap. Longer
        // glides may reach to the ends of the straight run from b to r; overlapping corrections
        // then add up.
        if (curve.glide == 1)
            room = std::min(h - T(m - 1), T(m + 1) - h) * 0.5;
        else
        {
            int r = m + 1;
            while (r + 1 < curve.count && T(r + 1) > T(r) && bendOf(r) == 0)
                ++r;
            room = std::min(T(r) - h, h - T(b));
        }

        const double v = (L(m) - L(m - 1)) / (h - T(m - 1));
        const double s = (L(m + 1) - L(m)) / (T(m + 1) - h);
        if (v == s) continue;

        const double w = std::min(room, half);
        if (w > 0.0 && X > h - w && X < h + w)
        {
            const double u = (X - (h - w)) / (2.0 * w);
            // F is the integral of the half-cosine blend G. Past the corner the plain line already
            // contains the new slope, so only the difference is added, and it vanishes at both
            // window edges. For slopes 0 and 0.5, G is 0.5 at the corner and the speed is 0.75.
            const double F =
                2.0 * w * (u / 2.0 - std::sin(std::numbers::pi * u) / (2.0 * std::numbers::pi));
            const double G = (1.0 - std::cos(std::numbers::pi * u)) / 2.0;
            e += (s - v) * (X > h ? F - (X - h) : F);
            f += (s - v) * (X >= h ? G - 1.0 : G);
            eased = true;
        }
    }

    if (!eased) return false;
    // Overlapping corrections could pull the lag below 0, which would be ahead of the live input.
    lag = std::max(0.0, e / Curve::fullT + curve.lagAt(x));
    speed = curve.speedAt(x) - f;
    return true;
}

} // namespace kavel
