// The factory bank inside the plug-in: the 128 designed programs as the bank
// chunk's records, built from resources/factory.json when the plug-in is
// built. Nothing loads it on its own; the editor offers it, and it goes in
// through setChunk like any bank a host restores.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrel {

// kBankChunkSize bytes, program 0 first; read-only and valid for the life of the library.
const uint8_t* factoryBankRecords();

}  // namespace ostrel
