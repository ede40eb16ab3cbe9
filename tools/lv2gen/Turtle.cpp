#include "tools/lv2gen/Turtle.h"

#include <charconv>

namespace ostrel::lv2gen {

std::string number(float value) {
    if (value == 0.0f) return "0.0";  // negative zero too: no port carries it
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string s(text, result.ptr);
    const size_t exponent = s.find('e');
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

}  // namespace ostrel::lv2gen
