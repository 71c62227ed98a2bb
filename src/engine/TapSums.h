#pragma once

// The inner loop of the 16-tap history read: the weights blended between two
// kernel rows, and the weighted sums of 16 consecutive samples of both
// channels.
//
// The sums are formed as a tree, the same on every path: tap j's product is
// added to tap j + 8's, then the pairs j and j + 4, then lanes 0 and 2 and
// lanes 1 and 3, and last those two. A chain of 16 dependent additions per
// read would leave the processor waiting on each addition's latency; the
// tree keeps four of them in flight.

#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavel
{

inline constexpr int tapCount = 16;

// `lower` and `upper` are kernel rows, `t` the blend between them (0..1);
// `left` and `right` the first of 16 samples of each channel.
inline void stereoTapSums(const float* lower, const float* upper, float t, const float* left,
                          const float* right, float& sumLeft, float& sumRight)
{
#if defined(__SSE2__)
    const __m128 blend = _mm_set1_ps(t);
    auto weights = [&](int i)
    {
        const __m128 low = _mm_loadu_ps(lower + i);
        return _mm_add_ps(low, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(upper + i), low), blend));
    };
    const __m128 w0 = weights(0), w4 = weights(4), w8 = weights(8), w12 = weights(12);
    auto sums = [&](const float* x)
    {
        const __m128 a =
            _mm_add_ps(_mm_mul_ps(w0, _mm_loadu_ps(x)), _mm_mul_ps(w8, _mm_loadu_ps(x + 8)));
        const __m128 b =
            _mm_add_ps(_mm_mul_ps(w4, _mm_loadu_ps(x + 4)), _mm_mul_ps(w12, _mm_loadu_ps(x + 12)));
        return _mm_add_ps(a, b);
    };
    const __m128 l = sums(left);
    const __m128 r = sums(right);
    // [l0 + l2, r0 + r2, l1 + l3, r1 + r3], then the two halves added.
    const __m128 pairs = _mm_add_ps(_mm_unpacklo_ps(l, r), _mm_unpackhi_ps(l, r));
    const __m128 total = _mm_add_ps(pairs, _mm_movehl_ps(pairs, pairs));
    sumLeft = _mm_cvtss_f32(total);
    sumRight = _mm_cvtss_f32(_mm_shuffle_ps(total, total, 1));
#else
    std::array<float, tapCount> w{};
    for (int i = 0; i < tapCount; ++i)
        w[std::size_t(i)] = lower[i] + (upper[i] - lower[i]) * t;
    auto sum = [&](const float* x)
    {
        std::array<float, 4> lane{};
        for (int j = 0; j < 4; ++j)
        {
            const auto k = std::size_t(j);
            lane[k] =
                (w[k] * x[j] + w[k + 8] * x[j + 8]) + (w[k + 4] * x[j + 4] + w[k + 12] * x[j + 12]);
        }
        return (lane[0] + lane[2]) + (lane[1] + lane[3]);
    };
    sumLeft = sum(left);
    sumRight = sum(right);
#endif
}

} // namespace kavel
