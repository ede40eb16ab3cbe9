// Threads that hosts really use at once: automation and the editor's readers
// on their own threads while the audio thread renders notes and controllers.
// Run under ThreadSanitizer in CI; here it also checks the output stays finite.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "tests/plugin/PluginFixture.h"

namespace ostrel::test {
namespace {

constexpr int kBlocks = 400;
constexpr int kBlockSize = 256;

// Two threads work the same instance while this one renders: one writes parameters and programs,
// the other reads names, labels, texts and values. All three meet only in the synth and in `done`,
// which ends both loops.
TEST(Concurrency, AutomationReadersAndRenderingRunTogether) {
    PluginFixture f;
    COstrelSynth& synth = *f.synth;
    std::atomic<bool> done{false};

    std::thread automation([&] {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        int round = 0;
        while (!done.load()) {
            for (int index = 1; index < 94; ++index) synth.setParameter(index, unit(random));
            // Index 0 is put back to 0 each round instead of taking a random value: it is the
            // channel, and every event sent below is on the first one.
            synth.setParameter(0, 0.0f);
            // Program changes come every seventh round: 7, 14 and so on to 126, then 133 % 128 =
            // 5.
            if (++round % 7 == 0) synth.setProgram(round % 128);
        }
    });
    std::thread readers([&] {
        char text[64];
        double sink = 0.0;
        while (!done.load()) {
            for (int index = 0; index < 94; ++index) {
                synth.getParameterName(index, text);
                synth.getParameterLabel(index, text);
                synth.getParameterDisplay(index, text);
                sink += synth.getParameter(index);
            }
            synth.getProgramName(text);
        }
        // A NaN from getParameter would stick in the sum and fail this comparison. Zero passes,
        // since the thread may start so late that it never enters its loop.
        EXPECT_GE(sink, 0.0);
    });

    std::vector<float> left(kBlockSize), right(kBlockSize);
    float* outs[2] = {left.data(), right.data()};
    for (int block = 0; block < kBlocks; ++block) {
        // Notes run from 36 to 83 and start over every 48 blocks.
        const uint8_t note = (uint8_t)(36 + block % 48);
        // The last number of each event is its frame, in rising order and below kBlockSize. The
        // program change at 220 competes with the automation thread's setProgram.
        f.send({{0x90, note, 100, 0},
                {0xB0, 75, (uint8_t)(block % 128), 17},
                {0xB0, 1, 64, 40},
                {0x80, note, 0, 200},
                {0xC0, (uint8_t)(block % 5), 0, 220}});
        synth.processReplacing(nullptr, outs, kBlockSize);
        for (int i = 0; i < kBlockSize; ++i) ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]));
    }
    // The flag must be set before the joins, or they would wait forever. Both threads hold
    // references to locals of this test, so they have to end before it returns.
    done.store(true);
    automation.join();
    readers.join();
}

// A host saving its project during automation reads the bytes getChunk
// answered with plain loads, as any host does; they must be the instance's
// own copy, which no other thread writes.
TEST(Concurrency, SavingWhileAutomatingAndRendering) {
    PluginFixture f;
    COstrelSynth& synth = *f.synth;
    std::atomic<bool> done{false};
    std::atomic<int> saves{0};

    std::thread automation([&] {
        std::mt19937 random(3);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        int round = 0;
        while (!done.load()) {
            for (int index = 0; index < 94; ++index) synth.setParameter(index, unit(random));
            char name[] = "Automated";
            synth.setProgramName(name);
            if (++round % 5 == 0) synth.setProgram(round % 128);
        }
    });
    std::thread saver([&] {
        uint64_t sum = 0;
        std::vector<uint8_t> copy;
        while (!done.load()) {
            for (bool isPreset : {false, true}) {
                void* data = nullptr;
                const VstInt32 size = synth.getChunk(&data, isPreset);
                const auto* bytes = static_cast<const uint8_t*>(data);
                // Copied at once, before the next getChunk call asks for the other form.
                copy.assign(bytes, bytes + size);
                for (uint8_t b : copy) sum += b;
            }
            saves.fetch_add(1);
        }
        // Needs at least one finished save, which the render loop below waits for.
        EXPECT_GT(sum, 0u);
    });

    std::vector<float> left(kBlockSize), right(kBlockSize);
    float* outs[2] = {left.data(), right.data()};
    // At least 400 blocks, then on until three rounds of saves are done; the upper bound ends the
    // loop if the saver never gets that far.
    for (int block = 0; block < kBlocks || (saves.load() < 3 && block < 1000000); ++block) {
        f.send({{0x90, (uint8_t)(40 + block % 24), 100, 0},
                {0xB0, 1, (uint8_t)(block % 128), 30},
                {0x80, (uint8_t)(40 + block % 24), 0, 180}});
        synth.processReplacing(nullptr, outs, kBlockSize);
        for (int i = 0; i < kBlockSize; ++i) ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]));
    }
    done.store(true);
    automation.join();
    saver.join();
}

TEST(Concurrency, ChunkRestoresWhileRendering) {
    PluginFixture source;
    // With eight filter types, 0.5 selects 0.5 * 8 = 4, the type expected at the end.
    source.set(5, 0.5f);
    source.set(7, 0.4f);
    void* data = nullptr;
    const VstInt32 size = source.synth->getChunk(&data, false);
    // An own copy, so the restores don't depend on the source instance's memory.
    std::vector<uint8_t> bank(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);

    PluginFixture f;
    std::atomic<bool> done{false};
    std::atomic<int> restores{0};
    std::thread restorer([&] {
        while (!done.load()) {
            f.synth->setChunk(bank.data(), (VstInt32)bank.size(), false);
            // The start of the same bank, handed over as a single program, so whole-bank and
            // program restores alternate.
            f.synth->setChunk(bank.data(), 428, true);
            restores.fetch_add(1);
        }
    });
    std::vector<float> left(kBlockSize), right(kBlockSize);
    float* outs[2] = {left.data(), right.data()};
    // Render until the other thread has restored a few times (it may start late on a busy machine).
    for (int block = 0; block < kBlocks / 2 || (restores.load() < 3 && block < 1000000); ++block) {
        f.send({{0x90, 60, 100, 0}, {0x80, 60, 0, 100}});
        f.synth->processReplacing(nullptr, outs, kBlockSize);
        for (float s : left) ASSERT_TRUE(std::isfinite(s));
    }
    done.store(true);
    restorer.join();
    // The last restore may have come after the last rendered block, so the engine is synced before
    // its parameters are read, and only once the restorer has ended.
    f.synth->syncEngine();
    EXPECT_EQ(f.synth->engine().params.filterType, 4);
}

}  // namespace
}  // namespace ostrel::test
