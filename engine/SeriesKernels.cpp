/*
 * Adds weighted rows of doubles onto a block of float sums, two, four or eight lanes at a time.
 * Each step function works through the block in passes: it widens a group of sums to double, adds
 * every row to them in order, and stores them back as floats. The sums are updated in place, so
 * successive calls accumulate. seriesBlockStep hands out the function for a chosen kernel after
 * asking seriesKernelAvailable, and fastestSeriesKernel makes that choice for the running
 * processor.
 */
#include "engine/SeriesKernels.h"

#include <immintrin.h>

#include <initializer_list>

namespace ostrel {

namespace {

// The 32-bit builds have eight vector registers, the 64-bit ones sixteen
// (thirty-two with AVX-512): as many sums in flight as fit beside the
// temporaries hide the latency of add and the two conversions.
#if defined(__x86_64__)
constexpr int kSse2Sums = 8;
constexpr int kAvx2Sums = 8;
constexpr int kAvx512Sums = 16;
#else
constexpr int kSse2Sums = 4;
constexpr int kAvx2Sums = 4;
constexpr int kAvx512Sums = 4;
#endif
// The step functions have no loop for a remainder, so a block that was not a multiple would be
// read and written past its end. With 16 sums of eight lanes, one pass covers 128 floats.
static_assert(kSeriesBlock % (2 * kSse2Sums) == 0 && kSeriesBlock % (4 * kAvx2Sums) == 0 &&
                  kSeriesBlock % (8 * kAvx512Sums) == 0,
              "a block is a whole number of passes");

void stepSse2(float* sums, const double* amplitude, const double* rows, int count) {
    static_assert(kSse2Sums % 2 == 0, "sums are loaded four floats at a time");
    constexpr int kWidth = 2 * kSse2Sums;
    for (int base = 0; base < kSeriesBlock; base += kWidth) {
        __m128d acc[kSse2Sums];
        for (int r = 0; r < kSse2Sums; r += 2) {
            // One load fills two accumulators, hence the stride of two: r = 2 reads floats 4 to 7,
            // of which acc[2] takes 4 and 5 and acc[3] takes 6 and 7.
            const __m128 four = _mm_loadu_ps(sums + base + 2 * r);
            acc[r] = _mm_cvtps_pd(four);
            acc[r + 1] = _mm_cvtps_pd(_mm_movehl_ps(four, four));
        }
        for (int h = 0; h < count; ++h) {
            const __m128d a = _mm_set1_pd(amplitude[h]);
            // Row h starts h whole blocks into rows; widening h first keeps the product out of int
            // range limits.
            const double* row = rows + (size_t)h * kSeriesBlock + base;
            for (int r = 0; r < kSse2Sums; ++r) {
                const __m128d sum = _mm_add_pd(acc[r], _mm_mul_pd(a, _mm_loadu_pd(row + 2 * r)));
                // The trip through float rounds the sum after every addition, as a float
                // accumulator would. Adding 1 twice to 16777216 therefore leaves 16777216, where a
                // sum kept in double would reach 16777218.
                acc[r] = _mm_cvtps_pd(_mm_cvtpd_ps(sum));
            }
        }
        for (int r = 0; r < kSse2Sums; r += 2)
            _mm_storeu_ps(sums + base + 2 * r, _mm_movelh_ps(_mm_cvtpd_ps(acc[r]), _mm_cvtpd_ps(acc[r + 1])));
    }
}

#if defined(__GNUC__)

// The attribute enables AVX2 for this function alone, so it may run only where
// seriesKernelAvailable has confirmed support.
__attribute__((target("avx2"))) void stepAvx2(float* sums, const double* amplitude, const double* rows, int count) {
    constexpr int kWidth = 4 * kAvx2Sums;
    for (int base = 0; base < kSeriesBlock; base += kWidth) {
        __m256d acc[kAvx2Sums];
        for (int r = 0; r < kAvx2Sums; ++r) acc[r] = _mm256_cvtps_pd(_mm_loadu_ps(sums + base + 4 * r));
        for (int h = 0; h < count; ++h) {
            const __m256d a = _mm256_broadcast_sd(amplitude + h);
            const double* row = rows + (size_t)h * kSeriesBlock + base;
            for (int r = 0; r < kAvx2Sums; ++r) {
                const __m256d sum = _mm256_add_pd(acc[r], _mm256_mul_pd(a, _mm256_loadu_pd(row + 4 * r)));
                // Rounds per addition as stepSse2 does; dropping it in one kernel would make the
                // sums depend on the processor.
                acc[r] = _mm256_cvtps_pd(_mm256_cvtpd_ps(sum));
            }
        }
        for (int r = 0; r < kAvx2Sums; ++r) _mm_storeu_ps(sums + base + 4 * r, _mm256_cvtpd_ps(acc[r]));
    }
}

// GCC 12's AVX-512 conversion intrinsics start from an undefined register
// and warn about it; the conversions write every lane.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
__attribute__((target("avx512f"))) void stepAvx512(float* sums, const double* amplitude, const double* rows,
                                                   int count) {
    constexpr int kWidth = 8 * kAvx512Sums;
    for (int base = 0; base < kSeriesBlock; base += kWidth) {
        __m512d acc[kAvx512Sums];
        for (int r = 0; r < kAvx512Sums; ++r) acc[r] = _mm512_cvtps_pd(_mm256_loadu_ps(sums + base + 8 * r));
        for (int h = 0; h < count; ++h) {
            const __m512d a = _mm512_set1_pd(amplitude[h]);
            const double* row = rows + (size_t)h * kSeriesBlock + base;
            for (int r = 0; r < kAvx512Sums; ++r) {
                const __m512d sum = _mm512_add_pd(acc[r], _mm512_mul_pd(a, _mm512_loadu_pd(row + 8 * r)));
                acc[r] = _mm512_cvtps_pd(_mm512_cvtpd_ps(sum));
            }
        }
        for (int r = 0; r < kAvx512Sums; ++r) _mm256_storeu_ps(sums + base + 8 * r, _mm512_cvtpd_ps(acc[r]));
    }
}
#pragma GCC diagnostic pop

#endif

}  // namespace

bool seriesKernelAvailable(SeriesKernel kernel) {
#if defined(__GNUC__)
    // The detection normally runs as the library loads; asking again is cheap
    // and makes the answer safe from any static initialiser too.
    __builtin_cpu_init();
#endif
    switch (kernel) {
        case SeriesKernel::Sse2:
            return true;
#if defined(__GNUC__)
        case SeriesKernel::Avx2:
            return __builtin_cpu_supports("avx2");
        case SeriesKernel::Avx512:
            return __builtin_cpu_supports("avx512f");
#else
        default:
            return false;
#endif
    }
    // Reached under GCC and Clang by a value that matches no case, which counts as unavailable.
    return false;
}

SeriesKernel fastestSeriesKernel() {
    // Widest first, since the first available kernel is returned.
    for (SeriesKernel k : {SeriesKernel::Avx512, SeriesKernel::Avx2})
        if (seriesKernelAvailable(k)) return k;
    return SeriesKernel::Sse2;
}

SeriesBlockStep seriesBlockStep(SeriesKernel kernel) {
    // An unsupported request falls back to SSE2 instead of returning a function the processor
    // cannot execute.
    if (!seriesKernelAvailable(kernel)) return stepSse2;
    switch (kernel) {
#if defined(__GNUC__)
        case SeriesKernel::Avx2:
            return stepAvx2;
        case SeriesKernel::Avx512:
            return stepAvx512;
#endif
        default:
            return stepSse2;
    }
}

}  // namespace ostrel
