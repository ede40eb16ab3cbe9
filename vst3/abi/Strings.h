// Bounded copies into the fixed text fields of the interface: 8-bit names in
// the factory records, UTF-16 everywhere else. They write into the caller's
// buffer, always terminate it and never allocate, so they are safe on any
// thread.
#pragma once

#include <cstddef>

#include "Types.h"

namespace vst3 {

// Copies at most capacity-1 bytes of a NUL-terminated string and a NUL.
inline void copyAscii(char8* dst, size_t capacity, const char* src) {
    if (!dst || capacity == 0) return;
    size_t n = 0;
    if (src)
        for (; n + 1 < capacity && src[n]; ++n) dst[n] = src[n];
    dst[n] = 0;
}

template <size_t N>
void copyAscii(char8 (&dst)[N], const char* src) {
    copyAscii(dst, N, src);
}

// Widens UTF-8 to UTF-16, at most capacity-1 code units and a NUL. A sequence
// that is malformed or cut short becomes U+FFFD; a character outside the basic
// plane takes a surrogate pair, or is dropped whole when the pair would not fit.
inline void copyUtf16(char16* dst, size_t capacity, const char* src) {
    if (!dst || capacity == 0) return;
    size_t n = 0;
    auto* s = reinterpret_cast<const unsigned char*>(src ? src : "");
    while (*s && n + 1 < capacity) {
        uint32 cp = 0xFFFD;
        int extra = 0;
        if (*s < 0x80) {
            cp = *s;
        } else if ((*s & 0xE0) == 0xC0) {
            cp = *s & 0x1F;
            extra = 1;
        } else if ((*s & 0xF0) == 0xE0) {
            cp = *s & 0x0F;
            extra = 2;
        } else if ((*s & 0xF8) == 0xF0) {
            cp = *s & 0x07;
            extra = 3;
        }
        ++s;
        for (int i = 0; i < extra; ++i, ++s) {
            if ((*s & 0xC0) != 0x80) {
                cp = 0xFFFD;
                break;
            }
            cp = (cp << 6) | (*s & 0x3F);
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp >= 0x10000) {
            if (n + 2 >= capacity) break;
            cp -= 0x10000;
            dst[n++] = static_cast<char16>(0xD800 + (cp >> 10));
            dst[n++] = static_cast<char16>(0xDC00 + (cp & 0x3FF));
        } else {
            dst[n++] = static_cast<char16>(cp);
        }
    }
    dst[n] = 0;
}

template <size_t N>
void copyUtf16(char16 (&dst)[N], const char* src) {
    copyUtf16(dst, N, src);
}

// A host's UTF-16 text narrowed to 8 bits, for the ASCII texts we parse
// (typed parameter values): anything outside ASCII becomes '?'.
inline void narrowAscii(char* dst, size_t capacity, const char16* src) {
    if (!dst || capacity == 0) return;
    size_t n = 0;
    if (src)
        for (; n + 1 < capacity && src[n]; ++n) dst[n] = src[n] < 0x80 ? static_cast<char>(src[n]) : '?';
    dst[n] = 0;
}

}  // namespace vst3
