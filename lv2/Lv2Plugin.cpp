/*
 * Runs the plug-in block by block: run() takes in the control ports, carries out a due resume,
 * passes the events to the instrument, renders, and then answers the UI on the notify output. What
 * the UI must still be told is kept in atomic flags, raised by messages, by the instrument's
 * callbacks and by restore(), and lowered in writeNotifications() when a snapshot goes out. save()
 * and restore() exchange the instrument's state with the host, and save() adds port values that
 * are still pending.
 */
#include "lv2/Lv2Plugin.h"

#include <lv2/atom/util.h>

#include <climits>
#include <cstring>

#include "instrument/FactoryBank.h"
#include "lv2/AtomObject.h"

namespace ostrel::lv2 {

namespace {

constexpr uint8_t kSystemExclusive = 0xF0;
constexpr uint32_t kLongestChannelMessage = 3;

// Negative times become 0 and times past INT32_MAX stop there: -5 gives 0, 3000000000 gives
// 2147483647.
int32_t frameOffset(int64_t frames) {
    if (frames < 0) return 0;
    return frames > INT32_MAX ? INT32_MAX : static_cast<int32_t>(frames);
}

}  // namespace

Lv2Plugin::Lv2Plugin(double rate, const LV2_URID_Map& map) : instrument(this) {
    urids.map(map);
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map));
    // rate == rate is false for NaN, and the upper bound keeps out infinity; in both cases the
    // engine stays at the rate it has.
    if (rate == rate && rate > 0.0 && rate < 1.0e9) instrument.setSampleRate(static_cast<float>(rate));
    // Read back from the engine, since it may not have taken the host's rate.
    sampleRate = instrument.engine().ctx.sampleRate;
    nyquist = instrument.engine().ctx.nyquist;
    controls.expectDefaults(instrument, static_cast<float>(rate == rate && rate > 0.0 ? rate : sampleRate));
}

// The event, notify and audio pointers are only kept here and used by run(). A null event or
// notify pointer turns that side off.
void Lv2Plugin::connectPort(uint32_t port, void* data) {
    if (port < static_cast<uint32_t>(kFirstParameterPort + params::kNumParams))
        controls.connect(static_cast<int>(port) - kFirstParameterPort, static_cast<const float*>(data));
    else if (port == static_cast<uint32_t>(kEventsPort))
        events = static_cast<const LV2_Atom_Sequence*>(data);
    else if (port == static_cast<uint32_t>(kLeftOutputPort))
        left = static_cast<float*>(data);
    else if (port == static_cast<uint32_t>(kRightOutputPort))
        right = static_cast<float*>(data);
    else if (port == static_cast<uint32_t>(kNotifyPort))
        notify = static_cast<LV2_Atom_Sequence*>(data);
}

// ---------------------------------------------------------------- audio thread

void Lv2Plugin::run(uint32_t frames) {
    controls.apply(instrument, nyquist);
    // exchange takes each request once, and acquire pairs with the release in activate(), so what
    // that thread wrote before it is visible here.
    if (resumeDue.exchange(false, std::memory_order_acquire)) instrument.resume();
    readEvents();
    const int32_t count = frames > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(frames);
    instrument.render(left, right, count, true);
    // Last, so that what this block's events change can go out in the same run.
    writeNotifications();
}

void Lv2Plugin::readEvents() {
    if (!events || events->atom.type != urids.atomSequence) return;
    // Times in beats give no frame; such events count from the block's start.
    const bool inFrames = events->body.unit != urids.beatTime;
    LV2_ATOM_SEQUENCE_FOREACH(events, ev) {
        if (ev->body.type == urids.midiEvent) {
            const uint32_t size = ev->body.size;
            const auto* bytes = reinterpret_cast<const uint8_t*>(ev + 1);
            // System exclusive is its own kind of event in the VST 2 build too,
            // and never reaches the instrument.
            if (size == 0 || size > kLongestChannelMessage || bytes[0] == kSystemExclusive) continue;
            // Missing data bytes count as 0: the two bytes 0xC0 0x05 reach the instrument as 0xC0,
            // 5, 0.
            const uint8_t data1 = size > 1 ? bytes[1] : 0;
            const uint8_t data2 = size > 2 ? bytes[2] : 0;
            instrument.midiEvent(bytes[0], data1, data2, inFrames ? frameOffset(ev->time.frames) : 0);
        } else if ((ev->body.type == urids.atomObject || ev->body.type == urids.atomBlank) &&
                   holdsObjectBody(ev->body)) {
            // Messages act at once, before the block is rendered, whatever time they carry.
            takeMessage(reinterpret_cast<const LV2_Atom_Object*>(&ev->body));
        }
    }
}

void Lv2Plugin::takeMessage(const LV2_Atom_Object* message) {
    const LV2_URID kind = message->body.otype;
    if (kind == urids.uiHello) {
        // Nothing lowers uiListening again, so changes keep being reported after the first hello.
        // The other two flags make the next snapshot complete, names included.
        uiListening.store(true, std::memory_order_relaxed);
        snapshotDue.store(true, std::memory_order_relaxed);
        namesDue.store(true, std::memory_order_relaxed);
    } else if (kind == urids.selectProgram) {
        const LV2_Atom* number = objectProperty(message, urids.programNumber, urids.atomInt, sizeof(int32_t));
        if (number) instrument.setProgram(reinterpret_cast<const LV2_Atom_Int*>(number)->body);
    } else if (kind == urids.loadFactoryBank) {
        // As a host restores a bank: the current program's number stays.
        instrument.restoreState(factoryBankRecords(), kBankChunkSize, false);
        namesDue.store(true, std::memory_order_relaxed);
    }
}

