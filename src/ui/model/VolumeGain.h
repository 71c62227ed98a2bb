#pragma once

// The gain of a volume shape, in a form the engine inlines: `volumeGainAs<K>`
// is one shape kind's formula, so that a loop over a block's samples can
// choose the kind once and keep the formula in its body. `volumeGain` is the
// same arithmetic behind one switch.

#include "ui/model/Modes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace kavel
{

namespace volume_detail
{

inline float gateGain(bool open)
{
    return open ? 1.0f : 0.0f;
}

// std::fmod(x, y) for 0 <= x < 64 y, the range the shapes read per sample,
// without the library call: y * 2^k is taken away for k = 5 down to 0
// wherever it fits. Each subtraction has y * 2^k <= r < 2 y * 2^k, so it is
// exact, and the remainder is fmod's to the last bit.
//
// Most periods are a power of two of beats; for them x / y, its whole part,
// that times y and the difference are all exact, so two operations give the
// same bits.
inline double remainderOf(double x, double y)
{
    if (!(x >= 0.0 && x < 64.0 * y) || !std::isfinite(y)) return std::fmod(x, y);
    constexpr std::uint64_t mantissa = (std::uint64_t(1) << 52) - 1;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &y, sizeof bits); // (the web build's library has no std::bit_cast)
    if ((bits & mantissa) == 0) return x - double(std::int64_t(x / y)) * y;
    double r = x;
    for (double step = 32.0 * y; step >= y; step *= 0.5)
        if (r >= step) r -= step;
    return r;
}

} // namespace volume_detail

// The shape a variant number plays (the first for numbers out of range).
inline const VolumeShape& volumeShapeOf(int variant)
{
    return volumeShapes[std::size_t(variant >= 0 && variant < int(volumeShapes.size()) ? variant
                                                                                       : 0)];
}

// `progress` through the block (0..1) and `beats` since its start.
template <VolumeKind K>
inline float volumeGainAs(const VolumeShape& shape, double progress, double beats)
{
    using volume_detail::gateGain;
    const double d = progress < 0.0 ? 0.0 : std::min(progress, 1.0);
    const double b = beats > 0.0 ? beats : 0.0; // also maps NaN to the block's start
    const double a = shape.a;
    // Phase through the shape's period; periodic shapes start at the block's start.
    auto phase = [&] { return volume_detail::remainderOf(b, a) / a; };

    if constexpr (K == VolumeKind::level)
        return float(shape.b);
    else if constexpr (K == VolumeKind::fadeOut)
        return float((1.0 - d) * (1.0 - d));
    else if constexpr (K == VolumeKind::fadeIn)
        return float(d * d);
    else if constexpr (K == VolumeKind::swell)
    {
        const double s = std::sin(std::numbers::pi * d);
        return float(s * s);
    }
    else if constexpr (K == VolumeKind::pump)
    {
        // Rises from silence along a smoothstep over the first 70% of the period.
        const double x = phase() / 0.7;
        return x < 1.0 ? float(x * x * (3.0 - 2.0 * x)) : 1.0f;
    }
    else if constexpr (K == VolumeKind::gate)
        return gateGain(phase() < shape.b);
    else if constexpr (K == VolumeKind::gateFadingOut)
        return gateGain(phase() < shape.b) * float((1.0 - d) * (1.0 - d));
    else if constexpr (K == VolumeKind::gateFadingIn)
        return gateGain(phase() < shape.b) * float(d * d);
    else if constexpr (K == VolumeKind::gateChangingRate)
    {
        // The rate moves from a to b gates per beat across the block.
        const double gates = b * (a + (shape.b - a) * d * 0.5);
        return gateGain(gates - std::floor(gates) < 0.5);
    }
    else if constexpr (K == VolumeKind::rhythm)
    {
        if (shape.rhythm == nullptr) return 0.0f;
        // One character per sixteenth note of a 4-beat bar.
        const double sixteenth = std::fmod(b, 4.0) * 4.0;
        const int i = sixteenth >= 0.0 ? int(std::min(sixteenth, 15.0)) : 0;
        return gateGain(shape.rhythm[i] == 'x');
    }
    else if constexpr (K == VolumeKind::swing)
    {
        const double p = phase();
        return gateGain(p < 0.58 || (p >= 0.667 && p < 0.92));
    }
    else if constexpr (K == VolumeKind::saw)
        return float(1.0 - phase());
    else if constexpr (K == VolumeKind::ramp)
        return float(phase());
    else if constexpr (K == VolumeKind::tremolo)
        return float(std::cos(2.0 * std::numbers::pi * phase()) * 0.5 + 0.5);
    else
        return 1.0f; // no such kind
}

template <VolumeKind K> using VolumeKindConstant = std::integral_constant<VolumeKind, K>;

// Calls `f` with the shape's kind as a compile-time constant; a kind out of
// range is passed as one that `volumeGainAs` answers with 1.
template <typename F> inline decltype(auto) withVolumeKind(VolumeKind kind, F&& f)
{
    using enum VolumeKind;
    switch (kind)
    {
    case level:
        return f(VolumeKindConstant<level>{});
    case fadeOut:
        return f(VolumeKindConstant<fadeOut>{});
    case fadeIn:
        return f(VolumeKindConstant<fadeIn>{});
    case swell:
        return f(VolumeKindConstant<swell>{});
    case pump:
        return f(VolumeKindConstant<pump>{});
    case gate:
        return f(VolumeKindConstant<gate>{});
    case gateFadingOut:
        return f(VolumeKindConstant<gateFadingOut>{});
    case gateFadingIn:
        return f(VolumeKindConstant<gateFadingIn>{});
    case gateChangingRate:
        return f(VolumeKindConstant<gateChangingRate>{});
    case rhythm:
        return f(VolumeKindConstant<rhythm>{});
    case swing:
        return f(VolumeKindConstant<swing>{});
    case saw:
        return f(VolumeKindConstant<saw>{});
    case ramp:
        return f(VolumeKindConstant<ramp>{});
    case tremolo:
        return f(VolumeKindConstant<tremolo>{});
    }
    return f(VolumeKindConstant<VolumeKind(-1)>{});
}

// The gain of variant `variant` (`volumeGain`, inlined).
inline float volumeGainOf(int variant, double progress, double beats)
{
    const VolumeShape& shape = volumeShapeOf(variant);
    return withVolumeKind(shape.kind, [&](auto kind)
                          { return volumeGainAs<kind.value>(shape, progress, beats); });
}

} // namespace kavel
