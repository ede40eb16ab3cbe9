/*
 * Tests the MIDI file reader and writer, the conversion of ticks to time, the demo phrase and the
 * render schedule. Most parser tests assemble a file image from the helpers in MidiBytes.h, parse
 * it and compare either the messages or the error text. The timing tests skip the parser and fill
 * a MidiSequence by hand, so a fault there can't come from reading bytes. The writer is checked
 * both ways: by parsing its output again and against exact bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/MidiBytes.h"
#include "tools/render/DemoPhrase.h"
#include "tools/render/MidiFile.h"
#include "tools/render/Schedule.h"

namespace ostrel::test {
namespace {

using midi::MidiSequence;

// A plain copy of a parsed message that can be compared and printed. The defaulted comparison
// covers all five fields, so a message on the wrong track fails too.
struct Message {
    int64_t tick;
    int status, data1, data2, track;
    bool operator==(const Message&) const = default;
};

// GoogleTest uses this to show mismatches. Status and data appear in hex, like the byte tables
// below; the stream goes back to decimal for the track.
std::ostream& operator<<(std::ostream& out, const Message& m) {
    return out << "{tick " << m.tick << ", " << std::hex << m.status << " " << m.data1 << " " << m.data2 << std::dec
               << ", track " << m.track << "}";
}

// Keeps the order of the sequence, so comparing two results also checks how ties were sorted.
std::vector<Message> messagesOf(const MidiSequence& sequence) {
    std::vector<Message> out;
    for (const auto& m : sequence.messages) out.push_back({m.tick, m.status, m.data1, m.data2, m.track});
    return out;
}

// Delta time 0, then the end-of-track meta event with length 0.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// One track at 96 ticks per quarter note, with the end of track added right after the last event.
// Don't use it for a track that must stop in the middle of an event, since the added bytes would
// be read as the rest of that event.
Bytes type0(const Bytes& events) { return joined({midiHeader(0, 1, 96), track(joined({events, kEnd}))}); }

// An empty expected list still requires the parse to succeed; it only means that no channel
// message comes out.
struct ParseCase {
    const char* name;
    Bytes file;
    std::vector<Message> expected;
};

std::vector<ParseCase> parseCases() {
    // Ticks in the expected lists are sums of all delta times before a message, those of skipped
    // events included: in the meta and sysex case five steps of 16 put the note-off at 80. Long
    // deltas carry seven bits per byte, so 81 00 is 128 and 83 FF 7F is 3 * 16384 + 127 * 128 +
    // 127 = 65535. Messages with one data byte are expected with data2 at 0.
    return {
        {"running status continues a note-on and a note-off run",
         type0({0x00, 0x90, 0x3C, 0x64, 0x60, 0x3E, 0x64, 0x60, 0x80, 0x3C, 0x40, 0x00, 0x3E, 0x40}),
         {{0, 0x90, 0x3C, 0x64, 0}, {96, 0x90, 0x3E, 0x64, 0}, {192, 0x80, 0x3C, 0x40, 0}, {192, 0x80, 0x3E, 0x40, 0}}},
        {"program change and channel pressure carry one data byte",
         type0({0x00, 0xC5, 0x07, 0x10, 0x08, 0x00, 0xD0, 0x40, 0x00, 0xE0, 0x00, 0x40}),
         {{0, 0xC5, 7, 0, 0}, {16, 0xC5, 8, 0, 0}, {16, 0xD0, 0x40, 0, 0}, {16, 0xE0, 0x00, 0x40, 0}}},
        {"meta and sysex events are skipped",
         type0({0x00, 0xFF, 0x03, 0x04, 'n',  'a',  'm', 'e',  // track name
                0x00, 0x90, 0x3C, 0x64,                        //
                0x10, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,            // sysex
                0x10, 0x90, 0x3E, 0x64,                        //
                0x10, 0xF7, 0x02, 0x01, 0x02,                  // sysex continuation
                0x10, 0xFF, 0x01, 0x00,                        // empty text
                0x10, 0x80, 0x3C, 0x00}),
         {{0, 0x90, 0x3C, 0x64, 0}, {32, 0x90, 0x3E, 0x64, 0}, {80, 0x80, 0x3C, 0x00, 0}}},
        {"running status carries across a meta event",
         type0({0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x06, 0x01, 'x', 0x10, 0x3C, 0x00}),
         {{0, 0x90, 0x3C, 0x64, 0}, {16, 0x90, 0x3C, 0x00, 0}}},
        {"delta times of several bytes",
         type0({0x81, 0x00, 0x90, 0x3C, 0x64, 0x83, 0xFF, 0x7F, 0x80, 0x3C, 0x00}),
         {{128, 0x90, 0x3C, 0x64, 0}, {128 + 65535, 0x80, 0x3C, 0x00, 0}}},
        {"format 1 merges the tracks in time order, ties in track order",
         joined(
             {midiHeader(1, 2, 96),
              track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00,
                     0xFF, 0x2F, 0x00}),
              track({0x00, 0x91, 0x40, 0x64, 0x30, 0xB1, 0x41, 0x7F, 0x30, 0x81, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00})}),
         {{0, 0x90, 0x3C, 0x64, 0},
          {0, 0x91, 0x40, 0x64, 1},
          {48, 0xB1, 0x41, 0x7F, 1},
          {96, 0x80, 0x3C, 0x00, 0},
          {96, 0x81, 0x40, 0x00, 1}}},
        {"chunks of unknown kinds are skipped",
         joined(
             {midiHeader(0, 1, 96), chunk("XFIH", {1, 2, 3}), track({0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x2F, 0x00})}),
         {{0, 0x90, 0x3C, 0x64, 0}}},
        {"bytes after the end of track are ignored",
         joined({midiHeader(0, 1, 96), track({0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 0x3C, 0x64})}),
         {}},
        {"a track may end without an end-of-track event",
         joined({midiHeader(0, 1, 96), track({0x00, 0x90, 0x3C, 0x64})}),
         {{0, 0x90, 0x3C, 0x64, 0}}},
    };
}

TEST(MidiFileParse, TableOfWellFormedFiles) {
    for (const ParseCase& c : parseCases()) {
        SCOPED_TRACE(c.name);
        MidiSequence sequence;
        std::string error;
        // A failed parse ends the whole test, as there is no sequence worth comparing; a wrong
        // message list only marks its case and the loop goes on.
        ASSERT_TRUE(midi::parseMidiFile(c.file.data(), c.file.size(), sequence, error)) << error;
        EXPECT_EQ(messagesOf(sequence), c.expected);
    }
}

TEST(MidiFileParse, KeepsTheTempoMapAndTheLatestTrackEnd) {
    // The first track sets 07 A1 20 = 500000 microseconds at tick 0 and, after 83 60 = 480 ticks,
    // 03 D0 90 = 250000, then ends there. The second track runs for 8F 00 = 1920 ticks. The end
    // tick must therefore come from the later track, not from the one with the tempos.
    const Bytes file = joined({midiHeader(1, 2, 480),
                               track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x83, 0x60, 0xFF, 0x51, 0x03, 0x03,
                                      0xD0, 0x90, 0x00, 0xFF, 0x2F, 0x00}),
                               track({0x00, 0x90, 0x3C, 0x64, 0x8F, 0x00, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00})});
    MidiSequence sequence;
    std::string error;
    ASSERT_TRUE(midi::parseMidiFile(file.data(), file.size(), sequence, error)) << error;
    EXPECT_EQ(sequence.format, 1);
    EXPECT_EQ(sequence.ticksPerQuarter, 480);
    ASSERT_EQ(sequence.tempos.size(), 2u);
    EXPECT_EQ(sequence.tempos[0].tick, 0);
    EXPECT_EQ(sequence.tempos[0].microsPerQuarter, 500000u);
    EXPECT_EQ(sequence.tempos[1].tick, 480);
    EXPECT_EQ(sequence.tempos[1].microsPerQuarter, 250000u);
    EXPECT_EQ(sequence.endTick, 1920);
}

// The message is only a part of the expected error text, so the wording around it may change
// without breaking the case.
struct ErrorCase {
    const char* name;
    Bytes file;
    const char* message;
};

TEST(MidiFileParse, TableOfMalformedFiles) {
    // The note, sysex and meta event that are cut short use track() without kEnd. With it, the
    // meta event of length 5 would find 'a' and the four end-of-track bytes and look complete, and
    // the note would take the 0 as its velocity. In the division 0xE928 the high byte is -23 as a
    // signed number, which is how SMPTE rates are stored.
    const ErrorCase cases[] = {
        {"an empty file", {}, "not a standard MIDI file"},
        {"a WAV file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}, "not a standard MIDI file"},
        {"a short header", {'M', 'T', 'h', 'd', 0, 0, 0, 5, 0, 0, 0, 1, 0, 96}, "bad MIDI file header"},
        {"format 2", joined({midiHeader(2, 1, 96), track(kEnd)}), "format 2"},
        {"format 3", joined({midiHeader(3, 1, 96), track(kEnd)}), "unknown MIDI file format 3"},
        {"no ticks per quarter note", joined({midiHeader(0, 1, 0), track(kEnd)}), "time division"},
        {"23 SMPTE frames per second", joined({midiHeader(0, 1, 0xE928), track(kEnd)}), "SMPTE"},
        {"a track longer than the file", joined({midiHeader(0, 1, 96), Bytes{'M', 'T', 'r', 'k', 0, 0, 1, 0, 0}}),
         "truncated track 1"},
        {"fewer tracks than announced", joined({midiHeader(1, 2, 96), track(kEnd)}), "after 1 of 2 tracks"},
        {"a data byte first", type0({0x00, 0x3C, 0x64}), "data byte without a status byte in track 1"},
        {"a system common status", type0({0x00, 0xF3, 0x01}), "unexpected status byte 0xF3"},
        {"a real-time status", type0({0x00, 0xF8}), "unexpected status byte 0xF8"},
        {"a note cut short", joined({midiHeader(0, 1, 96), track({0x00, 0x90, 0x3C})}), "truncated channel message"},
        {"a status inside a message", type0({0x00, 0x90, 0x3C, 0x90}), "status byte 0x90 inside"},
        {"a sysex longer than its track", joined({midiHeader(0, 1, 96), track({0x00, 0xF0, 0x10, 0x01})}),
         "truncated sysex"},
        {"a meta event cut short", joined({midiHeader(0, 1, 96), track({0x00, 0xFF, 0x01, 0x05, 'a'})}),
         "truncated meta"},
        {"a delta time of five bytes", type0({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x64}), "bad delta time"},
        {"a tempo of two bytes", type0({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}), "tempo event of 2 bytes"},
        {"a tempo of zero", type0({0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00}), "tempo of 0"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        MidiSequence sequence;
        std::string error;
        // Each check here lets the loop continue, so one run reports every case that fails.
        EXPECT_FALSE(midi::parseMidiFile(c.file.data(), c.file.size(), sequence, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Errors must stay on a single line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(MidiFileRead, NamesTheFileInItsErrors) {
    MidiSequence sequence;
    std::string error;
    EXPECT_FALSE(midi::readMidiFile("/nonexistent/file.mid", sequence, error));
    EXPECT_NE(error.find("/nonexistent/file.mid"), std::string::npos) << error;
}

// A case uses one kind of time division and leaves the fields of the other at 0. An empty tempo
// list stands for 120 bpm, that is 500000 microseconds per quarter note.
struct TimingCase {
    const char* name;
    int ticksPerQuarter;
    int smpteFps;
    int ticksPerFrame;
    std::vector<midi::TempoChange> tempos;
    int64_t tick;
    int64_t sampleRate;
    int64_t frame;
};

TEST(MidiFileTiming, TickToFrameTable) {
    // Frames are rounded to the nearest, halves up: at 120 bpm and 480 ticks per quarter note, one
    // tick is 22050 / 480 = 45.94 frames, so 46, and eight ticks are 367.5, so 368. Across a tempo
    // change the stretches add up: 960 ticks take 1 s and the next 960 take 0.5 s, giving 66150.
    // The SMPTE rate 29 means 30000 / 1001 frames per second, so 2398 ticks of 1/80 frame last
    // 1.00017 s, or 44107 frames.
    const TimingCase cases[] = {
        {"120 bpm without a tempo event", 480, 0, 0, {}, 480, 44100, 22050},
        {"one tick at 120 bpm rounds to the nearest frame", 480, 0, 0, {}, 1, 44100, 46},
        {"a half frame rounds up", 480, 0, 0, {}, 8, 44100, 368},
        {"60 bpm", 96, 0, 0, {{0, 1000000}}, 96, 48000, 48000},
        {"60 bpm, half a beat", 96, 0, 0, {{0, 1000000}}, 48, 48000, 24000},
        {"a faster tempo after two beats", 480, 0, 0, {{0, 500000}, {960, 250000}}, 1920, 44100, 66150},
        {"an event on the tempo change keeps the old time", 480, 0, 0, {{0, 500000}, {960, 250000}}, 960, 44100, 44100},
        {"a tempo change later than the event", 480, 0, 0, {{0, 500000}, {4800, 250000}}, 480, 44100, 22050},
        {"25 fps SMPTE, 40 ticks per frame", 0, 25, 40, {}, 1000, 44100, 44100},
        {"25 fps SMPTE ignores tempo", 0, 25, 40, {{0, 250000}}, 1, 44100, 44},
        {"29.97 fps SMPTE", 0, 29, 80, {}, 2398, 44100, 44107},
        {"tick 0", 480, 0, 0, {{0, 250000}}, 0, 96000, 0},
        {"an hour at 192 kHz stays exact", 480, 0, 0, {}, 480 * 2 * 3600, 192000, 192000LL * 3600},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        MidiSequence sequence;
        sequence.ticksPerQuarter = c.ticksPerQuarter;
        sequence.smpteFramesPerSecond = c.smpteFps;
        sequence.ticksPerSmpteFrame = c.ticksPerFrame;
        sequence.tempos = c.tempos;
        EXPECT_EQ(midi::tickToFrame(sequence, c.tick, c.sampleRate), c.frame);
    }
}

TEST(MidiFileTiming, SecondsFollowTheTempoMap) {
    MidiSequence sequence;
    sequence.ticksPerQuarter = 480;
    // Two quarter notes at 0.5 s reach tick 960 after 1 s. The new tempo counts only from there,
    // so the next 480 ticks add a full second.
    sequence.tempos = {{0, 500000}, {960, 1000000}};
    EXPECT_DOUBLE_EQ(midi::tickToSeconds(sequence, 960), 1.0);
    EXPECT_DOUBLE_EQ(midi::tickToSeconds(sequence, 1440), 2.0);
}

// Encodes the phrase and parses it again, so it needs the writer and the reader to agree; the next
// test pins the writer's bytes on their own.
TEST(MidiFileWrite, TheDemoPhraseSurvivesARoundTrip) {
    const MidiSequence demo = render::demoPhrase();
    const Bytes file = midi::encodeMidiFile(demo);
    MidiSequence back;
    std::string error;
    ASSERT_TRUE(midi::parseMidiFile(file.data(), file.size(), back, error)) << error;
    EXPECT_EQ(messagesOf(back), messagesOf(demo));
    // The loop below indexes both lists by the size of one, so the sizes must match before it
    // runs.
    ASSERT_EQ(back.tempos.size(), demo.tempos.size());
    for (size_t n = 0; n < demo.tempos.size(); ++n) {
        EXPECT_EQ(back.tempos[n].tick, demo.tempos[n].tick);
        EXPECT_EQ(back.tempos[n].microsPerQuarter, demo.tempos[n].microsPerQuarter);
    }
    EXPECT_EQ(back.endTick, demo.endTick);
    EXPECT_EQ(back.ticksPerQuarter, demo.ticksPerQuarter);
}

TEST(MidiFileWrite, UsesRunningStatusAndSortsEachTrack) {
    MidiSequence sequence;
    sequence.ticksPerQuarter = 96;
    // Given out of order and all on track 1. The writer has to sort them and still write a track
    // 0, which holds nothing but its end at tick 10 (0x0A). In track 1 the second note-on follows
    // its delta time without a status byte, because 0x90 is still running.
    sequence.messages = {{10, 0x90, 0x3E, 0x64, 1}, {0, 0x90, 0x3C, 0x64, 1}};
    sequence.endTick = 10;
    const Bytes file = midi::encodeMidiFile(sequence);
    const Bytes expected = joined({midiHeader(1, 2, 96), track({0x0A, 0xFF, 0x2F, 0x00}),
                                   track({0x00, 0x90, 0x3C, 0x64, 0x0A, 0x3E, 0x64, 0x00, 0xFF, 0x2F, 0x00})});
    EXPECT_EQ(file, expected);
}

TEST(DemoPhrase, ShowsGlideLegatoAndAHeldNote) {
    const MidiSequence demo = render::demoPhrase();
    ASSERT_FALSE(demo.messages.empty());
    const auto& first = demo.messages.front();
    EXPECT_EQ(first.status, 0xB0);
    // Controller 65 is the portamento switch in the MIDI standard; the phrase has to turn it on
    // before its first note.
    EXPECT_EQ(first.data1, 65);
    EXPECT_GT(first.data2, 0);

    // Legato: some note starts while the previous one is still held.
    int held = 0, overlaps = 0;
    // Start ticks are kept by note number alone, whatever the channel.
    int64_t longest = 0, onTick[128] = {};
    for (const auto& m : demo.messages) {
        // Only a note-on with a velocity above 0 starts a note. One with velocity 0 matches
        // neither branch, so a phrase that ended its notes that way would leave held above 0 and
        // fail the check after the loop.
        if ((m.status & 0xF0) == 0x90 && m.data2 > 0) {
            // Counted before held goes up, so a note never overlaps with itself.
            overlaps += held > 0;
            ++held;
            onTick[m.data1] = m.tick;
        } else if ((m.status & 0xF0) == 0x80) {
            --held;
            longest = std::max(longest, m.tick - onTick[m.data1]);
        }
    }
    EXPECT_EQ(held, 0);
    EXPECT_GE(overlaps, 4);
    // A held note of at least two seconds for the arpeggiator.
    EXPECT_GE(midi::tickToSeconds(demo, longest), 2.0);
}

TEST(Schedule, FramesInTimeOrderAndRenderLength) {
    MidiSequence sequence;
    sequence.ticksPerQuarter = 480;
    // The note-off and the next note-on share tick 480, and the schedule must keep them in this
    // order. With no tempo given, 480 ticks last 0.5 s, which is frame 24000 at 48 kHz.
    sequence.messages = {{0, 0x90, 60, 100, 1}, {480, 0x80, 60, 0, 1}, {480, 0x90, 62, 100, 1}};
    const auto events = render::scheduleMessages(sequence, 48000);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[1].frame, 24000);
    EXPECT_EQ(events[1].bytes[0], 0x80);
    EXPECT_EQ(events[2].bytes[1], 62);
    // The length is one more than the last event's frame, so that this frame is itself rendered;
    // the tail comes on top, 1.5 s being 72000 frames. Without events only the tail remains.
    EXPECT_EQ(render::renderLength(events, 48000, 0.0), 24001);
    EXPECT_EQ(render::renderLength(events, 48000, 1.5), 24001 + 72000);
    EXPECT_EQ(render::renderLength({}, 48000, 1.0), 48000);
}

}  // namespace
}  // namespace ostrel::test
