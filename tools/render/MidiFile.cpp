/*
 * Turns Standard MIDI File bytes into one time-ordered MidiSequence, converts its ticks to sample
 * frames or seconds, and encodes a sequence back to bytes. parseMidiFile checks the header, then
 * hands each MTrk chunk to a TrackReader; the readers append to the same sequence, which is sorted
 * once the last track is in. The tick conversions walk the tempo list from the front and so need
 * it in tick order: parsing leaves it that way, while a sequence built by hand must go through
 * orderByTime first. The encoder sorts a copy of its own.
 */
#include "tools/render/MidiFile.h"

#include <algorithm>
#include <map>

#include "tools/common/ByteIo.h"

namespace ostrel::midi {

namespace {

constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kSysex = 0xF0;
constexpr uint8_t kSysexContinuation = 0xF7;
constexpr int64_t kMicrosPerSecond = 1000000;

// Reads one track chunk's events. Channel messages may use running status;
// it is kept across meta and sysex events, which a well-formed file never
// relies on, so strict files read the same either way.
class TrackReader {
public:
    TrackReader(const uint8_t* begin, const uint8_t* end, int track, MidiSequence& out)
        : p(begin), end(end), track(track), out(out) {}

    // Walks the chunk event by event, adding each delta to a running tick. Reading stops at the
    // end-of-track event, leaving later bytes in the chunk unread, or where the bytes run out
    // between events, which is accepted too.
    bool read(std::string& error) {
        int64_t tick = 0;
        uint8_t runningStatus = 0;
        while (p < end) {
            uint32_t delta;
            if (!readVariableLength(delta)) return fail(error, "bad delta time");
            tick += delta;
            if (p >= end) return fail(error, "track ends after a delta time");
            uint8_t status = *p;
            if (status & 0x80) {
                ++p;
            } else if (runningStatus) {
                // The byte just looked at is already the first data byte, so p stays on it for
                // readChannelMessage to consume.
                status = runningStatus;
            } else {
                return fail(error, "data byte without a status byte");
            }

            if (status == kMeta) {
                bool endOfTrack = false;
                if (!readMeta(tick, endOfTrack, error)) return false;
                if (endOfTrack) break;
            } else if (status == kSysex || status == kSysexContinuation) {
                uint32_t length;
                // The length is compared with the bytes left before p moves, so p never passes
                // end. The same test guards meta events.
                if (!readVariableLength(length) || length > (uint32_t)(end - p))
                    return fail(error, "truncated sysex event");
                p += length;
            } else if (status >= 0x80 && status < 0xF0) {
                // Only channel statuses are remembered; a meta or sysex status must not become the
                // running status, as its payload is framed by a length.
                runningStatus = status;
                if (!readChannelMessage(tick, status, error)) return false;
            } else {
                return fail(error, "unexpected status byte " + hex(status));
            }
        }
        // Tracks may end at different ticks, and the latest one counts. It includes the delta
        // before the end-of-track event, so silence after the last note is kept.
        out.endTick = std::max(out.endTick, tick);
        return true;
    }

private:
    // Seven bits per byte, highest group first, with the top bit set on all but the last byte:
    // 0x81 0x48 gives (1 << 7) | 0x48 = 200. A fourth byte that still has its top bit set is
    // refused, so the value stays below 2^28.
    bool readVariableLength(uint32_t& value) {
        value = 0;
        for (int n = 0; n < 4; ++n) {
            if (p >= end) return false;
            const uint8_t byte = *p++;
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80)) return true;
        }
        return false;
    }

    bool readMeta(int64_t tick, bool& endOfTrack, std::string& error) {
        if (p >= end) return fail(error, "truncated meta event");
        const uint8_t type = *p++;
        uint32_t length;
        if (!readVariableLength(length) || length > (uint32_t)(end - p)) return fail(error, "truncated meta event");
        if (type == kMetaTempo) {
            if (length != 3) return fail(error, "tempo event of " + std::to_string(length) + " bytes");
            // Three bytes, highest first: 07 A1 20 is 500000 microseconds per quarter note, or 120
            // bpm.
            const uint32_t micros = ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
            if (micros == 0) return fail(error, "tempo of 0 microseconds per quarter note");
            out.tempos.push_back({tick, micros});
        }
        endOfTrack = type == kMetaEndOfTrack;
        // Skips the payload by its stated length whatever the type, so unknown meta events pass
        // without being understood.
        p += length;
        return true;
    }

