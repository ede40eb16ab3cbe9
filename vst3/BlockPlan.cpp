/*
 * Copies one block's parameter points and notes out of the host's lists into two fixed arrays and
 * sorts each by offset, so that run() can walk both forwards in one pass. take() resets the counts
 * first, so a plan describes a single block and has to be taken again before the next run. Points
 * that cannot be read, events on other buses, notes out of range and input beyond the arrays'
 * capacity are dropped without an error.
 */
#include "vst3/BlockPlan.h"

#include <cmath>

namespace ostrel::vst3adapter {

namespace {

constexpr int kMidiChannels = 16;
constexpr int kMidiValues = 128;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;

template <class Item>
bool earlier(const Item& a, const Item& b) {
    // std::sort does not keep equal items in place, so the arrival number decides ties: of two
    // points at offset 64, the one with order 3 stays ahead of order 7.
    return a.offset != b.offset ? a.offset < b.offset : a.order < b.order;
}

// A velocity 0..1 as the MIDI byte it was made from (NaN as 0).
uint8_t velocityByte(float velocity) {
    // Written as a negation because NaN fails any comparison; this catches it along with zero and
    // negative values.
    if (!(velocity > 0.0f)) return 0;
    if (velocity >= 1.0f) return kMidiValues - 1;
    // Rounds to the nearest step: 0.5 gives 63.5 + 0.5 = 64.
    return static_cast<uint8_t>(std::floor(velocity * (kMidiValues - 1) + 0.5f));
}

// The channel is ORed into the status byte, so it must fit in four bits: 16 on a note-off would
// give 0x80 | 0x10 = 0x90, a note-on.
bool isMidiChannel(vst3::int16 channel) { return channel >= 0 && channel < kMidiChannels; }
bool isMidiNote(vst3::int16 pitch) { return pitch >= 0 && pitch < kMidiValues; }

}  // namespace

void BlockPlan::take(vst3::IParameterChanges* changes, vst3::IEventList* events, vst3::int32 numSamples) {
    changeCount_ = 0;
    midiCount_ = 0;
    if (changes) takeChanges(changes, numSamples);
    if (events) takeEvents(events);
    std::sort(changes_, changes_ + changeCount_, earlier<PlannedChange>);
    std::sort(midi_, midi_ + midiCount_, earlier<PlannedMidi>);
}

void BlockPlan::takeChanges(vst3::IParameterChanges* changes, vst3::int32 numSamples) {
    // An empty block gives 0 rather than -1, because std::clamp needs its upper bound to be no
    // lower than its lower one.
    const vst3::int32 last = numSamples > 0 ? numSamples - 1 : 0;
    const vst3::int32 queues = std::min<vst3::int32>(changes->getParameterCount(), kMaxChanges);
    for (vst3::int32 q = 0; q < queues; ++q) {
        vst3::IParamValueQueue* queue = changes->getParameterData(q);
        if (!queue) continue;
        const vst3::ParamID id = queue->getParameterId();
        const vst3::int32 points = std::min<vst3::int32>(queue->getPointCount(), kMaxChanges);
        for (vst3::int32 p = 0; p < points && changeCount_ < kMaxChanges; ++p) {
            vst3::int32 offset = 0;
            double value = 0.0;
            if (queue->getPoint(p, offset, value) != vst3::kResultOk) continue;
            // Keeps each change inside the block, so run() can always cut a stretch of at least
            // one frame. With 512 samples, 600 becomes 511 and -5 becomes 0.
            offset = std::clamp(offset, vst3::int32{0}, last);
            // The running count doubles as the arrival number: queue by queue, then point by
            // point.
            changes_[changeCount_] = {offset, changeCount_, id, value};
            ++changeCount_;
        }
    }
}

void BlockPlan::takeEvents(vst3::IEventList* events) {
    const vst3::int32 count = std::min<vst3::int32>(events->getEventCount(), kMaxMidi);
    for (vst3::int32 n = 0; n < count; ++n) {
        vst3::Event e{};
        if (events->getEvent(n, e) != vst3::kResultOk || e.busIndex != 0) continue;
        if (e.type == vst3::Event::kNoteOnEvent && isMidiChannel(e.noteOn.channel) && isMidiNote(e.noteOn.pitch))
            addMidi(e.sampleOffset, static_cast<uint8_t>(kNoteOn | e.noteOn.channel),
                    static_cast<uint8_t>(e.noteOn.pitch), velocityByte(e.noteOn.velocity));
        else if (e.type == vst3::Event::kNoteOffEvent && isMidiChannel(e.noteOff.channel) &&
                 isMidiNote(e.noteOff.pitch))
            addMidi(e.sampleOffset, static_cast<uint8_t>(kNoteOff | e.noteOff.channel),
                    static_cast<uint8_t>(e.noteOff.pitch), velocityByte(e.noteOff.velocity));
    }
}

void BlockPlan::addMidi(vst3::int32 offset, uint8_t status, uint8_t data1, uint8_t data2) {
    // Keeps the write within the array whatever the caller has counted.
    if (midiCount_ >= kMaxMidi) return;
    midi_[midiCount_] = {offset, midiCount_, status, data1, data2};
    ++midiCount_;
}

}  // namespace ostrel::vst3adapter
