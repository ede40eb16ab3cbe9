// A fixed ring of 4096 MIDI events. processEvents writes it and the render
// loop reads it, both on the audio thread, so it needs no synchronisation.
// At most 4095 events wait; a block bringing more drops its newest ones, so
// the events already waiting are never overwritten.
#pragma once

#include <cstdint>

namespace ostrel {

struct MidiEvent {
    int32_t status = 0;
    int32_t data1 = 0;
    int32_t data2 = 0;
    int32_t deltaFrames = 0;
};

class MidiQueue {
public:
    static constexpr int32_t kSize = 4096;
    static constexpr int32_t kMask = kSize - 1;

    bool empty() const { return readIndex == writeIndex; }
    bool full() const { return ((writeIndex + 1) & kMask) == readIndex; }

    // Answers false (and stores nothing) when the queue is full.
    bool push(int32_t s, int32_t d1, int32_t d2, int32_t delta) {
        if (full()) return false;
        status[writeIndex] = s;
        data1[writeIndex] = d1;
        data2[writeIndex] = d2;
        deltaFrames[writeIndex] = delta;
        writeIndex = (writeIndex + 1) & kMask;
        return true;
    }

    MidiEvent pop() {
        MidiEvent e{status[readIndex], data1[readIndex], data2[readIndex], deltaFrames[readIndex]};
        readIndex = (readIndex + 1) & kMask;
        return e;
    }

    int32_t size() const { return (writeIndex - readIndex) & kMask; }

    int32_t status[kSize] = {};
    int32_t data1[kSize] = {};
    int32_t data2[kSize] = {};
    int32_t deltaFrames[kSize] = {};
    int32_t readIndex = 0;
    int32_t writeIndex = 0;
};

}  // namespace ostrel
