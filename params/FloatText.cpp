#include "params/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "params/ParamText.h"

namespace ostrel::params {

namespace {

constexpr int kDecimals = 6;

std::size_t writeWord(const char* word, char* scratch, std::size_t size) {
    std::size_t n = std::strlen(word);
    if (n >= size) n = size - 1;
    std::memcpy(scratch, word, n);
    scratch[n] = 0;
    return n;
}

}  // namespace

std::size_t formatFixedSix(float value, char* scratch, std::size_t size) {
    if (size == 0) return 0;
    // The C library prints the sign of a NaN too.
    if (std::isnan(value)) return writeWord(std::signbit(value) ? "-nan" : "nan", scratch, size);
    if (std::isinf(value)) return writeWord(std::signbit(value) ? "-inf" : "inf", scratch, size);
    // to_chars with a precision is exact and rounds half to even on the binary
    // value, as "%f" does in the C locale, and never consults the locale.
    const std::to_chars_result result =
        std::to_chars(scratch, scratch + size - 1, static_cast<double>(value), std::chars_format::fixed, kDecimals);
    if (result.ec != std::errc()) return writeWord("", scratch, size);
    *result.ptr = 0;
    return static_cast<std::size_t>(result.ptr - scratch);
}

void formatFloatParam(float value, char* text) {
    char scratch[kFloatScratchSize];
    formatFixedSix(value, scratch, sizeof scratch);
    copyParamText(text, scratch);
}

}  // namespace ostrel::params
