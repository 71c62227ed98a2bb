#pragma once

// The input meter's level over a span: the largest |a[k] + b[k]|. A plain
// loop with std::max stays scalar (the compiler keeps its order for NaNs);
// the maximum does not depend on the order, so SSE2 takes four at a time.

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavel
{

inline float peakOfSums(const float* a, const float* b, int n, float peak)
{
    int k = 0;
#if defined(__SSE2__)
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 most = _mm_set1_ps(peak);
    for (; k + 4 <= n; k += 4)
    {
        const __m128 sum = _mm_add_ps(_mm_loadu_ps(a + k), _mm_loadu_ps(b + k));
        most = _mm_max_ps(most, _mm_and_ps(sum, magnitude));
    }
    most = _mm_max_ps(most, _mm_movehl_ps(most, most));
    most = _mm_max_ps(most, _mm_shuffle_ps(most, most, 1));
    peak = _mm_cvtss_f32(most);
#endif
    for (; k < n; ++k)
        peak = std::max(peak, std::abs(a[k] + b[k]));
    return peak;
}

} // namespace kavel
