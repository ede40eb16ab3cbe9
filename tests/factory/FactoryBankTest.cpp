// The factory bank, played through the built plug-in as a host plays it: the
// bank restored with effSetChunk into a fresh instance, each program selected
// and given a phrase. Every slot must hold a designed program of a named
// group; every program must sound, stay within full scale and be finite, also
// over the whole keyboard range at full velocity; no two may sound nearly
// alike; each group's name must match what can be measured of its character.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vst2/abi/aeffectx.h"

namespace {

// Plays a built plug-in library through the VST 2 dispatcher and measures the audio it returns.
// Plugin owns the library and the effect, loadProgram brings them to a running state with the bank
// restored, and render turns a list of notes into interleaved stereo samples. renderFactoryBank
// does this for the 128 programs, each in its own instance, and factory keeps the result for the
// tests of names, levels and spectra. The manual test reads names by index without rendering, and
// the sharded keyboard test renders for itself with a longer note list at velocity 127.
constexpr float kRate = 44100.0f;
constexpr int kBlock = 512;

// Answers the version query with 2400, meaning VST 2.4, and returns 0 to every other opcode, so
// the plug-in gets no tempo or transport from this host.
VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    return 0;
}

std::vector<uint8_t> readFile(const char* path) {
    // A file that cannot be opened gives an empty vector, which bankChunk then turns into an empty
    // chunk.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Needs at + 3 to lie inside b; bankChunk checks the length first. The casts come before the
// shifts so that a byte of 0x80 or more is not shifted into the sign bit of an int. Bytes 00 00 01
// 02 give 258.
uint32_t bigEndian(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}

// The opaque bank chunk inside an .fxb file.
std::vector<uint8_t> bankChunk(const std::vector<uint8_t>& file) {
    // The chunk follows 160 header bytes, the last four of which hold its length. The size test
    // comes first so that memcmp and bigEndian stay inside the data.
    if (file.size() < 160 || std::memcmp(file.data() + 8, "FBCh", 4) != 0) return {};
    const uint32_t size = bigEndian(file, 156);
    // A length that runs past the end of the file counts as no chunk at all.
    if (file.size() < 160 + (size_t)size) return {};
    return std::vector<uint8_t>(file.begin() + 160, file.begin() + 160 + size);
}

struct Note {
    // Both in seconds, counted from the start of the rendering.
    double start, length;
    uint8_t key;
};

// The demo phrase's notes at velocity 100: a legato run of eighths at
// 120 bpm, a quarter rest, and one note held for eight beats at 100 bpm.
std::vector<Note> phrase() {
    std::vector<Note> notes;
    const uint8_t run[] = {45, 48, 52, 57, 60, 64, 60, 57};
    double t = 0.0;
    for (uint8_t key : run) {
        // A run note lasts 1/32 s longer than the step, so the next key goes down before this one
        // is released: 45 ends at 0.28125 s, 48 starts at 0.25 s.
        notes.push_back({t, 0.25 + 0.03125, key});
        t += 0.25;
    }
    // After eight steps t is 2.0, so this note starts at 2.5 s and ends at 7.3 s.
    notes.push_back({t + 0.5, 4.8, 45});
    return notes;
}

// These repeat by hand the start and length of the last note of phrase(). They must change
// together with it, or the level measurements look at the wrong stretch.
constexpr double kHeldStart = 2.5;
constexpr double kHeldLength = 4.8;
constexpr double kTail = 1.0;

class Plugin {
public:
    // A failed load or a missing entry point leaves effect null. loadProgram tests for that before
    // the first call, since call() dereferences it.
    explicit Plugin(const char* path) : library(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
        if (!library) return;
        auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
        effect = entry ? entry(host) : nullptr;
    }
    ~Plugin() {
        // The effect is closed before the library is unloaded, because the dispatcher's code lives
        // in that library.
        if (effect) call(effClose);
        if (library) dlclose(library);
    }
    VstIntPtr call(VstInt32 op, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, op, index, value, ptr, opt);
    }
    void midi(uint8_t status, uint8_t key, uint8_t velocity, int delta) {
        // Sends a list of one, so several events for the same block arrive in several calls. The
        // event and the list are on the stack and last until the dispatcher returns. delta counts
        // frames from the start of the block processed next.
        VstMidiEvent e{};
        e.type = kVstMidiType;
        e.byteSize = sizeof(e);
        e.deltaFrames = delta;
        e.midiData[0] = (char)status;
        e.midiData[1] = (char)key;
        e.midiData[2] = (char)velocity;
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&e);
        call(effProcessEvents, 0, 0, &list);
    }
    void* library;
    AEffect* effect = nullptr;
};