void Lv2Plugin::writeNotifications() {
    if (!notify) return;
    // On entry the host has put the room behind the atom header into atom.size. It has to be read
    // before the forge writes the sequence head over it.
    const uint32_t capacity = notify->atom.size;
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(notify), sizeof(LV2_Atom) + capacity);
    LV2_Atom_Forge_Frame sequence;
    if (!lv2_atom_forge_sequence_head(&forge, &sequence, 0)) return;
    if (uiListening.load(std::memory_order_relaxed) && snapshotDue.load(std::memory_order_relaxed)) {
        const bool withNames = namesDue.load(std::memory_order_relaxed);
        // 256 covers what surrounds the data: sequence and object bodies, property headers, the
        // three small values and padding come to less than 150 bytes.
        const uint32_t needed = sizeof(LV2_Atom_Event) + 256 + kProgramChunkSize + (withNames ? kNamesSize : 0);
        // Too small a buffer for all of it: what fits now, the rest next time.
        if (capacity >= needed) {
            // Lowered before the instrument is read, so a change reported during the forging
            // raises the flag again and goes out in a later run. Lowered afterwards, that change
            // would be lost.
            snapshotDue.store(false, std::memory_order_relaxed);
            if (withNames) namesDue.store(false, std::memory_order_relaxed);
            forgeSnapshot(withNames);
        }
    }
    lv2_atom_forge_pop(&forge, &sequence);
}

// writeNotifications() has already checked the room, so the forge's results are not tested here.
void Lv2Plugin::forgeSnapshot(bool withNames) {
    const int32_t program = instrument.getProgram();
    copyFromShared(record, &instrument.program(program), kProgramChunkSize);
    lv2_atom_forge_frame_time(&forge, 0);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge, &object, 0, urids.snapshot);
    lv2_atom_forge_key(&forge, urids.programNumber);
    lv2_atom_forge_int(&forge, program);
    lv2_atom_forge_key(&forge, urids.channel);
    lv2_atom_forge_int(&forge, instrument.getMidiChannel());
    lv2_atom_forge_key(&forge, urids.sampleRate);
    lv2_atom_forge_float(&forge, sampleRate);
    lv2_atom_forge_key(&forge, urids.record);
    lv2_atom_forge_atom(&forge, kProgramChunkSize, urids.atomChunk);
    lv2_atom_forge_write(&forge, record, kProgramChunkSize);
    if (withNames) {
        for (int n = 0; n < kNumPrograms; ++n) instrument.getProgramNameIndexed(n, names + n * kNameFieldSize);
        lv2_atom_forge_key(&forge, urids.names);
        lv2_atom_forge_atom(&forge, kNamesSize, urids.atomChunk);
        lv2_atom_forge_write(&forge, names, kNamesSize);
    }
    lv2_atom_forge_pop(&forge, &object);
}

// ---------------------------------------------------------------- the instrument's events

void Lv2Plugin::parameterChanged(int, float) { snapshotDue.store(true, std::memory_order_relaxed); }

// LV2 gives a plug-in no way to set its own input ports: the host's port
// keeps its value and, while the host leaves it alone, does not take the
// controller's change back (ControlPorts). An open UI shows the change.
void Lv2Plugin::controllerMoved(int, float) { snapshotDue.store(true, std::memory_order_relaxed); }

void Lv2Plugin::programSwitched() { snapshotDue.store(true, std::memory_order_relaxed); }

// ---------------------------------------------------------------- state (any thread)

LV2_State_Status Lv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    if (!store) return LV2_STATE_ERR_UNKNOWN;
    const void* data = nullptr;
    const int32_t size = instrument.saveState(&data, false);
    // The copy below has a fixed length, so any other size is refused.
    if (size != kBankStateChunkSize) return LV2_STATE_ERR_UNKNOWN;
    std::memcpy(savedState, data, sizeof savedState);
    // The ports the host moved since the last run belong to the state too.
    BankTrailer trailer;
    // The program number is checked before it serves as an offset into savedState.
    if (readBankTrailer(savedState + kBankChunkSize, trailer) && isStoredProgram(trailer.currentProgram)) {
        SynthProgram current;
        uint8_t* at = savedState + trailer.currentProgram * kProgramChunkSize;
        // Worked on in a local copy, since savedState is plain bytes aligned only to 4.
        std::memcpy(&current, at, sizeof current);
        controls.pendingInto(current, trailer.midiChannel, nyquist);
        std::memcpy(at, &current, sizeof current);
        // The channel is kept in the trailer, not in the program record, so the trailer is written
        // back as well.
        writeBankTrailer(savedState + kBankChunkSize, trailer);
    }
    return store(handle, urids.bankState, savedState, sizeof savedState, urids.atomChunk,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    if (!retrieve) return LV2_STATE_ERR_UNKNOWN;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    bool program = false;
    const void* data = retrieve(handle, urids.bankState, &size, &type, &flags);
    if (!data) {
        // A preset's state: one program record, laid over the current one.
        data = retrieve(handle, urids.programState, &size, &type, &flags);
        program = true;
    }
    if (!data) return LV2_STATE_ERR_NO_PROPERTY;
    // Compared before the cast, which could not hold a larger size. A result of 0 from the
    // instrument counts as a failed restore, and the UI is then told nothing.
    if (size > static_cast<size_t>(INT32_MAX) ||
        instrument.restoreState(data, static_cast<int32_t>(size), program) == 0)
        return LV2_STATE_ERR_UNKNOWN;
    namesDue.store(true, std::memory_order_relaxed);
    snapshotDue.store(true, std::memory_order_relaxed);
    return LV2_STATE_SUCCESS;
}

}  // namespace ostrel::lv2