    bool readChannelMessage(int64_t tick, uint8_t status, std::string& error) {
        const int count = channelMessageDataBytes(status);
        uint8_t data[2] = {0, 0};
        for (int n = 0; n < count; ++n) {
            if (p >= end) return fail(error, "truncated channel message");
            // A set top bit means a new status came before this message was complete; taking it as
            // data would put the rest of the track out of step.
            if (*p & 0x80) return fail(error, "status byte " + hex(*p) + " inside a channel message");
            data[n] = *p++;
        }
        MidiMessage message;
        message.tick = tick;
        message.status = status;
        message.data1 = data[0];
        message.data2 = data[1];
        message.track = track;
        out.messages.push_back(message);
        return true;
    }

    // Always answers false, so a caller can report and return in one statement. Tracks count from
    // 0 inside and from 1 in the message.
    bool fail(std::string& error, const std::string& what) {
        error = what + " in track " + std::to_string(track + 1);
        return false;
    }

    static std::string hex(uint8_t byte) {
        const char* digits = "0123456789ABCDEF";
        return std::string("0x") + digits[byte >> 4] + digits[byte & 15];
    }

    const uint8_t* p;
    const uint8_t* end;
    int track;
    // Borrowed from the caller and shared by the readers of all tracks; events are only appended.
    MidiSequence& out;
};

bool readHeader(const uint8_t* data, size_t size, MidiSequence& out, int& trackCount, size_t& next,
                std::string& error) {
    using namespace ostrel::bytes;
    // The size test comes first: the fixed fields read below reach up to byte 14, and size - 8
    // must not wrap around.
    if (size < 14 || !hasTag(data, "MThd")) {
        error = "not a standard MIDI file (no MThd header)";
        return false;
    }
    const uint32_t headerBytes = getBE32(data + 4);
    if (headerBytes < 6 || headerBytes > size - 8) {
        error = "bad MIDI file header";
        return false;
    }
    out.format = (int)getBE16(data + 8);
    trackCount = (int)getBE16(data + 10);
    const uint32_t division = getBE16(data + 12);
    if (out.format == 2) {
        error = "format 2 MIDI files (independent patterns) are not supported";
        return false;
    }
    if (out.format > 2) {
        error = "unknown MIDI file format " + std::to_string(out.format);
        return false;
    }
    if (division & 0x8000) {
        // The high byte holds the negative frame rate in two's complement: 0xE8 is 232, and 256 -
        // 232 = 24 frames per second.
        out.smpteFramesPerSecond = 256 - (int)(division >> 8);
        out.ticksPerSmpteFrame = (int)(division & 0xFF);
        const int fps = out.smpteFramesPerSecond;
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || out.ticksPerSmpteFrame == 0) {
            error = "bad SMPTE time division";
            return false;
        }
    } else {
        out.ticksPerQuarter = (int)division;
        if (division == 0) {
            error = "time division of 0 ticks per quarter note";
            return false;
        }
    }
    // The stated length is used rather than 14, so a longer header has its extra bytes skipped.
    next = 8 + headerBytes;
    return true;
}

// Integer round-half-up of numerator / denominator for non-negative values,
// without overflowing for the products that occur here.
int64_t roundedQuotient(int64_t numerator, int64_t factor, int64_t denominator) {
    // Computes numerator * factor / denominator, splitting off the whole part so that only the
    // remainder is multiplied before dividing. Tick 1 at 480 ticks per quarter, 120 bpm and 44100
    // Hz is 500000 * 44100 / 480000000 = 45.94, which gives frame 46.
    const int64_t whole = numerator / denominator;
    const int64_t rest = numerator % denominator;
    return whole * factor + (2 * rest * factor + denominator) / (2 * denominator);
}