std::vector<float> render(Plugin& p, const std::vector<Note>& notes, uint8_t velocity, double seconds) {
    struct Event {
        long frame;
        uint8_t status, key;
    };
    std::vector<Event> events;
    for (const Note& n : notes) {
        events.push_back({std::lround(n.start * kRate), 0x90, n.key});
        events.push_back({std::lround((n.start + n.length) * kRate), 0x80, n.key});
    }
    // Overlapping notes put a note-off after the following note-on, and the loop below walks the
    // list just once, so it must be in frame order. Events on the same frame keep the order in
    // which they were added.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    const long total = std::lround(seconds * kRate);
    std::vector<float> stereo;
    stereo.reserve(2 * (size_t)(total + kBlock));
    std::vector<float> left(kBlock), right(kBlock);
    float* outs[2] = {left.data(), right.data()};
    size_t next = 0;
    // Renders whole blocks, so the result can run past total: 8.3 s are 366030 frames, which take
    // 715 blocks or 366080 frames.
    for (long frame = 0; frame < total; frame += kBlock) {
        // Events of this block must be sent before it is processed. The note at 2.5 s is frame
        // 110250; its block starts at 110080, so its offset is 170.
        while (next < events.size() && events[next].frame < frame + kBlock) {
            const Event& e = events[next++];
            p.midi(e.status, e.key, e.status == 0x90 ? velocity : 64, (int)(e.frame - frame));
        }
        p.effect->processReplacing(p.effect, nullptr, outs, kBlock);
        for (int i = 0; i < kBlock; ++i) {
            stereo.push_back(left[i]);
            stereo.push_back(right[i]);
        }
    }
    return stereo;
}

std::vector<float> render(Plugin& p) { return render(p, phrase(), 100, kHeldStart + kHeldLength + kTail); }

// Energy in 48 bands, log-spaced from 20 Hz to 20 kHz, of the left channel.
std::vector<double> bandEnergies(const std::vector<float>& stereo, double* below300 = nullptr) {
    // At 44.1 kHz a frame lasts about 93 ms and its bins lie about 10.8 Hz apart. That is coarser
    // than the lowest bands, so some of those, such as bands 1 and 2, receive no bin and stay 0.
    constexpr int kFrame = 4096;
    std::vector<double> bands(48, 0.0);
    double low = 0.0, all = 0.0;
    std::vector<std::complex<double>> x(kFrame);
    // start counts floats, two per sample pair, hence the factor 2. Frames do not overlap, and an
    // incomplete one at the end is dropped.
    for (size_t start = 0; start + 2 * kFrame <= stereo.size(); start += 2 * kFrame) {
        // The Hann window keeps a strong partial from leaking into distant bands.
        for (int i = 0; i < kFrame; ++i) x[i] = stereo[start + 2 * i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / kFrame));
        // In-place radix-2 FFT.
        for (int i = 1, j = 0; i < kFrame; ++i) {
            // Counts j upwards with its bits reversed, carrying from the top bit down: i = 1 gives
            // j = 2048, i = 2 gives 1024.
            int bit = kFrame >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            // Swapping just when i < j exchanges a pair once; a second swap would undo it.
            if (i < j) std::swap(x[i], x[j]);
        }
        for (int len = 2; len <= kFrame; len <<= 1) {
            const std::complex<double> w = std::polar(1.0, -2 * M_PI / len);
            for (int i = 0; i < kFrame; i += len) {
                std::complex<double> wk = 1.0;
                for (int k = 0; k < len / 2; ++k, wk *= w) {
                    const auto u = x[i + k], v = x[i + k + len / 2] * wk;
                    x[i + k] = u + v;
                    x[i + k + len / 2] = u - v;
                }
            }
        }
        // Bin 0, the constant offset, is left out, as is the upper half, which mirrors the lower
        // for real input.
        for (int k = 1; k < kFrame / 2; ++k) {
            const double hz = k * kRate / kFrame;
            const double e = std::norm(x[k]);
            all += e;
            if (hz < 300.0) low += e;
            // The 1000 is 20000 / 20, so the range maps to 0..48 and the upper limit keeps the
            // index at 47 or less. 300 Hz gives 18.8, band 18.
            if (hz >= 20.0 && hz < 20000.0) bands[(size_t)(48.0 * std::log(hz / 20.0) / std::log(1000.0))] += e;
        }
    }
    if (below300) *below300 = all > 0 ? low / all : 0.0;
    double sum = 0.0;
    for (double b : bands) sum += b;
    // Scaled so that the squares add up to 1, which makes the dot product of two results a measure
    // of likeness that ignores loudness. Silence gives all zeros.
    for (double& b : bands) b = sum > 0 ? std::sqrt(b / sum) : 0.0;
    return bands;
}

