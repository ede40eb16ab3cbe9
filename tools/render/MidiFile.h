// Standard MIDI files (format 0 and 1): reading into one merged, time-ordered
// list of channel messages with the file's tempo map, and writing such a list
// back out. Meta events other than tempo and all sysex data are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::midi {

struct MidiMessage {
    int64_t tick = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    int track = 0;  // the track chunk it came from (0-based)
};

struct TempoChange {
    int64_t tick = 0;
    uint32_t microsPerQuarter = 500000;
};

struct MidiSequence {
    int format = 1;
    // Metrical timing: ticks per quarter note. SMPTE timing instead when
    // smpteFramesPerSecond is 24, 25, 29 (29.97 drop frame) or 30.
    int ticksPerQuarter = 480;
    int smpteFramesPerSecond = 0;
    int ticksPerSmpteFrame = 0;
    std::vector<TempoChange> tempos;    // ordered by tick; none means 120 bpm
    std::vector<MidiMessage> messages;  // ordered by tick; ties keep track order, then file order
    int64_t endTick = 0;                // the latest end of any track
};

// Puts tempo changes and messages in time order, keeping the order of
// messages that share a tick.
void orderByTime(MidiSequence& sequence);

// Number of data bytes that follow a channel status byte (0x80..0xEF).
int channelMessageDataBytes(uint8_t status);

// The first sample frame at which an event at tick sounds: the tick's time at
// sampleRate, rounded to the nearest frame. Exact integer arithmetic, so
// every platform agrees to the sample.
int64_t tickToFrame(const MidiSequence& sequence, int64_t tick, int64_t sampleRate);
double tickToSeconds(const MidiSequence& sequence, int64_t tick);

// False with a one-line reason for anything that is not a well-formed format
// 0 or 1 file.
bool parseMidiFile(const uint8_t* data, size_t size, MidiSequence& out, std::string& error);
bool readMidiFile(const std::string& path, MidiSequence& out, std::string& error);

// A format 1 file: track 0 holds the tempo map, then one track per distinct
// MidiMessage::track value, written with running status.
std::vector<uint8_t> encodeMidiFile(const MidiSequence& sequence);
bool writeMidiFile(const std::string& path, const MidiSequence& sequence, std::string& error);

}  // namespace ostrel::midi
