// A restore brings back what was saved, exactly: the same bytes from the
// next getChunk, the same sound as the programs set up by hand, and nothing
// moved by a host that sets back the values it read. At the rates hosts use.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "instrument/BankChunk.h"
#include "params/ParamFields.h"
#include "params/ParamMapping.h"
#include "tests/programs/SynthHarness.h"
#include "tools/preset/PresetFile.h"

namespace programs_test {
namespace {

constexpr size_t kRecord = 428;
constexpr size_t kRecords = 128 * kRecord;
constexpr float kRates[] = {22050.0f, 44100.0f, 48000.0f, 96000.0f};

std::unique_ptr<COstrelSynth> synthAt(float rate) {
    auto s = makeSynth();
    s->setSampleRate(rate);
    s->resume();
    return s;
}

VstInt32 restore(COstrelSynth& s, std::vector<uint8_t> chunk, bool isPreset = false) {
    return s.setChunk(chunk.data(), (VstInt32)chunk.size(), isPreset);
}

std::vector<uint8_t> withTrailer(std::vector<uint8_t> records, int32_t program, int32_t channel) {
    records.resize(kRecords + ostrel::kBankTrailerSize);
    ostrel::writeBankTrailer(records.data() + kRecords, {program, channel});
    return records;
}

// A record holding, for every parameter, a random value anywhere within its
// stored range (the cutoff off this rate's grid as well as on it), and random
// bytes wherever no parameter lives.
std::vector<uint8_t> randomRecord(std::mt19937& random, float nyquist) {
    std::vector<uint8_t> bytes(kRecord);
    for (uint8_t& b : bytes) b = (uint8_t)random();
    ostrel::SynthProgram record;
    std::memcpy(&record, bytes.data(), kRecord);
    for (int index = 1; index < 94; ++index) {
        const ostrel::params::StoredRange range = ostrel::params::storedRange(index, nyquist);
        const ostrel::params::FieldPointer field = ostrel::params::fieldOf(record, index);
        const uint32_t pick = random() % 8;
        // The ends of each range as often as values between them.
        const double u = pick == 0 ? 0.0 : pick == 1 ? 1.0 : std::uniform_real_distribution<double>(0.0, 1.0)(random);
        if (field.asFloat) {
            float v = (float)(range.lowest + u * (range.highest - range.lowest));
            if (v > (float)range.highest) v = (float)range.highest;
            *field.asFloat = v == 0.0f ? 0.0f : v;
        } else if (field.asInt) {
            const int64_t span = (int64_t)range.highest - (int64_t)range.lowest;
            *field.asInt = (int32_t)((int64_t)range.lowest + (int64_t)(u * (double)span + 0.5));
        } else {
            *field.asFlag = (uint8_t)(u < 0.5 ? 0 : 1);
        }
    }
    std::memcpy(bytes.data(), &record, kRecord);
    return bytes;
}

std::vector<uint8_t> randomBank(std::mt19937& random, float nyquist) {
    std::vector<uint8_t> bank;
    bank.reserve(kRecords + ostrel::kBankTrailerSize);
    for (int n = 0; n < 128; ++n) {
        const std::vector<uint8_t> record = randomRecord(random, nyquist);
        bank.insert(bank.end(), record.begin(), record.end());
    }
    return withTrailer(bank, (int32_t)(random() % 128), (int32_t)(random() % 16));
}

// The next random bank: a new current program and channel, and new records
// for that program and a few others (only the current one takes the
// parameter path; the others are copied as they are).
void changeRandomBank(std::vector<uint8_t>& bank, std::mt19937& random, float nyquist) {
    const int32_t program = (int32_t)(random() % 128);
    for (int32_t n : {program, (int32_t)(random() % 128), (int32_t)(random() % 128)}) {
        const std::vector<uint8_t> record = randomRecord(random, nyquist);
        std::copy(record.begin(), record.end(), bank.begin() + (ptrdiff_t)(n * kRecord));
    }
    ostrel::writeBankTrailer(bank.data() + kRecords, {program, (int32_t)(random() % 16)});
}

std::vector<uint8_t> factoryRecords() {
    std::ifstream in(OSTREL_FACTORY_BANK, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto bank = ostrel::preset::readBankFile(file.data(), file.size());
    EXPECT_TRUE(bank.ok()) << bank.error;
    std::vector<uint8_t> records = bank.value.chunk;
    records.resize(kRecords);
    return records;
}

// The factory bank with each of its programs as the current one. Its cutoffs
// were set at 44100 Hz; at a rate whose Nyquist frequency lies below one of
// them, that cutoff is outside what the parameter can hold there and comes
// back as the top of the range, like any damaged value.
TEST(RestoreExact, FactoryBankOnEveryProgramComesBackByteForByte) {
    const std::vector<uint8_t> records = factoryRecords();
    for (float rate : kRates) {
        auto s = synthAt(rate);
        const float nyquist = s->engine().ctx.nyquist;
        for (int32_t program = 0; program < 128; ++program) {
            const std::vector<uint8_t> bank = withTrailer(records, program, program % 16);
            std::vector<uint8_t> expected = bank;
            const size_t cutoff = (size_t)program * kRecord + 80;
            if (floatAt(bank, cutoff) > nyquist) putFloat(expected, cutoff, nyquist);
            ASSERT_EQ(restore(*s, bank), (VstInt32)bank.size());
            ASSERT_EQ(bankChunk(*s), expected) << "program " << program << " at " << rate << " Hz";
        }
        // The plain form, as the file holds it: the records come back the same
        // (the current program stays the last one restored).
        std::vector<uint8_t> expected = records;
        const size_t cutoff = (size_t)s->getProgram() * kRecord + 80;
        if (floatAt(records, cutoff) > nyquist) putFloat(expected, cutoff, nyquist);
        ASSERT_EQ(restore(*s, records), (VstInt32)kRecords);
        EXPECT_EQ(bankRecords(*s), expected) << rate << " Hz";
    }
}

TEST(RestoreExact, RandomBanksOfInRangeValuesComeBackByteForByte) {
    for (float rate : kRates) {
        auto s = synthAt(rate);
        std::mt19937 random(1000 + (uint32_t)rate);
        const float nyquist = s->engine().ctx.nyquist;
        std::vector<uint8_t> bank = randomBank(random, nyquist);
        for (int round = 0; round < 1000; ++round) {
            changeRandomBank(bank, random, nyquist);
            ASSERT_EQ(restore(*s, bank), (VstInt32)bank.size());
            const std::vector<uint8_t> saved = bankChunk(*s);
            if (saved == bank) continue;
            size_t first = 0;
            while (saved[first] == bank[first]) ++first;
            FAIL() << "bank " << round << " at " << rate << " Hz: first difference in program " << first / kRecord
                   << " at byte " << first % kRecord << " (current program " << s->getProgram() << ")";
        }
    }
}

TEST(RestoreExact, EveryCutoffStepSurvivesAHundredRestores) {
    for (float rate : kRates) {
        auto s = synthAt(rate);
        for (int step = 0; step <= 1000; ++step) {
            s->setParameter(7, (float)step / 1000.0f);
            const std::vector<uint8_t> program = programChunk(*s);
            // As a host hands back what it saved: the chunk's own bytes.
            for (int k = 0; k < 100; ++k) {
                void* saved = nullptr;
                s->getChunk(&saved, true);
                s->setChunk(saved, (VstInt32)kRecord, true);
            }
            ASSERT_EQ(floatAt(programChunk(*s), 80), floatAt(program, 80))
                << "step " << step << " at " << rate << " Hz";
        }
    }
}

// Host values for every parameter of the programs in use, with the volumes
// and the sustain held up so that each one is heard.
std::vector<std::pair<int, float>> randomSettings(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<std::pair<int, float>> settings;
    for (int index = 1; index < 94; ++index) settings.push_back({index, unit(random)});
    for (auto [index, value] : {std::pair{1, 0.2f}, {17, 0.6f}, {24, 0.4f}, {37, 0.8f}, {34, 0.001f}, {11, 0.0f}})
        settings.push_back({index, value});
    return settings;
}

TEST(RestoreExact, RestoredBankSoundsLikeTheProgramsSetUpByHand) {
    int audible = 0, cases = 0;
    for (float rate : kRates) {
        // Holds this rate's tables while the instances of each round come and go.
        const auto keeper = synthAt(rate);
        std::mt19937 random(7 + (uint32_t)rate);
        for (int round = 0; round < 6; ++round) {
            auto byHand = synthAt(rate);
            const int program = (int)(random() % 128);
            const int other = (program + 1) % 128;
            // The current program last, so that it plays as its parameters set it.
            for (int p : {other, program}) {
                byHand->setProgram(p);
                for (auto [index, value] : randomSettings(random)) byHand->setParameter(index, value);
            }
            const std::vector<uint8_t> bank = bankChunk(*byHand);
            auto restored = synthAt(rate);
            ASSERT_EQ(restore(*restored, bank), (VstInt32)bank.size());
            EXPECT_EQ(restored->getProgram(), program);
            for (int p : {program, other}) {
                if (p == other) {
                    byHand->setProgram(p);
                    restored->setProgram(p);
                }
                const std::vector<float> a = playNote(*byHand, 48 + round * 5, 2500, 800);
                const std::vector<float> b = playNote(*restored, 48 + round * 5, 2500, 800);
                ASSERT_EQ(a, b) << "program " << p << " at " << rate << " Hz, round " << round;
                audible += peak(a) > 0.001f;
                ++cases;
            }
        }
    }
    EXPECT_GT(audible, cases * 3 / 4) << "too few of the random programs are heard to compare them";
}

// The state a host saves from one instance, restored into a fresh one, is
// the whole state; a host that then applies its own stored parameter values
// (what it read before saving) changes nothing.
TEST(RestoreExact, SecondInstanceTakesProgramChannelRecordsAndSound) {
    std::mt19937 random(55);
    auto source = synthAt(44100.0f);
    for (int p : {0, 5, 9}) {
        source->setProgram(p);
        for (auto [index, value] : randomSettings(random)) source->setParameter(index, value);
    }
    source->setParameter(10, 0.02f);  // glide 0.1 s, a value the read-back used to move
    source->setParameter(7, 0.013f);  // a cutoff step that reads back one step low
    source->setProgram(5);
    source->setParameter(0, 4.0f / 15.0f);
    std::vector<float> hostValues;
    for (int index = 0; index < 94; ++index) hostValues.push_back(source->getParameter(index));
    const std::vector<uint8_t> saved = bankChunk(*source);

    auto copy = synthAt(44100.0f);
    ASSERT_EQ(restore(*copy, saved), (VstInt32)saved.size());
    EXPECT_EQ(copy->getProgram(), 5);
    EXPECT_EQ(copy->getMidiChannel(), 4);
    EXPECT_EQ(bankChunk(*copy), saved);
    for (int index = 0; index < 94; ++index) copy->setParameter(index, hostValues[(size_t)index]);
    EXPECT_EQ(bankChunk(*copy), saved) << "the host's values moved the restored state";
    // Channel 4 is the one that plays.
    for (COstrelSynth* s : {source.get(), copy.get()}) {
        render(*s, 1024);
        sendMidi(*s, {{0x94, 60, 100, 0}});
    }
    const std::vector<float> a = render(*source, 3000);
    ASSERT_GT(peak(a), 0.001f);
    EXPECT_EQ(a, render(*copy, 3000));

    // The plain form loads the records and leaves program and channel alone.
    auto plain = synthAt(44100.0f);
    plain->setProgram(9);
    std::vector<uint8_t> records(saved.begin(), saved.begin() + kRecords);
    ASSERT_EQ(restore(*plain, records), (VstInt32)kRecords);
    EXPECT_EQ(plain->getProgram(), 9);
    EXPECT_EQ(plain->getMidiChannel(), 0);
    EXPECT_EQ(bankRecords(*plain), records);
}

}  // namespace
}  // namespace programs_test