// RMS of the left channel over a stretch of seconds.
double rms(const std::vector<float>& stereo, double from, double to) {
    double sum = 0.0;
    long n = 0;
    // Stops at the end of the audio; a stretch wholly beyond it has no samples and yields 0.
    for (long i = std::lround(from * kRate); i < std::lround(to * kRate) && 2 * i < (long)stereo.size(); ++i, ++n)
        sum += (double)stereo[2 * i] * stereo[2 * i];
    return n ? std::sqrt(sum / n) : 0.0;
}

struct Rendered {
    int program;
    std::string name;
    std::vector<float> audio;
    std::vector<double> spectrum;
    double below300;
    std::string arpText;
};

// Read from disk on first use and then shared. It is empty when the file is missing or malformed,
// and loadProgram then fails.
const std::vector<uint8_t>& factoryChunk() {
    static const std::vector<uint8_t> chunk = bankChunk(readFile(OSTREL_FACTORY_BANK));
    return chunk;
}

// A fresh instance, running at the test rate, with the factory bank restored
// and one program selected, as a host sets it up.
bool loadProgram(Plugin& p, int program) {
    if (!p.effect || factoryChunk().empty()) return false;
    // Rate and block size are set before the plug-in is switched on. The program is selected after
    // the chunk, so that it is taken from the restored bank.
    p.call(effSetSampleRate, 0, 0, nullptr, kRate);
    p.call(effSetBlockSize, 0, kBlock);
    p.call(effMainsChanged, 0, 1);
    // effSetChunk takes a non-const pointer, so it is handed a copy and the shared chunk stays as
    // read.
    std::vector<uint8_t> copy = factoryChunk();
    if (p.call(effSetChunk, 0, (VstIntPtr)copy.size(), copy.data()) != (VstIntPtr)copy.size()) return false;
    p.call(effSetProgram, 0, program);
    return true;
}

std::string programName(Plugin& p) {
    char name[64] = {};
    p.call(effGetProgramName, 0, 0, name);
    return name;
}

// Names with this prefix count as slots that hold no designed program; renderFactoryBank skips
// them, which shows up as a bank of fewer than 128.
bool isInitialProgram(const std::string& name) { return name.rfind("OstrelSynth #", 0) == 0; }

std::vector<Rendered> renderFactoryBank() {
    std::vector<Rendered> out;
    for (int program = 0; program < 128; ++program) {
        // A new instance per program keeps tails and other state of one program out of the next
        // one's audio. If loading fails, the result ends early and the size check in the first
        // test reports it.
        Plugin p(OSTREL_PLUGIN);
        if (!loadProgram(p, program)) return out;
        const std::string name = programName(p);
        if (isInitialProgram(name)) continue;
        char arp[16] = {};
        p.call(effGetParamDisplay, 11, 0, arp);
        Rendered r{program, name, render(p), {}, 0.0, arp};
        r.spectrum = bandEnergies(r.audio, &r.below300);
        out.push_back(std::move(r));
    }
    return out;
}

// Rendered once per process, because 128 programs of 8.3 s are nearly 18 minutes of audio.
const std::vector<Rendered>& factory() {
    static const std::vector<Rendered> rendered = renderFactoryBank();
    return rendered;
}

// The groups, by the first three characters of a program's name.
const std::string kGroups[] = {"BS ", "LD ", "PD ", "ST ", "BR ", "OR ", "KY ", "PL ", "AR ", "SQ ", "FX ", "DR "};