// Microseconds times ticksPerQuarter from tick 0 to tick (metrical timing).
int64_t scaledMicros(const MidiSequence& sequence, int64_t tick) {
    // Leaving the division by ticksPerQuarter to the caller keeps the sum exact. With 480 ticks
    // per quarter and a change to 250000 at tick 480, tick 960 gives 480 * 500000 + 480 * 250000 =
    // 360000000, or 0.75 s.
    int64_t total = 0;
    int64_t segmentStart = 0;
    uint32_t tempo = 500000;
    for (const TempoChange& change : sequence.tempos) {
        // A change at the asked tick itself has no effect on the time up to it. Of several changes
        // on one tick the last wins, since the segments between them are empty.
        if (change.tick >= tick) break;
        total += (change.tick - segmentStart) * tempo;
        segmentStart = change.tick;
        tempo = change.microsPerQuarter;
    }
    return total + (tick - segmentStart) * tempo;
}

// The inverse of readVariableLength. Groups are collected lowest first and written in reverse: 200
// becomes 0x81 0x48. The loop body runs at least once, so 0 still yields a byte.
void putVariableLength(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = (uint8_t)(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n > 1) out.push_back(groups[--n] | 0x80);
    out.push_back(groups[0]);
}

// The chunk length precedes the events, so they are gathered in a buffer of their own first.
void putTrack(std::vector<uint8_t>& file, const std::vector<uint8_t>& events) {
    bytes::putTag(file, "MTrk");
    bytes::putBE32(file, (uint32_t)events.size());
    file.insert(file.end(), events.begin(), events.end());
}

void putEndOfTrack(std::vector<uint8_t>& events, uint32_t delta) {
    putVariableLength(events, delta);
    events.insert(events.end(), {kMeta, kMetaEndOfTrack, 0});
}

}  // namespace

