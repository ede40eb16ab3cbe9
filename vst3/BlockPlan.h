// One process call's input put in the order the instrument takes it: the
// notes of the event list as the MIDI messages a VST 2 host would send, and
// the parameter changes of every queue, both sorted by sample offset (ties
// in the host's order). run() then cuts the block at each change's offset
// into stretches: the changes at a stretch's start are applied, the notes
// falling inside it are queued with offsets from its start, and it is
// rendered - exactly what a VST 2 host does when it splits its block at a
// parameter change.
//
// Audio thread: fixed storage, no allocation; a host's counts are believed
// only up to that storage.
#pragma once

#include <algorithm>
#include <cstdint>

#include "vst3/abi/Events.h"
#include "vst3/abi/ParameterChanges.h"

namespace ostrel::vst3adapter {

struct PlannedChange {
    vst3::int32 offset;
    vst3::int32 order;
    vst3::ParamID id;
    double value;
};

struct PlannedMidi {
    vst3::int32 offset;
    vst3::int32 order;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

class BlockPlan {
public:
    // As many as the instrument's MIDI queue holds, and as many changes.
    static constexpr int kMaxMidi = 4096;
    static constexpr int kMaxChanges = 4096;

    // Changes at offsets outside the block act at its nearest sample; notes
    // keep their offsets (the instrument plays early ones at once and late
    // ones after the block's last sample, as from a VST 2 host).
    void take(vst3::IParameterChanges* changes, vst3::IEventList* events, vst3::int32 numSamples);

    // sink.apply(const PlannedChange&), sink.blockStarts() once the changes at
    // the block's start are in, sink.queue(const PlannedMidi&, int32 offset
    // from the stretch's start), sink.render(int32 start, int32 frames).
    // A block of no samples (or nothing to render into) renders nothing: its
    // changes act at once and its notes wait for the next block's start.
    template <class Sink>
    void run(vst3::int32 numSamples, Sink& sink) const {
        if (numSamples <= 0) {
            for (int n = 0; n < changeCount_; ++n) sink.apply(changes_[n]);
            for (int n = 0; n < midiCount_; ++n) sink.queue(midi_[n], 0);
            return;
        }
        int nextChange = 0, nextMidi = 0;
        for (vst3::int32 start = 0; start < numSamples;) {
            while (nextChange < changeCount_ && changes_[nextChange].offset <= start)
                sink.apply(changes_[nextChange++]);
            if (start == 0) sink.blockStarts();
            const vst3::int32 end = nextChange < changeCount_ ? changes_[nextChange].offset : numSamples;
            while (nextMidi < midiCount_ && (end == numSamples || midi_[nextMidi].offset < end)) {
                const PlannedMidi& m = midi_[nextMidi++];
                sink.queue(m, m.offset - start);
            }
            sink.render(start, end - start);
            start = end;
        }
    }

private:
    void takeChanges(vst3::IParameterChanges* changes, vst3::int32 numSamples);
    void takeEvents(vst3::IEventList* events);
    void addMidi(vst3::int32 offset, uint8_t status, uint8_t data1, uint8_t data2);

    PlannedChange changes_[kMaxChanges];
    PlannedMidi midi_[kMaxMidi];
    int changeCount_ = 0;
    int midiCount_ = 0;
};

}  // namespace ostrel::vst3adapter
