// Flush-to-zero and denormals-are-zero for the span of one render call; the
// host's own floating-point control state is restored afterwards. A filter
// ringing out on silence would otherwise decay through subnormal numbers,
// which cost some processors tens of times more per operation.
#pragma once

#include <xmmintrin.h>

namespace ostrel {

class DenormalGuard {
public:
    DenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero); }
    ~DenormalGuard() { _mm_setcsr(saved); }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved;
};

}  // namespace ostrel
