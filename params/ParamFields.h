// Where each parameter lives in a program record. Parameter 0 (the MIDI
// channel) and indices outside 0..93 have no field.
#pragma once

#include <cstdint>

#include "params/SynthProgram.h"

namespace ostrel::params {

// Exactly one pointer is set for a parameter with a field; none otherwise.
struct FieldPointer {
    float* asFloat = nullptr;
    int32_t* asInt = nullptr;
    uint8_t* asFlag = nullptr;
};

FieldPointer fieldOf(SynthProgram& rec, int index);

// A field's value, loaded with the shared-record helper.
struct FieldValue {
    enum class Type { None, Float, Int, Flag };
    Type type = Type::None;
    float asFloat = 0.0f;
    int32_t asInt = 0;  // also holds a flag's byte
};

FieldValue readField(const SynthProgram& rec, int index);

}  // namespace ostrel::params
