// Reading an Atom object that came from outside (a host, a UI, the plug-in
// through a host) without trusting its sizes: a property counts only when
// its header and its whole value lie inside the object, so a message cut
// short or claiming more than it holds is never read past its end.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>

namespace ostrel::lv2 {

// Whether an atom of this size has room for an object's id and kind.
bool holdsObjectBody(const LV2_Atom& atom);

// The value of the object's first property with this key, or null when
// there is none that fits the object whole or the value is not of the type
// and at least the size given.
const LV2_Atom* objectProperty(const LV2_Atom_Object* object, LV2_URID key, LV2_URID type, uint32_t leastSize);

}  // namespace ostrel::lv2
