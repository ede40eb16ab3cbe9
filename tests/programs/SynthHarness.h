// A plug-in instance driven the way a host drives it, without a host: a fake
// host callback, chunk copies, MIDI through processEvents and audio through
// processReplacing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vst2/COstrelSynth.h"

namespace programs_test {

// Calls to audioMasterAutomate seen by the fake host since the start.
int automateCalls();

std::unique_ptr<COstrelSynth> makeSynth();

// The bank chunk as getChunk answers it (records and trailer), and its
// records alone (the plain form).
std::vector<uint8_t> bankChunk(COstrelSynth& synth);
std::vector<uint8_t> bankRecords(COstrelSynth& synth);
std::vector<uint8_t> programChunk(COstrelSynth& synth);

struct Midi {
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    int32_t deltaFrames;
};

void sendMidi(COstrelSynth& synth, const std::vector<Midi>& events);

// Renders frames in blocks; returns left and right interleaved.
std::vector<float> render(COstrelSynth& synth, int frames, int blockSize = 256);

// Settles pending changes and ramps in silence, then plays one note (on at
// sample 10, off after noteFrames) and renders tailFrames more.
std::vector<float> playNote(COstrelSynth& synth, int note = 60, int noteFrames = 3000, int tailFrames = 1000);

bool allFinite(const std::vector<float>& samples);
float peak(const std::vector<float>& samples);

// Little-endian field access in a chunk.
float floatAt(const std::vector<uint8_t>& bytes, size_t offset);
int32_t intAt(const std::vector<uint8_t>& bytes, size_t offset);
void putFloat(std::vector<uint8_t>& bytes, size_t offset, float v);
void putInt(std::vector<uint8_t>& bytes, size_t offset, int32_t v);

std::string programName(COstrelSynth& synth);

}  // namespace programs_test
