/*
 * Reduces several optional density hints to one whole drawing scale. Text from the environment is
 * parsed into the signals; the chooser takes the first usable strong signal, or else the largest
 * desktop hint, and rounds that factor.
 */
#include "gui/ScaleChoice.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSmallest = 1;
constexpr int kLargest = 2;

bool usable(const std::optional<float>& v) { return v && std::isfinite(*v) && *v > 0.0f; }

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

int scaleForFactor(float factor) {
    if (!(factor >= kSmallest + 0.5f)) return kSmallest;  // NaN too
    return kLargest;
}

int chooseScale(const ScaleSignals& s) {
    if (usable(s.userOverride)) return scaleForFactor(*s.userOverride);
    if (usable(s.hostFactor)) return scaleForFactor(*s.hostFactor);
    // Starting at 1 lets a desktop hint only raise the factor. An xftDpi of 120 alone gives 1.25
    // and so scale 1; 168 gives 1.75 and so 2.
    float desktop = 1.0f;
    if (usable(s.windowDpi)) desktop = std::fmax(desktop, *s.windowDpi / kBaseDpi);
    if (usable(s.xftDpi)) desktop = std::fmax(desktop, *s.xftDpi / kBaseDpi);
    if (usable(s.gdkScale)) desktop = std::fmax(desktop, *s.gdkScale);
    return scaleForFactor(desktop);
}

std::optional<float> parseScaleNumber(const char* text) {
    if (!text) return std::nullopt;
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && blank(*begin)) ++begin;
    while (end > begin && blank(end[-1])) --end;
    if (begin < end && *begin == '+') ++begin;  // from_chars takes no sign but '-'
    float value = 0.0f;
    auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    std::optional<float> result = value;
    // The whole text must be consumed: "2x" stops at the x, and "1e1" at the e because the fixed
    // format reads no exponent. from_chars accepts "inf" and "nan", which usable then refuses.
    if (begin == end || error != std::errc() || stop != end || !usable(result)) return std::nullopt;
    return result;
}

void readScaleEnvironment(ScaleSignals& signals) {
    signals.userOverride = parseScaleNumber(std::getenv(kScaleOverrideVariable));
    signals.gdkScale = parseScaleNumber(std::getenv(kGdkScaleVariable));
}
