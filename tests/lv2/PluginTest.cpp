// The built LV2 plug-in loaded in this process by lilv, as a host's engine
// loads it, and driven with buffers the tests fill: bad states of any size,
// bad port values, odd MIDI and block sizes, ports taken only when they
// change, and the messages between the plug-in and its UI.
#include <gtest/gtest.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "instrument/BankChunk.h"
#include "instrument/FactoryBank.h"
#include "lv2/BundleFacts.h"
#include "lv2/Messages.h"
#include "params/ParamIndex.h"
#include "params/SynthProgram.h"
#include "tests/lv2/LoadedPlugin.h"

namespace ostrel::lv2 {
namespace {

bool sameRecord(const SynthProgram& a, const SynthProgram& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<uint8_t> randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

bool playsSafely(LoadedPlugin& p) {
    p.midi(3, {0x90, 60, 100});
    bool ok = p.run(512);
    p.midi(0, {0x90, 72, 127});
    for (int n = 0; n < 8; ++n) ok = p.run(512) && ok;
    p.midi(0, {0x80, 72, 0});
    return p.run(512) && ok;
}

TEST(Lv2PluginTest, StatesOfAnySizeAreRefusedOrTakenSafely) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    const std::vector<uint8_t> before = p.save();
    ASSERT_EQ(before.size(), static_cast<size_t>(kBankStateChunkSize));
    // Sizes no bank has, and a bank-sized one whose trailer is not ours.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{16}, size_t{427}, size_t{428}, size_t{54783}, size_t{54785},
                              size_t{54799}, size_t{54800}, size_t{54801}, size_t{1} << 20}) {
        EXPECT_NE(p.restore(kBankStateKey, randomBytes(size, static_cast<unsigned>(size))), LV2_STATE_SUCCESS) << size;
        EXPECT_EQ(p.save(), before) << size;
    }
    EXPECT_NE(p.restore("urn:ostrel:other", before), LV2_STATE_SUCCESS);
    EXPECT_NE(p.restore(kProgramStateKey, randomBytes(427, 1)), LV2_STATE_SUCCESS);
    EXPECT_EQ(p.save(), before);

    // Damaged records of the right sizes are taken, and play without fault.
    for (unsigned seed = 0; seed < 8; ++seed) {
        std::vector<uint8_t> bank = randomBytes(kBankChunkSize, seed);
        EXPECT_EQ(p.restore(kBankStateKey, bank), LV2_STATE_SUCCESS);
        EXPECT_TRUE(playsSafely(p)) << "bank " << seed;
        bank.resize(kBankStateChunkSize);
        writeBankTrailer(bank.data() + kBankChunkSize, {1000 + static_cast<int32_t>(seed), -5});
        EXPECT_EQ(p.restore(kBankStateKey, bank), LV2_STATE_SUCCESS);
        EXPECT_TRUE(playsSafely(p)) << "bank with a damaged trailer " << seed;
        EXPECT_EQ(p.restore(kProgramStateKey, randomBytes(kProgramChunkSize, seed + 100)), LV2_STATE_SUCCESS);
        EXPECT_TRUE(playsSafely(p)) << "program " << seed;
    }
}

TEST(Lv2PluginTest, BadPortValuesPlaySafely) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         1e30f,
                         -1e30f,
                         1e-40f};
    for (const float value : bad) {
        LoadedPlugin p;
        ASSERT_TRUE(p.loaded());
        for (float& c : p.controls) c = value;
        EXPECT_TRUE(playsSafely(p)) << value;
        // Every stored value went through the parameter path: the cutoff is
        // within its range, whatever came in.
        const SynthProgram record = p.currentRecord();
        EXPECT_GE(record.cutoff, 0.0f) << value;
        EXPECT_LE(record.cutoff, 22050.0f) << value;
        EXPECT_TRUE(playsSafely(p)) << value << ", held";
    }
}

TEST(Lv2PluginTest, OddMidiAndBlockSizesPlaySafely) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    EXPECT_TRUE(p.run(0));
    p.midi(0, {0x90, 60, 100});
    EXPECT_TRUE(p.run(0));
    EXPECT_TRUE(p.run(1));
    p.midi(0, {});                        // empty
    p.midi(0, {0x90});                    // cut short
    p.midi(0, {0xC0, 7});                 // a two-byte message
    p.midi(0, {0xF0, 0x7E, 0x7F, 0xF7});  // system exclusive
    p.midi(0, {0x90, 0xFF, 0xFF});        // data bytes out of range
    p.midi(5000, {0x90, 64, 100});        // past the block's end
    p.midi(-3, {0x80, 64, 0});            // before it
    EXPECT_TRUE(p.run(64));
    for (int n = 0; n < 6000; ++n) p.midi(n % 64, {static_cast<uint8_t>(n % 2 ? 0x80 : 0x90), 60, 90});
    EXPECT_TRUE(p.run(64));
    p.clearEvents(p.urid(LV2_ATOM__beatTime));
    p.midi(12, {0x90, 50, 100});
    EXPECT_TRUE(p.run(kMaxBlock));
    for (uint32_t frames = 1; frames < 300; frames += 37) EXPECT_TRUE(p.run(frames)) << frames;
}

