/*
 * Keeps the editor's mirror in step with the plug-in in both directions. Inward, portEvent() sorts
 * the host's notifications into takePortValue() and takeSnapshot(), which update the mirror first
 * and then push values to the editor. Outward, setParameter() changes the mirror and writes the
 * control port, while greet(), selectProgram() and loadFactoryBank() send Atom objects through
 * sendMessage() and leave the mirror alone until a snapshot comes back. The plug-in sends no
 * snapshot before greet() has reached it.
 */
#include "lv2ui/UiLink.h"

#include <lv2/atom/util.h>

#include <cstdio>
#include <cstring>

#include "editor/COstrelEditor.h"
#include "instrument/InitialBank.h"
#include "lv2/AtomObject.h"
#include "lv2/BundleFacts.h"
#include "params/ParamCatalogue.h"
#include "params/ParamMapping.h"
#include "params/PortValue.h"

namespace ostrel::lv2 {

namespace {

// Compares bits, not values: a NaN matches an identical NaN, while 0.0 and -0.0 differ.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Room for the largest message the UI sends.
constexpr size_t kMessageBytes = 128;

}  // namespace

UiLink::UiLink(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_URID_Map& map,
               const LV2UI_Touch* touch)
    : write(write), controller(controller), touch(touch) {
    urids.map(map);
    eventTransfer = map.map(map.handle, LV2_ATOM__eventTransfer);
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map));
    // Until the plug-in answers: what a fresh instance holds.
    SynthProgram initial[kNumPrograms];
    // No snapshot has told the sample rate yet, so this uses the default nyquist of 22050.
    fillInitialBank(initial, nyquist);
    record = initial[0];
    // At most 24 characters and the NUL fill each 25-byte field; program 2's name starts at byte
    // 50.
    for (int n = 0; n < kNumPrograms; ++n)
        std::snprintf(names + n * kNameFieldSize, kNameFieldSize, "%.24s", initial[n].name);
}

void UiLink::greet() { sendMessage(urids.uiHello, false, 0); }

void UiLink::sendMessage(LV2_URID kind, bool withProgram, int32_t number) {
    // Atoms need 64-bit alignment. The largest message here, a program choice, takes 40 bytes: 8
    // for the atom header, 8 for the object body and 24 for the property.
    alignas(8) uint8_t buffer[kMessageBytes];
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    LV2_Atom_Forge_Frame frame;
    // With a plain buffer the forge's reference is the atom's address, or 0 if it did not fit,
    // which the test before the write catches.
    auto* message = reinterpret_cast<LV2_Atom*>(lv2_atom_forge_object(&forge, &frame, 0, kind));
    if (withProgram) {
        lv2_atom_forge_key(&forge, urids.programNumber);
        lv2_atom_forge_int(&forge, number);
    }
    lv2_atom_forge_pop(&forge, &frame);
    if (message && write) write(controller, kEventsPort, lv2_atom_total_size(message), eventTransfer, message);
}

// ---------------------------------------------------------------- what the host tells

void UiLink::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (!buffer) return;
    const int index = static_cast<int>(port) - kFirstParameterPort;
    // Format 0 is LV2's plain float for a control port.
    if (format == 0 && size == sizeof(float) && index >= 0 && index < params::kNumParams) {
        takePortValue(index, *static_cast<const float*>(buffer));
    } else if (format == eventTransfer && port == static_cast<uint32_t>(kNotifyPort) && size >= sizeof(LV2_Atom)) {
        const auto* atom = static_cast<const LV2_Atom*>(buffer);
        // The atom's announced size must lie within the bytes the host passed, or walking its
        // properties would read past them.
        if (atom->type == urids.atomObject && holdsObjectBody(*atom) && sizeof(LV2_Atom) + atom->size <= size)
            takeSnapshot(reinterpret_cast<const LV2_Atom_Object*>(atom));
    }
}

void UiLink::takePortValue(int index, float value) {
    // The channel is kept beside the program record, so it never goes through the record's store
    // and read calls.
    if (index == params::kChannel) {
        channel = params::channelFromPort(value);
    } else if (!sameBits(value, params::readPortValue(index, record, nyquist))) {
        // As the plug-in takes a port: the value it already holds stays exact.
        params::storePortValue(index, value, record, nyquist);
    }
    // The editor works in host values, not port values, so it gets the value read back from the
    // mirror.
    if (editor) editor->setParameter(index, parameterValue(index));
}