void orderByTime(MidiSequence& sequence) {
    // The sort must be stable here too: among tempo changes on one tick, the last one read is the
    // one that takes effect.
    std::stable_sort(sequence.tempos.begin(), sequence.tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    std::stable_sort(sequence.messages.begin(), sequence.messages.end(),
                     [](const MidiMessage& a, const MidiMessage& b) { return a.tick < b.tick; });
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte. The status is not
// checked, so anything else answers 2.
int channelMessageDataBytes(uint8_t status) {
    const uint8_t kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

int64_t tickToFrame(const MidiSequence& sequence, int64_t tick, int64_t sampleRate) {
    if (tick <= 0) return 0;
    if (sequence.smpteFramesPerSecond) {
        // 29 stands for 29.97 frames per second.
        const bool dropFrame = sequence.smpteFramesPerSecond == 29;
        // At 29 the rate is exactly 30000/1001, kept as a fraction to stay in integers. With 80
        // ticks per frame, tick 2400 is 1.001 s, which is frame 48048 at 48000 Hz.
        const int64_t perSecond = (dropFrame ? 30000 : sequence.smpteFramesPerSecond) * sequence.ticksPerSmpteFrame;
        return roundedQuotient(tick * (dropFrame ? 1001 : 1), sampleRate, perSecond);
    }
    return roundedQuotient(scaledMicros(sequence, tick), sampleRate, sequence.ticksPerQuarter * kMicrosPerSecond);
}

double tickToSeconds(const MidiSequence& sequence, int64_t tick) {
    if (sequence.smpteFramesPerSecond) {
        const double fps = sequence.smpteFramesPerSecond == 29 ? 30000.0 / 1001.0 : sequence.smpteFramesPerSecond;
        return (double)tick / (fps * sequence.ticksPerSmpteFrame);
    }
    return (double)scaledMicros(sequence, tick) / ((double)sequence.ticksPerQuarter * kMicrosPerSecond);
}

bool parseMidiFile(const uint8_t* data, size_t size, MidiSequence& out, std::string& error) {
    // Starts from an empty sequence, so nothing of an earlier parse survives; after a failure it
    // may hold the part read so far.
    out = MidiSequence{};
    int trackCount = 0;
    size_t pos = 0;
    if (!readHeader(data, size, out, trackCount, pos, error)) return false;
    int track = 0;
    while (track < trackCount && pos + 8 <= size) {
        const uint32_t chunkBytes = bytes::getBE32(data + pos + 4);
        // The loop condition guarantees pos + 8 <= size, so the subtraction cannot wrap.
        if (chunkBytes > size - pos - 8) {
            error = "truncated track " + std::to_string(track + 1);
            return false;
        }
        const uint8_t* body = data + pos + 8;
        // Chunks of unknown kinds are allowed and skipped.
        if (bytes::hasTag(data + pos, "MTrk")) {
            TrackReader reader(body, body + chunkBytes, track, out);
            if (!reader.read(error)) return false;
            // Only MTrk chunks count towards the header's number; chunks after the last promised
            // track are not looked at.
            ++track;
        }
        pos += 8 + chunkBytes;
    }
    if (track < trackCount) {
        error = "the file ends after " + std::to_string(track) + " of " + std::to_string(trackCount) + " tracks";
        return false;
    }
    orderByTime(out);
    return true;
}

bool readMidiFile(const std::string& path, MidiSequence& out, std::string& error) {
    std::vector<uint8_t> file;
    if (!bytes::readWholeFile(path, file, error)) return false;
    if (!parseMidiFile(file.data(), file.size(), out, error)) {
        error = "'" + path + "': " + error;
        return false;
    }
    return true;
}

std::vector<uint8_t> encodeMidiFile(const MidiSequence& unordered) {
    MidiSequence sequence = unordered;
    orderByTime(sequence);
    std::map<int, std::vector<const MidiMessage*>> tracks;
    // The map holds pointers into the local copy, so sequence.messages must not change from here
    // on. Its keys only group and order the tracks: values 3 and 7 become the first and second
    // chunk after the tempo track.
    for (const MidiMessage& message : sequence.messages) tracks[message.track].push_back(&message);

    std::vector<uint8_t> file;
    bytes::putTag(file, "MThd");
    bytes::putBE32(file, 6);
    bytes::putBE16(file, 1);
    bytes::putBE16(file, (uint32_t)tracks.size() + 1);
    if (sequence.smpteFramesPerSecond)
        bytes::putBE16(file, ((uint32_t)(256 - sequence.smpteFramesPerSecond) << 8) | sequence.ticksPerSmpteFrame);
    else
        bytes::putBE16(file, (uint32_t)sequence.ticksPerQuarter);

    std::vector<uint8_t> events;
    int64_t last = 0;
    for (const TempoChange& change : sequence.tempos) {
        putVariableLength(events, (uint32_t)(change.tick - last));
        last = change.tick;
        const uint32_t t = change.microsPerQuarter;
        events.insert(events.end(), {kMeta, kMetaTempo, 3, (uint8_t)(t >> 16), (uint8_t)(t >> 8), (uint8_t)t});
    }
    // Clamped to 0 because endTick may lie before the last event in a sequence built by hand.
    putEndOfTrack(events, (uint32_t)std::max<int64_t>(0, sequence.endTick - last));
    putTrack(file, events);

    for (const auto& [index, messages] : tracks) {
        events.clear();
        last = 0;
        // Running status starts afresh in each chunk; 0 is no channel status, so the first message
        // writes its own.
        uint8_t runningStatus = 0;
        for (const MidiMessage* message : messages) {
            putVariableLength(events, (uint32_t)(message->tick - last));
            last = message->tick;
            if (message->status != runningStatus) events.push_back(message->status);
            runningStatus = message->status;
            events.push_back(message->data1);
            if (channelMessageDataBytes(message->status) == 2) events.push_back(message->data2);
        }
        putEndOfTrack(events, (uint32_t)std::max<int64_t>(0, sequence.endTick - last));
        putTrack(file, events);
    }
    return file;
}

bool writeMidiFile(const std::string& path, const MidiSequence& sequence, std::string& error) {
    return bytes::writeWholeFile(path, encodeMidiFile(sequence), error);
}

}  // namespace ostrel::midi
