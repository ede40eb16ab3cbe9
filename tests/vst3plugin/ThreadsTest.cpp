// The processing thread and the user-interface thread at once, as a VST 3
// host runs them: blocks with notes and parameter changes on one thread;
// values set and read, texts asked for, states saved and restored, the
// program chosen on the other. Under ThreadSanitizer (the sanitizer step)
// any unsynchronised access between the two is an error; here the render
// must stay in bounds and every call return.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "tests/vst3plugin/BundleInstance.h"
#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Vst3Module.h"
#include "vst3/abi/AudioProcessor.h"
#include "vst3/abi/EditController.h"
#include "vst3/abi/MidiMapping.h"

namespace ostrel::test {
namespace {

using namespace vst3;

// This is both the block size announced to setupProcessing and the length of each output buffer,
// so it must cover numSamples. Event and parameter offsets are taken modulo it, which keeps them
// inside the block.
constexpr int kBlock = 128;
// At 44100 Hz this is 2,560,000 samples, about 58 seconds of sound, rendered as fast as the thread
// can go.
constexpr int kBlocks = 20000;
constexpr ParamID kProgram = 1000;

TEST(Vst3Threads, ProcessingBesideTheControllersCalls) {
    vst3host::Vst3Module module;
    std::string error;
    IPtr<IComponent> component = createInstrument(module, OSTREL_VST3_BUNDLE, error);
    ASSERT_TRUE(component) << error;
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    auto controller = queryAs<IEditController>(component.get());
    auto processor = queryAs<IAudioProcessor>(component.get());
    ASSERT_TRUE(controller && processor);
    vst3host::ComponentHandler handler;
    controller->setComponentHandler(&handler);
    ProcessSetup setup{kRealtime, kSample32, kBlock, 44100.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    component->setActive(1);
    processor->setProcessing(1);

    // The test's own shared values are atomic, so they add no data race to those the sanitizer
    // looks for in the plug-in.
    std::atomic<bool> done{false};
    std::atomic<float> peak{0.0f};
    std::thread audio([&] {
        std::vector<float> left(kBlock), right(kBlock);
        float* channels[2] = {left.data(), right.data()};
        AudioBusBuffers out{};
        out.numChannels = 2;
        out.channelBuffers32 = channels;
        vst3host::EventList events(8);
        vst3host::ParameterChanges changes(8, 8);
        vst3host::ParameterChanges reported(128, 8);
        auto mapping = queryAs<IMidiMapping>(component.get());
        for (int block = 0; block < kBlocks; ++block) {
            events.clear();
            changes.clear();
            reported.clear();
            Event e{};
            e.sampleOffset = block % kBlock;
            e.type = block % 2 ? Event::kNoteOffEvent : Event::kNoteOnEvent;
            e.noteOn = {0, (int16)(48 + block % 24), 0.0f, 0.7f, 0, -1};
            events.addEvent(e);
            ParamID id = kNoParamId;
            // A null mapping or an unassigned controller just leaves this change out of the block.
            if (mapping && mapping->getMidiControllerAssignment(0, 0, 1, id) == kResultTrue)
                changes.add(id, (block * 7) % kBlock, (block % 128) / 127.0);
            // Ids 7, 8 and 9 take turns while the value climbs from 0 to 1 over 50 blocks: block
            // 25 sends 25/49 to id 8.
            changes.add((ParamID)(7 + block % 3), (block * 13) % kBlock, (block % 50) / 49.0);
            // Every 500th block moves on through eight values: block 1500 sends 3/127, and block
            // 4000 is back at 0.
            if (block % 500 == 0) changes.add(kProgram, 3, (block / 500 % 8) / 127.0);
            ProcessData data{};
            data.symbolicSampleSize = kSample32;
            data.numSamples = kBlock;
            data.numOutputs = 1;
            data.outputs = &out;
            data.inputEvents = &events;
            data.inputParameterChanges = &changes;
            data.outputParameterChanges = &reported;
            processor->process(data);
            for (int i = 0; i < kBlock; ++i) {
                const float level = std::fabs(left[i]);
                // Written as a negated comparison so that NaN, for which every ordering is false,
                // is caught as well. The huge value stays in peak and fails the bound after the
                // join.
                if (!(level <= 8.0f)) peak.store(1e9f);
                // A separate load and store are enough because only this thread writes peak.
                if (level > peak.load()) peak.store(level);
            }
        }
        done.store(true);
    });

    int rounds = 0;
    while (!done.load()) {
        // Ids run from 0 to 93, so kProgram is set only through the audio thread's queue.
        const ParamID id = (ParamID)(rounds % 94);
        controller->setParamNormalized(id, (rounds % 10) / 9.0);
        String128 text{};
        controller->getParamStringByValue(id, 0.37, text);
        controller->getParamNormalized(id);
        if (rounds % 50 == 0) {
            vst3host::MemoryStream state;
            ASSERT_EQ(component->getState(&state), kResultOk);
            // The stream is read twice, by the component and then by the controller, and each read
            // has to start at the beginning.
            state.rewind();
            EXPECT_EQ(component->setState(&state), kResultOk);
            state.rewind();
            controller->setComponentState(&state);
        }
        ++rounds;
    }
    // Joining first means no process call can overlap the shutdown below, and the locals the
    // thread captured by reference outlive it.
    audio.join();
    processor->setProcessing(0);
    component->setActive(0);
    // The handler lives on this stack, so the controller must let go of it before the test
    // returns.
    controller->setComponentHandler(nullptr);
    component->terminate();
    // At least one round shows that the controller calls began while the audio thread was still
    // rendering.
    EXPECT_GT(rounds, 0);
    EXPECT_LE(peak.load(), 8.0f);
    EXPECT_GT(peak.load(), 0.0f);
}

}  // namespace
}  // namespace ostrel::test
