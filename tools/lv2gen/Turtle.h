// The little of Turtle the bundle needs: numbers and strings written so that
// every reader takes back exactly the float that was written.
#pragma once

#include <string>
#include <string_view>

namespace ostrel::lv2gen {

// The shortest decimal that reads back as the same float, always with a
// decimal point or an exponent so that Turtle reads it as a number with a
// fraction, never as an integer: 1.0, 0.05, 22050.0, 1e-05.
std::string number(float value);

// A quoted string literal.
std::string quoted(std::string_view text);

// Bytes as a base64 literal of type xsd:base64Binary, the form LV2 state
// readers take as an atom:Chunk.
std::string base64Literal(const void* data, size_t size);

}  // namespace ostrel::lv2gen
