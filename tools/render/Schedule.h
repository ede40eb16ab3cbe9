// Turns a MIDI sequence into sample-frame positions, and an event list into
// the number of frames to render.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/render/MidiFile.h"

namespace ostrel::render {

struct TimedMidi {
    int64_t frame;
    uint8_t bytes[3];
};

// In time order; messages at the same frame keep their sequence order.
std::vector<TimedMidi> scheduleMessages(const midi::MidiSequence& sequence, int sampleRate);

// Up to and including the frame of the last event, then tailSeconds more.
int64_t renderLength(const std::vector<TimedMidi>& events, int sampleRate, double tailSeconds);

}  // namespace ostrel::render
