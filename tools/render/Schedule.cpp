/*
 * Places MIDI messages on the sample-frame line and derives the render's length from the last of
 * them.
 */
#include "tools/render/Schedule.h"

#include <algorithm>
#include <cmath>

namespace ostrel::render {

std::vector<TimedMidi> scheduleMessages(const midi::MidiSequence& sequence, int sampleRate) {
    std::vector<TimedMidi> events;
    events.reserve(sequence.messages.size());
    for (const midi::MidiMessage& message : sequence.messages)
        events.push_back(
            {midi::tickToFrame(sequence, message.tick, sampleRate), {message.status, message.data1, message.data2}});
    // The render loop hands events out block by block and relies on this order.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.frame < b.frame; });
    return events;
}

int64_t renderLength(const std::vector<TimedMidi>& events, int sampleRate, double tailSeconds) {
    const int64_t tail = (int64_t)std::floor(tailSeconds * sampleRate + 0.5);
    // Without events -1 cancels the + 1, leaving just the tail. At 44100 Hz with a 2 second tail
    // that is 88200 frames; a last event at frame 100 gives 100 + 1 + 88200 = 88301.
    const int64_t lastEvent = events.empty() ? -1 : events.back().frame;
    return lastEvent + 1 + tail;
}

}  // namespace ostrel::render