TEST(Lv2PluginTest, PortsAreTakenOnlyWhenTheyChange) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    ASSERT_TRUE(p.run(64));
    // Channel volume moves the volume; the port the host left alone does
    // not take it back.
    p.midi(0, {0xB0, 7, 20});
    ASSERT_TRUE(p.run(64));
    const float byController = p.currentRecord().volume;
    EXPECT_NE(byController, p.defaults[params::kVolume]);
    ASSERT_TRUE(p.run(64));
    EXPECT_EQ(p.currentRecord().volume, byController);
    // A port the host moves is taken.
    p.controls[params::kVolume] = 2.5f;
    ASSERT_TRUE(p.run(64));
    EXPECT_EQ(p.currentRecord().volume, 2.5f);

    // A restored state wins over ports already taken; a port moved since the
    // last run is taken after it, as a host sets the ports it saved beside
    // the state and then the state.
    std::vector<uint8_t> bank(factoryBankRecords(), factoryBankRecords() + kBankChunkSize);
    bank.resize(kBankStateChunkSize);
    writeBankTrailer(bank.data() + kBankChunkSize, {3, 0});
    ASSERT_EQ(p.restore(kBankStateKey, bank), LV2_STATE_SUCCESS);
    ASSERT_TRUE(p.run(64));
    SynthProgram factory3;
    std::memcpy(&factory3, factoryBankRecords() + 3 * kProgramChunkSize, sizeof factory3);
    EXPECT_TRUE(sameRecord(p.currentRecord(), factory3));
    p.controls[params::kPanning] = 0.25f;
    ASSERT_EQ(p.restore(kBankStateKey, bank), LV2_STATE_SUCCESS);
    ASSERT_TRUE(p.run(64));
    factory3.panning = 0.25f;
    EXPECT_TRUE(sameRecord(p.currentRecord(), factory3));
}

TEST(Lv2PluginTest, AStateSavedBeforeTheNextRunHoldsThePortsMovedSinceTheLast) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    ASSERT_TRUE(p.run(64));
    p.controls[params::kVolume] = 3.0f;
    p.controls[params::kChannel] = 7.0f;
    const std::vector<uint8_t> saved = p.save();
    BankTrailer trailer;
    ASSERT_TRUE(readBankTrailer(saved.data() + kBankChunkSize, trailer));
    EXPECT_EQ(trailer.midiChannel, 6);
    SynthProgram record;
    std::memcpy(&record, saved.data() + trailer.currentProgram * kProgramChunkSize, sizeof record);
    EXPECT_EQ(record.volume, 3.0f);
    // The run takes them as the state had them.
    ASSERT_TRUE(p.run(64));
    EXPECT_EQ(p.save(), saved);
}

// A host may save and restore while its audio thread runs the plug-in: the
// runs go on with finite samples and the state calls answer whole states.
TEST(Lv2PluginTest, StateCallsWhileRunsGoOn) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    std::vector<uint8_t> bank(factoryBankRecords(), factoryBankRecords() + kBankChunkSize);
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        for (int block = 0; !done.load() || block < 200; ++block) {
            if (block % 10 == 0) p.midi(0, {0x90, static_cast<uint8_t>(40 + block % 40), 100});
            if (block % 10 == 5) p.message(kUiHelloUri);
            if (!p.run(64)) finite = false;
        }
    });
    for (int n = 0; n < 100; ++n) {
        bank.resize(kBankChunkSize);
        EXPECT_EQ(p.restore(kBankStateKey, bank), LV2_STATE_SUCCESS);
        bank.resize(kBankStateChunkSize);
        writeBankTrailer(bank.data() + kBankChunkSize, {n % kNumPrograms, n % 16});
        EXPECT_EQ(p.restore(kBankStateKey, bank), LV2_STATE_SUCCESS);
        EXPECT_EQ(p.save().size(), static_cast<size_t>(kBankStateChunkSize));
    }
    done = true;
    audio.join();
    EXPECT_TRUE(finite.load());
}

// The text of a name field of the snapshot.
std::string nameAt(const LV2_Atom* names, int program) {
    return reinterpret_cast<const char*>(names + 1) + program * kNameFieldSize;
}

