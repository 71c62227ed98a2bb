#pragma once

// A polyline drawn over a block: the lag of a custom block, the gain of a
// drawn volume block or the level of a drawn filter block. Fixed-size value,
// no allocation.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kavel
{

struct Curve
{
    static constexpr int maxPoints = 96;
    static constexpr int fullT = 192;    // t of the block's (or cycle's) end
    static constexpr int maxLag = 384;   // twice the block length
    static constexpr int maxCycle = 384; // in 1/48 beats
    static constexpr int maxFine = 200;  // half milliseconds
    static constexpr int maxGlide = 16;  // sixteenth notes
    static constexpr int maxBend = 100;

    struct Point
    {
        std::uint16_t t = 0;   // 0..192 of the block or cycle
        std::uint16_t lag = 0; // 0..384, in 1/192
        std::int8_t bend = 0;  // -100..100; 0 straight
    };

    std::uint8_t count = 0;
    std::array<Point, maxPoints> points{};
    std::uint16_t cycle = 0;    // 1/48 beats; 0 spans the whole block
    std::uint8_t tone = 0;      // filter shape + 1 for drawn filters; 0 none
    std::uint8_t fine = 0;      // custom: absolute range in half milliseconds; 0 none
    std::uint8_t modeTag = 0;   // mode + 1 the curve was made from; 0 none
    std::uint8_t volumeTag = 0; // volume shape + 1 the curve was drawn from; 0 none
    std::uint8_t keep = 0;      // custom: 1 keeps the pitch
    std::uint8_t glide = 1;     // custom: corner easing in sixteenth notes, 0..16

    // Height at x (0..1 of the block or cycle) in units of 192: holds before
    // the first point and after the last, takes the later value at a jump.
    double lagAt(double x) const;
    // 1 minus the slope at x; 1 outside every segment and at jumps.
    double speedAt(double x) const;
    // Clears bends that cannot show: last point, before a jump, on a flat line.
    void tidyBends();
    // The part between two fractions of the block, stretched to a whole block.
    Curve cropped(double from, double to, bool rescale) const;

    bool operator==(const Curve& other) const;

    // One-line text: points, then "@" cycle, "!" fine range and "#" tag.
    std::string toText() const;
    // Strict reader; empty on any error.
    static std::optional<Curve> fromText(const std::string& text);
};

inline constexpr Curve emptyCurve{};

// Fraction along a bent line at fraction f of its length.
double bendCurve(double f, int bend);
// Slope of a bent line at f, relative to the straight line's.
double bendSlope(double f, int bend);

// Lag and speed of a custom curve with its corners eased over `glide`
// sixteenths; false when no corner near x is eased (the plain readers apply).
bool easedCorner(const Curve& curve, double x, double cycleBeats, double& lag, double& speed);

} // namespace kavel
