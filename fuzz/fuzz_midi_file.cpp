// The render tool's MIDI file reader takes any bytes: it either gives a
// sequence whose events all convert to frames, or a one-line refusal.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/render/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ostrel::midi::MidiSequence sequence;
    std::string error;
    if (ostrel::midi::parseMidiFile(data, size, sequence, error)) {
        for (const auto& message : sequence.messages)
            if (ostrel::midi::tickToFrame(sequence, message.tick, 48000) < 0) std::abort();
        ostrel::midi::encodeMidiFile(sequence);
    } else if (error.empty() || error.find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
