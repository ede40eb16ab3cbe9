/*
 * Formats floats, strings and raw bytes as Turtle literals; each function stands alone and returns
 * the finished text.
 */
#include "tools/lv2gen/Turtle.h"

#include <charconv>
#include <cstdint>

namespace ostrel::lv2gen {

std::string number(float value) {
    if (value == 0.0f) return "0.0";  // negative zero too: no port carries it
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string s(text, result.ptr);
    const size_t exponent = s.find('e');
    // The fraction goes before the exponent if there is one: "1" becomes "1.0" and "1e-05" becomes
    // "1.0e-05".
    if (s.find('.') == std::string::npos) s.insert(exponent == std::string::npos ? s.size() : exponent, ".0");
    return s;
}

std::string quoted(std::string_view text) {
    std::string s = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    s += '"';
    return s;
}

std::string base64Literal(const void* data, size_t size) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string s = "\"";
    // Three bytes make four digits. A short last group is filled with zero bits and its unused
    // digits become '=': the single byte 0x41 gives "QQ==". No bytes at all give an empty literal.
    for (size_t n = 0; n < size; n += 3) {
        const size_t left = size - n;
        const uint32_t group = (uint32_t)bytes[n] << 16 | (left > 1 ? (uint32_t)bytes[n + 1] << 8 : 0) |
                               (left > 2 ? (uint32_t)bytes[n + 2] : 0);
        s += kDigits[(group >> 18) & 63];
        s += kDigits[(group >> 12) & 63];
        s += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        s += left > 2 ? kDigits[group & 63] : '=';
    }
    return s + "\"^^xsd:base64Binary";
}

}  // namespace ostrel::lv2gen
