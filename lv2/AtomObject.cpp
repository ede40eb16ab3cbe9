/*
 * Finds a property in an LV2 object by walking its body from one padded property to the next,
 * checking each size against the bytes left before using it.
 */
#include "lv2/AtomObject.h"

#include <lv2/atom/util.h>

#include <cstddef>
#include <cstdint>

namespace ostrel::lv2 {

bool holdsObjectBody(const LV2_Atom& atom) { return atom.size >= sizeof(LV2_Atom_Object_Body); }

const LV2_Atom* objectProperty(const LV2_Atom_Object* object, LV2_URID key, LV2_URID type, uint32_t leastSize) {
    if (!object || !holdsObjectBody(object->atom)) return nullptr;
    const auto* at = reinterpret_cast<const uint8_t*>(&object->body + 1);
    const auto* end = reinterpret_cast<const uint8_t*>(&object->body) + object->atom.size;
    while (end - at >= static_cast<std::ptrdiff_t>(sizeof(LV2_Atom_Property_Body))) {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(at);
        const std::ptrdiff_t room = end - at - static_cast<std::ptrdiff_t>(sizeof(LV2_Atom_Property_Body));
        // The loop condition keeps room from being negative, so the cast is exact.
        if (property->value.size > static_cast<uint64_t>(room)) return nullptr;
        if (property->key == key)
            return property->value.type == type && property->value.size >= leastSize ? &property->value : nullptr;
        // Properties start on 8-byte boundaries: a 4-byte value behind its 16-byte header takes 20
        // bytes, so the step is 24.
        const uint64_t step =
            lv2_atom_pad_size(static_cast<uint32_t>(sizeof(LV2_Atom_Property_Body)) + property->value.size);
        // The final property may lack its padding; stepping over it would put at beyond end.
        if (step > static_cast<uint64_t>(end - at)) return nullptr;
        at += step;
    }
    return nullptr;
}

}  // namespace ostrel::lv2
