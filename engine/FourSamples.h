// Four samples at a time, the audio path's only SIMD, in SSE2 (every x86-64
// and the i686 builds, which compile with -msse2 -mfpmath=sse). Each lane
// gets exactly the operations the scalar code gives one sample, in the same
// order, so the samples come out bit for bit the same.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace ostrel::four {

using Floats = __m128;
using Ints = __m128i;

inline Floats load(const float* p) { return _mm_loadu_ps(p); }
inline void store(float* p, Floats v) { _mm_storeu_ps(p, v); }
inline Floats all(float v) { return _mm_set1_ps(v); }

inline Floats add(Floats a, Floats b) { return _mm_add_ps(a, b); }
inline Floats sub(Floats a, Floats b) { return _mm_sub_ps(a, b); }
inline Floats mul(Floats a, Floats b) { return _mm_mul_ps(a, b); }

inline Floats div(Floats a, Floats b) { return _mm_div_ps(a, b); }
// a > b ? a : b, lane by lane; NaN in a gives b.
inline Floats maximum(Floats a, Floats b) { return _mm_max_ps(a, b); }

// Lane masks of comparisons, and the choice they make.
inline Floats less(Floats a, Floats b) { return _mm_cmplt_ps(a, b); }
inline Floats atLeast(Floats a, Floats b) { return _mm_cmpge_ps(a, b); }
inline Floats select(Floats mask, Floats a, Floats b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
inline Ints select(Floats mask, Ints a, Ints b) {
    const Ints m = _mm_castps_si128(mask);
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}
// (int32_t)x lane by lane, for x within the int32 range.
inline Ints truncate(Floats x) { return _mm_cvttps_epi32(x); }
inline Ints allInts(int32_t v) { return _mm_set1_epi32(v); }
inline void store(int32_t* p, Ints v) { _mm_storeu_si128(reinterpret_cast<Ints*>(p), v); }

// clampFloat lane by lane: MINPS gives a < b ? a : b and MAXPS a > b ? a : b,
// NaN and signed zeros included, which is that function's very form.
inline Floats clamp(Floats v, Floats lo, Floats hi) { return _mm_max_ps(lo, _mm_min_ps(hi, v)); }

// Four consecutive positions, start and start plus one to three increments,
// each kept within mask; and the four positions a further four increments on.
inline Ints steps(int32_t start, int32_t increment, int32_t mask) {
    return _mm_and_si128(_mm_setr_epi32(start, start + increment, start + 2 * increment, start + 3 * increment),
                         _mm_set1_epi32(mask));
}
inline Ints advance(Ints positions, int32_t fourIncrements, int32_t mask) {
    return _mm_and_si128(_mm_add_epi32(positions, _mm_set1_epi32(fourIncrements)), _mm_set1_epi32(mask));
}
inline int32_t first(Ints v) { return _mm_cvtsi128_si32(v); }

// Linear interpolation in a 4096-entry wave at four 12.16 positions:
// c * row[j] + (1 - c) * row[i] with c = fraction / 65536 and j = i + 1
// around the cycle.
inline Floats interpolate(const float* row, Ints position, Floats one) {
    constexpr float kFracScale = 1.0f / 65536.0f;
    const Ints index = _mm_srai_epi32(position, 16);
    const Ints next = _mm_and_si128(_mm_add_epi32(index, _mm_set1_epi32(1)), _mm_set1_epi32(4095));
    const Floats c = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(position, _mm_set1_epi32(0xFFFF))), all(kFracScale));
    alignas(16) int32_t i[4];
    _mm_store_si128(reinterpret_cast<Ints*>(i), index);
    Floats here;
    Floats there;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(index, _mm_set1_epi32(4095))) == 0) {
        // No lane at the cycle's last entry: each lane's two entries lie side
        // by side, and one load takes both.
        auto pair = [row](int32_t at) {
            return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(row + at));
        };
        const Floats ab = _mm_unpacklo_ps(pair(i[0]), pair(i[1]));  // i0, i1, i0 + 1, i1 + 1
        const Floats cd = _mm_unpacklo_ps(pair(i[2]), pair(i[3]));
        here = _mm_movelh_ps(ab, cd);
        there = _mm_movehl_ps(cd, ab);
    } else {
        alignas(16) int32_t j[4];
        _mm_store_si128(reinterpret_cast<Ints*>(j), next);
        here = _mm_setr_ps(row[i[0]], row[i[1]], row[i[2]], row[i[3]]);
        there = _mm_setr_ps(row[j[0]], row[j[1]], row[j[2]], row[j[3]]);
    }
    return _mm_add_ps(_mm_mul_ps(c, there), _mm_mul_ps(_mm_sub_ps(one, c), here));
}

}  // namespace ostrel::four