TEST(FactoryBank, EverySlotHoldsADesignedProgramOfAGroup) {
    const auto& bank = factory();
    // With all 128 present no slot was skipped, so an index into the bank is also the program
    // number.
    ASSERT_EQ(bank.size(), 128u) << "bank " << OSTREL_FACTORY_BANK << " with plug-in " << OSTREL_PLUGIN;
    for (size_t a = 0; a < bank.size(); ++a) {
        const std::string group = bank[a].name.substr(0, 3);
        EXPECT_NE(std::find(std::begin(kGroups), std::end(kGroups), group), std::end(kGroups)) << bank[a].name;
        for (size_t b = a + 1; b < bank.size(); ++b)
            EXPECT_NE(bank[a].name, bank[b].name) << "programs " << a << " and " << b;
    }
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The manual's table of the bank, one row per group: the prefix in quotes, the
// group, its program numbers as "first–last", and the names without the
// prefix. Empty unless the rows number the programs 0..n-1 without a gap.
std::vector<std::string> namesInTheManual() {
    // The dash takes several bytes in UTF-8, so the number after it is found with dash.size()
    // instead of 1.
    const std::string dash = "\u2013";
    std::ifstream file(OSTREL_MANUAL);
    std::vector<std::string> names;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("| \"", 0) != 0) continue;
        std::vector<std::string> cells;
        // Dropping the leading bar makes the quoted prefix the first cell. A bar that ends the
        // line adds no cell, so a table row has four.
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(trimmed(cell));
        if (cells.size() != 4 || cells[0].size() != 4) continue;
        const size_t at = cells[2].find(dash);
        // The first number must equal the count of names so far, and the check after the loop ties
        // the last number to the new count. A row "0–15" needs 16 names, and the next must start
        // at 16.
        if (at == std::string::npos || std::stoi(cells[2]) != (int)names.size()) return {};
        std::stringstream list(cells[3]);
        for (std::string name; std::getline(list, name, ',');)
            names.push_back(cells[0].substr(1, 2) + " " + trimmed(name));
        if ((int)names.size() - 1 != std::stoi(cells[2].substr(at + dash.size()))) return {};
    }
    return names;
}

TEST(FactoryBank, TheManualListsEveryProgramInItsPlace) {
    Plugin p(OSTREL_PLUGIN);
    ASSERT_TRUE(loadProgram(p, 0));
    const std::vector<std::string> listed = namesInTheManual();
    ASSERT_EQ(listed.size(), 128u) << "the factory table of " << OSTREL_MANUAL << " must number 128 programs in order";
    for (int program = 0; program < 128; ++program) {
        char name[64] = {};
        // Names are fetched by index, so the program selected above does not matter.
        p.call(effGetProgramNameIndexed, program, 0, name);
        EXPECT_EQ(listed[program], name) << "program " << program + 1;
    }
}

TEST(FactoryBank, EveryProgramSoundsWithinFullScale) {
    for (const Rendered& r : factory()) {
        float peak = 0.0f;
        for (float s : r.audio) {
            ASSERT_TRUE(std::isfinite(s)) << r.name;
            peak = std::fmax(peak, std::fabs(s));
        }
        // The peak covers both channels, while the silence check reads the left one, up to the
        // release of the held note. Its limit of 1e-3 is -60 dB of full scale.
        EXPECT_LE(peak, 1.0f) << r.name;
        EXPECT_GT(rms(r.audio, 0.0, kHeldStart + kHeldLength), 1e-3) << r.name << " is silent";
    }
}

TEST(FactoryBank, NoTwoProgramsSoundNearlyAlike) {
    const auto& bank = factory();
    for (size_t a = 0; a < bank.size(); ++a)
        for (size_t b = a + 1; b < bank.size(); ++b) {
            // The spectra have unit length, so equal shapes give 1 and spectra with no band in
            // common give 0, whatever the volume.
            double dot = 0.0;
            for (size_t k = 0; k < bank[a].spectrum.size(); ++k) dot += bank[a].spectrum[k] * bank[b].spectrum[k];
            EXPECT_LT(dot, 0.995) << bank[a].name << " and " << bank[b].name << " have nearly the same spectrum";
        }
}

