/*
 * Asks the host once for the number of each URI, so that later code tells types, messages and
 * properties apart by comparing integers. Lv2Plugin and UiLink each map their own copy in their
 * constructors, before they forge or read an atom.
 */
#include "lv2/Urids.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>

#include "lv2/Messages.h"

namespace ostrel::lv2 {

void Urids::map(const LV2_URID_Map& m) {
    // The handle belongs to the host and goes along with each call.
    auto id = [&](const char* uri) { return m.map(m.handle, uri); };
    midiEvent = id(LV2_MIDI__MidiEvent);
    atomSequence = id(LV2_ATOM__Sequence);
    atomObject = id(LV2_ATOM__Object);
    atomBlank = id(LV2_ATOM__Blank);
    atomChunk = id(LV2_ATOM__Chunk);
    atomInt = id(LV2_ATOM__Int);
    atomFloat = id(LV2_ATOM__Float);
    beatTime = id(LV2_ATOM__beatTime);
    bankState = id(kBankStateKey);
    programState = id(kProgramStateKey);
    uiHello = id(kUiHelloUri);
    selectProgram = id(kSelectProgramUri);
    loadFactoryBank = id(kLoadFactoryBankUri);
    snapshot = id(kSnapshotUri);
    programNumber = id(kProgramNumberUri);
    channel = id(kChannelUri);
    sampleRate = id(kSampleRateUri);
    record = id(kRecordUri);
    names = id(kNamesUri);
}

}  // namespace ostrel::lv2