TEST(Lv2PluginTest, TheUiIsAnsweredOnTheNotifyOutput) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    ASSERT_TRUE(p.run(64));
    EXPECT_TRUE(p.notifications().empty()) << "nothing before a UI asks";

    auto snapshot = [&](const LV2_Atom** program, const LV2_Atom** record, const LV2_Atom** names) {
        const auto objects = p.notifications();
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0]->body.otype, p.urid(kSnapshotUri));
        *program = *record = *names = nullptr;
        lv2_atom_object_get(objects[0], p.urid(kProgramNumberUri), program, p.urid(kRecordUri), record,
                            p.urid(kNamesUri), names, 0);
        ASSERT_TRUE(*program && *record);
        EXPECT_EQ((*record)->size, static_cast<uint32_t>(kProgramChunkSize));
    };
    const LV2_Atom *program, *record, *names;
    p.message(kUiHelloUri);
    ASSERT_TRUE(p.run(64));
    snapshot(&program, &record, &names);
    ASSERT_TRUE(names);
    EXPECT_EQ(nameAt(names, 0), "OstrelSynth #1");
    EXPECT_EQ(nameAt(names, 127), "OstrelSynth #128");
    ASSERT_TRUE(p.run(64));
    EXPECT_TRUE(p.notifications().empty()) << "nothing while nothing changes";

    p.message(kLoadFactoryBankUri);
    ASSERT_TRUE(p.run(64));
    snapshot(&program, &record, &names);
    ASSERT_TRUE(names);
    SynthProgram factory5;
    std::memcpy(&factory5, factoryBankRecords() + 5 * kProgramChunkSize, sizeof factory5);
    EXPECT_EQ(nameAt(names, 5), std::string(factory5.name));

    p.message(kSelectProgramUri, kProgramNumberUri, 5);
    ASSERT_TRUE(p.run(64));
    snapshot(&program, &record, &names);
    EXPECT_EQ(reinterpret_cast<const LV2_Atom_Int*>(program)->body, 5);
    EXPECT_EQ(std::memcmp(record + 1, &factory5, sizeof factory5), 0);
    EXPECT_TRUE(sameRecord(p.currentRecord(), factory5));
    // A program number out of range is ignored.
    p.message(kSelectProgramUri, kProgramNumberUri, 500);
    ASSERT_TRUE(p.run(64));
    EXPECT_TRUE(sameRecord(p.currentRecord(), factory5));
}

// A sequence holding one object event whose atom claims objectSize bytes,
// of which the given ones follow its header, in a buffer of exactly the
// sequence's size, so that a read past the object is a read past the buffer.
std::vector<uint64_t> sequenceWithObject(LoadedPlugin& p, uint32_t objectSize, const std::vector<uint32_t>& words) {
    const uint32_t eventBytes = static_cast<uint32_t>(sizeof(LV2_Atom_Event)) + objectSize;
    std::vector<uint64_t> buffer((sizeof(LV2_Atom_Sequence) + eventBytes + 7) / 8);
    auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
    seq->atom = {eventBytes + static_cast<uint32_t>(sizeof(LV2_Atom_Sequence_Body)), p.urid(LV2_ATOM__Sequence)};
    auto* ev = reinterpret_cast<LV2_Atom_Event*>(seq + 1);
    ev->time.frames = 0;
    ev->body = {objectSize, p.urid(LV2_ATOM__Object)};
    const size_t given = std::min<size_t>(objectSize, words.size() * sizeof(uint32_t));
    if (given > 0) std::memcpy(ev + 1, words.data(), given);
    return buffer;
}

TEST(Lv2PluginTest, MessagesCutShortAreNotReadPastTheirEnd) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    const uint32_t select = p.urid(kSelectProgramUri), number = p.urid(kProgramNumberUri);
    const uint32_t intType = p.urid(LV2_ATOM__Int);
    const SynthProgram before = p.currentRecord();
    struct Case {
        const char* what;
        uint32_t objectSize;
        std::vector<uint32_t> words;  // id, kind, then the properties
    } cases[] = {
        {"no room for its kind", 0, {}},
        {"a kind and half an id", 6, {0, select}},
        {"a property's key without its value", 12, {0, select, number}},
        {"a value's header without its body", 24, {0, select, number, 0, 4, intType}},
        {"a value larger than the object", 28, {0, select, number, 0, 400, intType, 5}},
    };
    for (const Case& c : cases) {
        std::vector<uint64_t> events = sequenceWithObject(p, c.objectSize, c.words);
        p.connect(kEventsPort, events.data());
        EXPECT_TRUE(p.run(64)) << c.what;
        p.connect(kEventsPort, nullptr);
        EXPECT_TRUE(sameRecord(p.currentRecord(), before)) << c.what;
    }
    // The same message whole is taken.
    std::vector<uint64_t> events = sequenceWithObject(p, 28, {0, select, number, 0, 4, intType, 5});
    p.connect(kEventsPort, events.data());
    EXPECT_TRUE(p.run(64));
    p.connect(kEventsPort, nullptr);
    SynthProgram factory5;
    std::memcpy(&factory5, factoryBankRecords() + 5 * kProgramChunkSize, sizeof factory5);
    p.message(kLoadFactoryBankUri);
    ASSERT_TRUE(p.run(64));
    EXPECT_TRUE(sameRecord(p.currentRecord(), factory5));
}

}  // namespace
}  // namespace ostrel::lv2
