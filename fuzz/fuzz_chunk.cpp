// Bytes as restored chunks. The first byte holds the note to play and the
// order of the two restores; the second names a program 1..127 in its low
// seven bits, and with its top bit set the next 16 bytes are the bank's
// trailer (as stored, damaged or not; otherwise the fresh instance's own).
// The rest is laid over that program of a fresh instance's bank, so that a
// short input damages one realistic program (a long one the programs after
// it too) and the chunks are always exactly 54800 and 428 bytes. The damaged
// program is restored both ways: as the bank, then switched to by Program
// Change (loaded as stored), and as the current program's chunk (through the
// parameter path). A bank whose trailer is not ours must be refused without
// a trace, and its records then load in the plain form. Notes play
// throughout; any sample that is not a finite number is a fault.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "instrument/BankChunk.h"
#include "vst2/COstrelSynth.h"

namespace {

constexpr size_t kProgramBytes = 428;
constexpr int kBlock = 128;

VstIntPtr VSTCALLBACK fuzzHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

void send(COstrelSynth& synth, uint8_t status, uint8_t data1, uint8_t data2, int32_t delta) {
    VstMidiEvent e;
    std::memset(&e, 0, sizeof(e));
    e.type = kVstMidiType;
    e.byteSize = sizeof(e);
    e.deltaFrames = delta;
    e.midiData[0] = (char)status;
    e.midiData[1] = (char)data1;
    e.midiData[2] = (char)data2;
    VstEvents events;
    events.numEvents = 1;
    events.reserved = 0;
    events.events[0] = reinterpret_cast<VstEvent*>(&e);
    synth.processEvents(&events);
}

void renderChecked(COstrelSynth& synth, int blocks) {
    float left[kBlock], right[kBlock];
    float* outputs[2] = {left, right};
    for (int b = 0; b < blocks; ++b) {
        synth.processReplacing(nullptr, outputs, kBlock);
        for (int i = 0; i < kBlock; ++i)
            if (!std::isfinite(left[i]) || !std::isfinite(right[i])) {
                std::fprintf(stderr, "non-finite sample %g / %g at block %d, sample %d\n", left[i], right[i], b, i);
                std::abort();
            }
    }
}

// After a restore every value of the current program has been through the
// parameter path, so each reads back as a host value 0..1. A program loaded
// as stored may read back as anything; its texts must still be safe to make.
void readEverything(COstrelSynth& synth, bool requantised) {
    char text[64];
    for (VstInt32 i = 0; i < 94; ++i) {
        synth.getParameterDisplay(i, text);
        const float v = synth.getParameter(i);
        if (requantised && !(v >= 0.0f && v <= 1.0f)) {
            std::fprintf(stderr, "parameter %d reads %g after a restore\n", (int)i, v);
            std::abort();
        }
    }
    synth.getProgramName(text);
}

std::vector<uint8_t> chunkOf(COstrelSynth& synth, bool isPreset) {
    void* data = nullptr;
    const VstInt32 size = synth.getChunk(&data, isPreset);
    std::vector<uint8_t> bytes((size_t)size);
    std::memcpy(bytes.data(), data, bytes.size());
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Tables stay built across inputs while this one instance lives.
    static const std::unique_ptr<COstrelSynth> keepTablesAlive = std::make_unique<COstrelSynth>(fuzzHost);
    if (size < 2) return 0;
    const uint8_t note = (uint8_t)(data[0] & 0x7F);
    const bool programFirst = (data[0] & 0x80) != 0;
    const uint8_t target = (uint8_t)(1 + (data[1] & 0x7F) % 127);  // never the current program 0
    const bool trailerGiven = (data[1] & 0x80) != 0 && size >= 2 + (size_t)ostrel::kBankTrailerSize;
    const uint8_t* bytes = data + 2;
    size_t count = size - 2;

    auto synth = std::make_unique<COstrelSynth>(fuzzHost);
    std::vector<uint8_t> bank = chunkOf(*synth, false);
    if (bank.size() != (size_t)ostrel::kBankStateChunkSize) std::abort();
    if (trailerGiven) {
        std::memcpy(bank.data() + ostrel::kBankChunkSize, bytes, ostrel::kBankTrailerSize);
        bytes += ostrel::kBankTrailerSize;
        count -= ostrel::kBankTrailerSize;
    }
    const size_t start = (size_t)target * kProgramBytes;
    std::memcpy(bank.data() + start, bytes, std::min(count, (size_t)ostrel::kBankChunkSize - start));
    ostrel::BankTrailer trailer;
    const bool trailerOurs = ostrel::readBankTrailer(bank.data() + ostrel::kBankChunkSize, trailer);
    std::vector<uint8_t> program(bank.begin() + (long)start, bank.begin() + (long)(start + kProgramBytes));

    // The damaged program restored as the current one goes through the
    // parameter path; one restored in a bank and switched to is loaded as
    // stored. The first byte's top bit chooses which comes first.
    for (int pass = 0; pass < 2; ++pass) {
        if ((pass == 0) == programFirst) {
            synth->setProgram(target);
            if (synth->setChunk(program.data(), (VstInt32)program.size(), true) != (VstInt32)program.size())
                std::abort();
            readEverything(*synth, true);
        } else {
            synth->setProgram(0);
            const std::vector<uint8_t> before = chunkOf(*synth, false);
            const VstInt32 answer = synth->setChunk(bank.data(), (VstInt32)bank.size(), false);
            if (!trailerOurs) {
                if (answer != 0 || chunkOf(*synth, false) != before) std::abort();
                if (synth->setChunk(bank.data(), ostrel::kBankChunkSize, false) != ostrel::kBankChunkSize) std::abort();
            } else {
                if (answer != (VstInt32)bank.size()) std::abort();
                const int32_t program = ostrel::isStoredProgram(trailer.currentProgram) ? trailer.currentProgram : 0;
                const int32_t channel = ostrel::isStoredChannel(trailer.midiChannel) ? trailer.midiChannel : 0;
                if (synth->getProgram() != program || synth->getMidiChannel() != channel) std::abort();
                synth->setProgram(0);
                synth->setParameter(0, 0.0f);
            }
            readEverything(*synth, true);
            send(*synth, 0x90, note, 100, 3);
            renderChecked(*synth, 2);
            send(*synth, 0xC0, target, 0, 0);
            renderChecked(*synth, 1);
            readEverything(*synth, false);
        }
        send(*synth, 0x90, (uint8_t)(127 - note), 127, 5);
        renderChecked(*synth, 4);
        send(*synth, 0x80, (uint8_t)(127 - note), 0, 0);
        renderChecked(*synth, 1);
    }
    return 0;
}
