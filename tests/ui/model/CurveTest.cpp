#include "ui/model/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace kavel
{
namespace
{

struct P
{
    int t, lag, bend = 0;
};

Curve curveOf(std::initializer_list<P> pts)
{
    Curve c;
    for (const P& p : pts)
        c.points[c.count++] = {std::uint16_t(p.t), std::uint16_t(p.lag), std::int8_t(p.bend)};
    return c;
}

TEST(Curve, BendFunctions)
{
    EXPECT_DOUBLE_EQ(bendCurve(0.5, 0), 0.5);
    EXPECT_NEAR(bendCurve(0.5, 30), std::expm1(1.5) / std::expm1(3.0), 1e-12);
    EXPECT_DOUBLE_EQ(bendCurve(2.0, 30), 1.0);
    EXPECT_DOUBLE_EQ(bendCurve(-1.0, -30), 0.0);
    EXPECT_GT(bendCurve(0.5, -30), 0.5); // negative bends start steeply
    EXPECT_DOUBLE_EQ(bendSlope(0.3, 0), 1.0);
    // The slope is the derivative of the bent line: check numerically.
    for (int bend : {-100, -30, 7, 55, 100})
        for (double f : {0.1, 0.5, 0.9})
        {
            const double d = 1e-6;
            const double numeric = (bendCurve(f + d, bend) - bendCurve(f - d, bend)) / (2 * d);
            EXPECT_NEAR(bendSlope(f, bend), numeric, 1e-5 * std::max(1.0, numeric));
        }
}

TEST(Curve, ReadersAtJumpsAndEnds)
{
    const Curve saw = curveOf({{0, 0}, {96, 96}, {96, 0}, {192, 0}});
    EXPECT_DOUBLE_EQ(saw.lagAt(0.5), 0.0); // after the jump
    EXPECT_NEAR(saw.lagAt(0.49), 0.49, 1e-12);
    EXPECT_NEAR(saw.speedAt(0.25), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(saw.speedAt(0.5), 1.0);
    EXPECT_DOUBLE_EQ(saw.speedAt(0.75), 1.0);
    EXPECT_DOUBLE_EQ(saw.lagAt(1.0), 0.0);
    EXPECT_DOUBLE_EQ(saw.speedAt(1.0), 1.0); // past the last point

    const Curve late = curveOf({{48, 24}, {192, 24}});
    for (double x : {-1.0, 0.0, 0.1, 0.2499})
        EXPECT_DOUBLE_EQ(late.lagAt(x), 0.125);
    EXPECT_DOUBLE_EQ(late.speedAt(0.1), 1.0);

    const Curve falling = curveOf({{0, 192}, {192, 0}});
    EXPECT_DOUBLE_EQ(falling.speedAt(0.5), 2.0);
    EXPECT_DOUBLE_EQ(falling.lagAt(2.0), 0.0);

    EXPECT_DOUBLE_EQ(emptyCurve.lagAt(0.3), 0.0);
    EXPECT_DOUBLE_EQ(emptyCurve.speedAt(0.3), 1.0);
    EXPECT_EQ(emptyCurve.glide, 1);
}

TEST(Curve, BentSegments)
{
    const Curve bent = curveOf({{0, 0, 30}, {192, 192}});
    EXPECT_NEAR(bent.lagAt(0.5), bendCurve(0.5, 30), 1e-12);
    EXPECT_NEAR(bent.speedAt(0.5), 1.0 - bendSlope(0.5, 30), 1e-12);
}

TEST(Curve, TidyBends)
{
    Curve c = curveOf({{0, 10, 40}, {50, 10, 40}, {100, 30, -20}, {100, 60, 30}, {192, 0, 50}});
    c.tidyBends();
    EXPECT_EQ(c.points[0].bend, 0);  // flat line
    EXPECT_EQ(c.points[1].bend, 40); // rises: kept
    EXPECT_EQ(c.points[2].bend, 0);  // jump follows
    EXPECT_EQ(c.points[3].bend, 30);
    EXPECT_EQ(c.points[4].bend, 0); // last
}

TEST(Curve, EqualityIgnoresUnusedPoints)
{
    Curve a = curveOf({{0, 0}, {192, 96}});
    Curve b = a;
    b.points[5] = {7, 7, 7};
    EXPECT_EQ(a, b);
    b.glide = 2;
    EXPECT_FALSE(a == b);
    b = a;
    b.points[1].bend = 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.volumeTag = 3;
    EXPECT_FALSE(a == b);
}

TEST(Curve, CroppedWithAndWithoutRescale)
{
    const Curve ramp = curveOf({{0, 0}, {192, 192}});
    EXPECT_EQ(ramp.cropped(0.25, 0.75, true), curveOf({{0, 96}, {192, 288}}));
    EXPECT_EQ(ramp.cropped(0.25, 0.75, false), curveOf({{0, 48}, {192, 144}}));

    Curve fine = ramp;
    fine.fine = 20;
    Curve fineCropped = curveOf({{0, 48}, {192, 144}});
    fineCropped.fine = 20;
    EXPECT_EQ(fine.cropped(0.25, 0.75, true), fineCropped); // absolute lags do not scale

    Curve cycled = curveOf({{0, 0}, {96, 50}, {192, 0}});
    cycled.cycle = 48;
    EXPECT_EQ(cycled.cropped(0.25, 0.75, true), cycled);
    EXPECT_EQ(ramp.cropped(0.5, 0.5, true), ramp);

    // Heights above twice the new block clamp to 384.
    EXPECT_EQ(ramp.cropped(0.75, 0.875, true).points[0].lag, 384);
}

TEST(Curve, CroppedKeepsInnerPointsJumpsAndBends)
{
    Curve c = curveOf({{0, 0, 20}, {96, 96}, {96, 0}, {192, 96}});
    c.glide = 3;
    c.keep = 1;
    const Curve out = c.cropped(0.25, 1.0, false);
    ASSERT_EQ(out.count, 4);
    EXPECT_EQ(out.points[0].t, 0);
    EXPECT_EQ(out.points[0].lag, std::lround(c.lagAt(0.25) * 192));
    EXPECT_EQ(out.points[1].t, 64);
    EXPECT_EQ(out.points[1].lag, 96);
    EXPECT_EQ(out.points[2].t, 64);
    EXPECT_EQ(out.points[2].lag, 0);
    EXPECT_EQ(out.points[3].t, 192);
    EXPECT_EQ(out.points[3].lag, 96);
    // The bent half-segment keeps its shape: 20 over the remaining 48 of 96 ticks.
    EXPECT_EQ(out.points[0].bend, 10);
    EXPECT_EQ(out.points[2].bend, 0);
    EXPECT_EQ(out.glide, 3);
    EXPECT_EQ(out.keep, 1);
    EXPECT_EQ(out.cycle, 0);
    // The bent piece is reproduced up to the rounding of the heights.
    for (double x : {0.1, 0.3, 0.6})
        EXPECT_NEAR(out.lagAt(x), c.lagAt(0.25 + 0.75 * x), 1.0 / 192);
}

TEST(Curve, CroppingThreePointsAtOneTKeepsTheOuterTwo)
{
    // Two old points fall on new t 1 after rounding, next to the jump.
    const Curve c = curveOf({{0, 0}, {97, 10}, {97, 50}, {98, 60}, {192, 0}});
    const Curve out = c.cropped(0.5, 1.0, false);
    for (int i = 2; i < out.count; ++i)
        EXPECT_FALSE(out.points[std::size_t(i)].t == out.points[std::size_t(i - 1)].t &&
                     out.points[std::size_t(i)].t == out.points[std::size_t(i - 2)].t);
}

TEST(Curve, EasedCornerGlideOne)
{
    // A corner between two straight lines of 48 units each on a 4-beat block:
    // half is 1 * 0.125 / 4 * 192 = 6 units, the room 24.
    const Curve c = curveOf({{0, 0}, {48, 48}, {96, 48}});
    double lag = 0, speed = 0;
    EXPECT_FALSE(easedCorner(c, 41.9 / 192, 4.0, lag, speed));
    EXPECT_FALSE(easedCorner(c, 54.1 / 192, 4.0, lag, speed));
    ASSERT_TRUE(easedCorner(c, 48.0 / 192, 4.0, lag, speed));
    EXPECT_NEAR(speed, 0.5, 1e-12); // halfway between speed 0 and speed 1
    ASSERT_TRUE(easedCorner(c, 45.0 / 192, 4.0, lag, speed));
    EXPECT_GT(speed, 0.0);
    EXPECT_LT(lag, c.lagAt(45.0 / 192)); // smoothed below the sharp corner

    // The lag follows the blended speed: integrate 1 - speed across the window.
    double integrated = c.lagAt(42.0 / 192) * 192;
    const int n = 2000;
    for (int i = 0; i < n; ++i)
    {
        const double X = 42.0 + 12.0 * (i + 0.5) / n;
        double l, s;
        ASSERT_TRUE(easedCorner(c, X / 192, 4.0, l, s));
        integrated += (1.0 - s) * 12.0 / n;
    }
    EXPECT_NEAR(integrated / 192, c.lagAt(54.0 / 192), 1e-6);

    Curve none = c;
    none.glide = 0;
    EXPECT_FALSE(easedCorner(none, 0.25, 4.0, lag, speed));
    EXPECT_FALSE(easedCorner(c, 0.25, 0.0, lag, speed));
    EXPECT_FALSE(easedCorner(curveOf({{0, 0}, {192, 192}}), 0.5, 4.0, lag, speed));
}

TEST(Curve, EasedCornerGlideSixteenSpansTheRun)
{
    Curve c = curveOf({{0, 0}, {48, 48}, {96, 48}});
    c.glide = 16; // half 96, room 48 each side
    double lag = 0, speed = 0;
    ASSERT_TRUE(easedCorner(c, 1.0 / 192, 4.0, lag, speed));
    EXPECT_NEAR(speed, (1.0 - std::cos(M_PI / 96)) / 2, 1e-9);
    ASSERT_TRUE(easedCorner(c, 95.0 / 192, 4.0, lag, speed));
    EXPECT_FALSE(easedCorner(c, 96.0 / 192, 4.0, lag, speed));
    ASSERT_TRUE(easedCorner(c, 0.25, 4.0, lag, speed));
    EXPECT_NEAR(speed, 0.5, 1e-12);
    // At the corner the lag lags the sharp corner by the integral of the blend.
    EXPECT_NEAR(lag * 192, 48.0 - 96.0 * (0.25 - 1.0 / (2 * M_PI)), 1e-9);
}

TEST(Curve, EasedCornerSkipsJumpsAndBends)
{
    double lag = 0, speed = 0;
    const Curve jump = curveOf({{0, 0}, {96, 96}, {96, 0}, {192, 96}});
    EXPECT_FALSE(easedCorner(jump, 0.5, 4.0, lag, speed));
    const Curve bent = curveOf({{0, 0, 30}, {96, 96}, {192, 96}});
    EXPECT_FALSE(easedCorner(bent, 0.5, 4.0, lag, speed));
}

} // namespace
} // namespace kavel