TEST(FactoryBank, GroupsHaveTheirCharacter) {
    for (const Rendered& r : factory()) {
        const std::string group = r.name.substr(0, 3);
        // The loudest and the quietest 50 ms of the held note, against its last half second.
        double loudest = 0.0, quietest = 1e9;
        for (double t = kHeldStart; t < kHeldStart + kHeldLength - 0.05; t += 0.05) {
            const double level = rms(r.audio, t, t + 0.05);
            loudest = std::max(loudest, level);
            // The first half second is left out so that a slow attack is not taken for a pulse.
            if (t >= kHeldStart + 0.5) quietest = std::min(quietest, level);
        }
        const double late = rms(r.audio, kHeldStart + kHeldLength - 0.5, kHeldStart + kHeldLength);
        // The limits below are ratios to the program's own loudest window, so its volume does not
        // matter. LD and FX programs have no check here.
        if (group == "BS ") {
            EXPECT_GT(r.below300, 0.5) << r.name << ": a bass has most of its energy below 300 Hz";
        }
        if (group == "PD " || group == "ST " || group == "BR " || group == "OR ") {
            EXPECT_GT(late, 0.3 * loudest) << r.name << ": a held sound sustains while the key is held";
        }
        if (group == "PL ") {
            EXPECT_LT(late, 0.1 * loudest) << r.name << ": a pluck decays while the key is held";
        }
        if (group == "KY ") {
            EXPECT_LT(late, 0.5 * loudest) << r.name << ": a struck key fades while it is held";
        }
        if (group == "DR ") {
            EXPECT_LT(late, 0.05 * loudest) << r.name << ": a drum has died away long before the key is let go";
        }
        if (group == "AR ") {
            EXPECT_NE(r.arpText, "Off") << r.name << ": an arpeggio program has the arpeggiator on";
        }
        if (group == "SQ ") {
            EXPECT_LT(quietest, 0.5 * loudest) << r.name << ": a sequence pulses while the key is held";
        }
    }
}

// Full velocity over the whole keyboard range a player reaches, 24..96: the
// phrase at the bottom, in the middle and at the top of that range, each with
// its held note, then every note of the range played short. The programs are
// checked in shards of 16 so that a parallel test run spreads them.
std::vector<Note> keyboardAtFullVelocity(double* seconds) {
    std::vector<Note> notes;
    double offset = 0.0;
    // The shifts are -21, 8 and 32. They move the phrase's lowest key 45 to 24, its 52 to 60 and
    // its highest 64 to 96, so no shifted key leaves the range.
    for (int transpose : {24 - 45, 60 - 52, 96 - 64}) {
        for (Note n : phrase()) {
            n.start += offset;
            n.key = (uint8_t)(n.key + transpose);
            notes.push_back(n);
        }
        // Half a second separates the phrases, so each takes 7.8 s. The 73 short notes start at
        // 23.4 s, and the whole lasts about 35.35 s with its tail.
        offset += kHeldStart + kHeldLength + 0.5;
    }
    for (int key = 24; key <= 96; ++key, offset += 0.15) notes.push_back({offset, 0.12, (uint8_t)key});
    *seconds = offset + kTail;
    return notes;
}

// Must divide 128 evenly, or the last shard would run past program 127.
constexpr int kShard = 16;

class FactoryShard : public ::testing::TestWithParam<int> {};

TEST_P(FactoryShard, StaysWithinFullScaleOverTheKeyboardAtFullVelocity) {
    double seconds = 0.0;
    const std::vector<Note> notes = keyboardAtFullVelocity(&seconds);
    for (int program = GetParam(); program < GetParam() + kShard; ++program) {
        Plugin p(OSTREL_PLUGIN);
        ASSERT_TRUE(loadProgram(p, program)) << "bank " << OSTREL_FACTORY_BANK << " with plug-in " << OSTREL_PLUGIN;
        const std::string name = programName(p);
        const std::vector<float> audio = render(p, notes, 127, seconds);
        float peak = 0.0f;
        size_t at = 0;
        for (size_t i = 0; i < audio.size(); ++i) {
            // Dividing the index by 2 first turns it into a frame number, the same for both
            // channels.
            ASSERT_TRUE(std::isfinite(audio[i])) << name << " at " << i / 2 / kRate << " s";
            if (std::fabs(audio[i]) > peak) {
                peak = std::fabs(audio[i]);
                at = i;
            }
        }
        EXPECT_LE(peak, 1.0f) << name << " peaks at " << at / 2 / kRate << " s";
    }
}

// The parameter is a shard's first program: 0, 16 and so on up to 112, eight shards in all.
INSTANTIATE_TEST_SUITE_P(Programs, FactoryShard, ::testing::Range(0, 128, kShard));

}  // namespace
