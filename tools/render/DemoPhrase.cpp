#include "tools/render/DemoPhrase.h"

namespace ostrel::render {

namespace {

constexpr int kQuarter = 480;
constexpr int kEighth = kQuarter / 2;
constexpr int kOverlap = 30;  // each run note is still held when the next starts
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kPortamento = 65;
constexpr int kTrack = 1;

void add(midi::MidiSequence& sequence, int64_t tick, uint8_t status, uint8_t data1, uint8_t data2) {
    midi::MidiMessage message;
    message.tick = tick;
    message.status = status;
    message.data1 = data1;
    message.data2 = data2;
    message.track = kTrack;
    sequence.messages.push_back(message);
}

}  // namespace

midi::MidiSequence demoPhrase() {
    midi::MidiSequence sequence;
    sequence.format = 1;
    sequence.ticksPerQuarter = kQuarter;
    sequence.tempos.push_back({0, 500000});  // 120 bpm

    add(sequence, 0, kControlChange, kPortamento, 127);

    // Legato run, eighth notes, up and back down an A minor arpeggio.
    const uint8_t run[] = {45, 48, 52, 57, 60, 64, 60, 57};
    int64_t tick = 0;
    for (uint8_t note : run) {
        add(sequence, tick, kNoteOn, note, 100);
        add(sequence, tick + kEighth + kOverlap, kNoteOff, note, 64);
        tick += kEighth;
    }

    // A quarter rest, then the held note at 100 bpm.
    const int64_t heldStart = tick + kQuarter;
    const int64_t heldLength = 8 * kQuarter;
    sequence.tempos.push_back({heldStart, 600000});
    add(sequence, heldStart, kNoteOn, 45, 110);
    add(sequence, heldStart + heldLength, kNoteOff, 45, 64);

    sequence.endTick = heldStart + heldLength;
    midi::orderByTime(sequence);
    return sequence;
}

std::vector<DemoSetting> demoSettings() {
    constexpr int kArpMode = 11;
    constexpr int kArpSpeed = 12;
    constexpr float kArpOff = 0.0f;
    constexpr float kMinorOctave = 3.0f / 9.0f;  // "MinOct"
    constexpr float kHundredMs = 0.2f;           // 100 ms a step
    // The held note starts a quarter after the run's eight eighths, at 120 bpm.
    constexpr double kHeldNote = (8 * 0.25) + 0.5;
    return {{0.0, kArpMode, kArpOff}, {0.0, kArpSpeed, kHundredMs}, {kHeldNote, kArpMode, kMinorOctave}};
}

std::vector<DemoPortSetting> demoPortSettings() {
    constexpr const char* kArpMode = "a_mode";
    constexpr const char* kArpSpeed = "a_speed";
    constexpr float kArpOff = -1.0f;
    constexpr float kMinorOctave = 2.0f;
    constexpr float kHundredMs = 100.0f;
    const std::vector<DemoSetting> settings = demoSettings();
    return {{settings[0].seconds, kArpMode, kArpOff},
            {settings[1].seconds, kArpSpeed, kHundredMs},
            {settings[2].seconds, kArpMode, kMinorOctave}};
}

}  // namespace ostrel::render
