// The LV2 plug-in: it translates the host's calls (ports, runs, the State
// extension) to the instrument and the instrument's events to messages for
// the UI, and nothing else. Control ports are read at the start of each run
// (ControlPorts), MIDI goes in at its frame through the same queue and
// scheduling as the VST 2 build's events, and the state is the bank chunk
// with its trailer, restored through the same path as a VST 2 chunk.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <atomic>
#include <cstdint>

#include "instrument/Instrument.h"
#include "instrument/InstrumentHost.h"
#include "lv2/BundleFacts.h"
#include "lv2/ControlPorts.h"
#include "lv2/Messages.h"
#include "lv2/Urids.h"

namespace ostrel::lv2 {

class Lv2Plugin : private InstrumentHost {
public:
    // Instantiation thread: the rate as the host gives it (one the engine
    // refuses keeps 44.1 kHz) and the host's URID map.
    Lv2Plugin(double sampleRate, const LV2_URID_Map& map);
    ~Lv2Plugin() override = default;

    // Audio thread (LV2's audio class).
    void connectPort(uint32_t port, void* data);
    void run(uint32_t frames);
    // Instantiation thread, audio stopped. The instrument resumes at the
    // start of the next run, once the ports the host set before it are in,
    // as a VST 2 host sets parameters and then resumes.
    void activate() { resumeDue.store(true, std::memory_order_release); }

    // Any thread, also while runs go on.
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    Instrument& getInstrument() { return instrument; }

private:
    // Any thread: the UI is told at the end of the next run.
    void parameterChanged(int index, float value) override;
    void controllerMoved(int index, float value) override;
    void programSwitched() override;

    // Audio thread.
    void readEvents();
    void takeMessage(const LV2_Atom_Object* message);
    void writeNotifications();
    void forgeSnapshot(bool withNames);

    Instrument instrument;
    Urids urids;
    ControlPorts controls;
    float nyquist = 22050.0f;
    float sampleRate = 44100.0f;

    const LV2_Atom_Sequence* events = nullptr;
    LV2_Atom_Sequence* notify = nullptr;
    float* left = nullptr;
    float* right = nullptr;
    LV2_Atom_Forge forge;

    std::atomic<bool> resumeDue{false};
    // What the UI has not been told yet; nothing is sent before it asks.
    std::atomic<bool> uiListening{false};
    std::atomic<bool> snapshotDue{false};
    std::atomic<bool> namesDue{false};
    uint8_t record[kProgramChunkSize] = {};
    alignas(4) uint8_t savedState[kBankStateChunkSize] = {};
    char names[kNamesSize] = {};
};

}  // namespace ostrel::lv2