// Each property is optional and checked by itself; one that is absent or unfit leaves its part of
// the mirror as it was.
void UiLink::takeSnapshot(const LV2_Atom_Object* snapshot) {
    if (snapshot->body.otype != urids.snapshot) return;
    const LV2_Atom* number = objectProperty(snapshot, urids.programNumber, urids.atomInt, sizeof(int32_t));
    const LV2_Atom* midiChannel = objectProperty(snapshot, urids.channel, urids.atomInt, sizeof(int32_t));
    const LV2_Atom* rate = objectProperty(snapshot, urids.sampleRate, urids.atomFloat, sizeof(float));
    const LV2_Atom* stored = objectProperty(snapshot, urids.record, urids.atomChunk, kProgramChunkSize);
    const LV2_Atom* list = objectProperty(snapshot, urids.names, urids.atomChunk, kNamesSize);
    if (number && isStoredProgram(reinterpret_cast<const LV2_Atom_Int*>(number)->body))
        program = reinterpret_cast<const LV2_Atom_Int*>(number)->body;
    if (midiChannel && isStoredChannel(reinterpret_cast<const LV2_Atom_Int*>(midiChannel)->body))
        channel = reinterpret_cast<const LV2_Atom_Int*>(midiChannel)->body;
    if (rate) {
        const float hz = reinterpret_cast<const LV2_Atom_Float*>(rate)->body;
        // 48000 Hz gives a nyquist of 24000; zero, negative and NaN rates keep the previous one.
        if (hz > 0.0f && hz == hz) nyquist = hz * 0.5f;
    }
    if (stored && stored->size == static_cast<uint32_t>(kProgramChunkSize))
        std::memcpy(&record, stored + 1, sizeof record);
    if (list && list->size == static_cast<uint32_t>(kNamesSize)) {
        std::memcpy(names, list + 1, sizeof names);
        // Ends each field with a NUL whatever arrived, at bytes 24, 49 and so on, since
        // programName() hands the fields out as strings.
        for (int n = 0; n < kNumPrograms; ++n) names[n * kNameFieldSize + kNameFieldSize - 1] = 0;
    }
    // Only now, with the whole mirror updated, may the editor read it: parameterValue() depends on
    // the record, the channel and nyquist together.
    if (editor) {
        editor->programChanged();
        for (int index = 0; index < params::kNumParams; ++index) editor->setParameter(index, parameterValue(index));
    }
}

// ---------------------------------------------------------------- what the editor reads

float UiLink::parameterValue(int index) {
    if (index == params::kChannel) return params::channelToHost(channel);
    if (index < 0 || index >= params::kNumParams) return 0.0f;
    return params::clampHostValue(params::readParameter(index, record, nyquist));
}

void UiLink::parameterText(int index, char* text) { params::formatParameterDisplay(index, record, channel, text); }

// text must have room for all 25 bytes of a field. An unknown program or a null text gives false
// and writes nothing.
bool UiLink::programName(int n, char* text) {
    if (!isStoredProgram(n) || !text) return false;
    std::memcpy(text, names + n * kNameFieldSize, kNameFieldSize);
    return true;
}

// ---------------------------------------------------------------- the user's gestures

void UiLink::beginEdit(int index) {
    // touch is null when the host does not offer it; the port writes go out all the same.
    if (touch && index >= 0 && index < params::kNumParams)
        touch->touch(touch->handle, static_cast<uint32_t>(kFirstParameterPort + index), true);
}

void UiLink::endEdit(int index) {
    if (touch && index >= 0 && index < params::kNumParams)
        touch->touch(touch->handle, static_cast<uint32_t>(kFirstParameterPort + index), false);
}

void UiLink::setParameter(int index, float value) {
    if (index < 0 || index >= params::kNumParams || !write) return;
    value = params::clampHostValue(value);
    float port;
    if (index == params::kChannel) {
        channel = params::channelFromHost(value);
        port = params::channelToPort(channel);
    } else {
        // As the instrument stores it, so the port names the stored value.
        if (!params::hostValueKeepsStored(index, value, record, nyquist))
            params::storeParameter(index, value, record, nyquist);
        // Read back from the record, so if the host echoes this value, takePortValue() finds the
        // same bits and leaves the record untouched.
        port = params::readPortValue(index, record, nyquist);
    }
    write(controller, static_cast<uint32_t>(kFirstParameterPort + index), sizeof port, 0, &port);
}

// The current program changes only when the plug-in's snapshot confirms it.
void UiLink::selectProgram(int n) {
    if (isStoredProgram(n)) sendMessage(urids.selectProgram, true, n);
}

void UiLink::loadFactoryBank() { sendMessage(urids.loadFactoryBank, false, 0); }

}  // namespace ostrel::lv2
