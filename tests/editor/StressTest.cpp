// The cross-thread hand-over under load: one thread changes parameters the
// way the audio thread does (MIDI controllers, host automation) while the
// user-interface thread idles, draws, closes and reopens the editor. Run it
// under ThreadSanitizer (build with OSTREL_SANITIZE=thread); without it, the
// test still checks that no change is lost once the writers stop.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "editor/CLabel.h"
#include "editor/COstrelEditor.h"
#include "gui/CAnimKnob.h"
#include "gui/CFrame.h"
#include "gui/COnOffButton.h"
#include "params/ParamIndex.h"
#include "tests/editor/FakePlugin.h"
#include "vst2/COstrelSynth.h"
#include "vst2/EffectEditor.h"

namespace ostrel::test {
namespace {

void expectControlsShowThePlugin(COstrelEditor* editor, AudioEffect* plugin) {
    for (int i = 0; i < 94; ++i) {
        float v = plugin->getParameter(i);
        if (params::isSwitchParameter(i)) {
            ASSERT_NE(editor->getButton(i), nullptr);
            EXPECT_EQ(editor->getButton(i)->getValue(), v >= 0.5f ? 1.0f : 0.0f) << i;
            continue;
        }
        char text[128] = {};
        plugin->getParameterDisplay(i, text);
        text[7] = 0;
        EXPECT_STREQ(editor->getLabel(i)->getText(), text[0] ? text : "---") << i;
    }
}

// GUI-thread work: rounds of open, idle and draw, close.
void cycleEditor(COstrelEditor* editor, int rounds, std::atomic<bool>& done) {
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(editor->open(nullptr));
        for (int k = 0; k < 5; ++k) {
            editor->idle();
            if (k == 2) editor->getFrame()->drawAll();
        }
        editor->close();
        // Changes also arrive while the editor is closed.
        editor->idle();
    }
    done = true;
}

// A writer thread that changes parameters until told to stop, then one
// more round of changes while the editor stays open: those must all show.
class Writer {
public:
    template <class Change>
    void start(Change change) {
        thread = std::thread([this, change] {
            unsigned step = 0;
            while (!stop.load()) {
                change(step++);
                if (step == 1) started = true;
            }
            done = step;
        });
    }
    void finish() {
        stop = true;
        thread.join();
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> started{false};
    std::atomic<unsigned> done{0};

private:
    std::thread thread;
};

void randomChange(AudioEffect* plugin, unsigned step) {
    unsigned seed = step * 1664525u + 1013904223u;
    int index = (int)((seed >> 8) % 96);  // 94 and 95 must be ignored
    float value = (float)((seed >> 12) & 1023) / 1023.0f;
    plugin->setParameterAutomated(index, value);
}

TEST(EditorStress, FakePluginChangedFromAnotherThreadWhileTheEditorCycles) {
    FakePlugin plugin;
    auto* editor = ostrel::vst2::attachEditor(&plugin);
    std::atomic<bool> cycling{false};
    Writer writer;
    writer.start([&](unsigned step) { randomChange(&plugin, step); });
    cycleEditor(editor, 30, cycling);
    // The last changes arrive while the editor is open.
    ASSERT_TRUE(editor->open(nullptr));
    for (int k = 0; k < 5; ++k) editor->idle();
    writer.finish();
    EXPECT_GT(writer.done.load(), 100u);
    editor->idle();
    expectControlsShowThePlugin(editor, &plugin);
}

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Controllers 5, 7, 8, 65, 75, 76 and 80 to 83 on channel 1 move parameters
// from inside the render call, as a sequencer's controller track does.
class ControllerStream {
public:
    ControllerStream() {
        events = reinterpret_cast<VstEvents*>(storage);
        events->numEvents = kEvents;
        for (int i = 0; i < kEvents; ++i) {
            midi[i].type = kVstMidiType;
            midi[i].byteSize = sizeof(VstMidiEvent);
            midi[i].deltaFrames = i * 10;
            events->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        }
    }
    void renderBlock(COstrelSynth* synth, unsigned step) {
        static const uint8_t controllers[] = {5, 7, 8, 65, 75, 76, 80, 81, 82, 83};
        for (int i = 0; i < kEvents; ++i) setEvent(i, controllers[(step + i) % 10], (step * 7 + i * 31) % 128);
        render(synth);
    }
    void renderController(COstrelSynth* synth, int controller, int value) {
        for (int i = 0; i < kEvents; ++i) setEvent(i, controller, value);
        render(synth);
    }

private:
    void setEvent(int i, int controller, int value) {
        midi[i].midiData[0] = (char)0xB0;
        midi[i].midiData[1] = (char)controller;
        midi[i].midiData[2] = (char)value;
    }
    void render(COstrelSynth* synth) {
        float* outputs[2] = {left, right};
        synth->processEvents(events);
        synth->processReplacing(nullptr, outputs, 64);
    }

    static constexpr int kEvents = 3;
    alignas(VstEvents) char storage[sizeof(VstEvents) + kEvents * sizeof(VstEvent*)];
    VstEvents* events;
    VstMidiEvent midi[kEvents] = {};
    float left[64], right[64];
};

TEST(EditorStress, RealPluginMidiControllersWhileTheEditorCycles) {
    auto* synth = new COstrelSynth(&quietHost);
    auto* editor = ostrel::vst2::panelOf(synth);
    if (!editor) editor = ostrel::vst2::attachEditor(synth);
    synth->setSampleRate(44100.0f);
    synth->setBlockSize(64);
    synth->resume();
    ControllerStream stream;
    std::atomic<bool> cycling{false};
    Writer writer;
    writer.start([&](unsigned step) { stream.renderBlock(synth, step); });
    cycleEditor(editor, 20, cycling);
    ASSERT_TRUE(editor->open(nullptr));
    for (int k = 0; k < 5; ++k) editor->idle();
    writer.finish();
    editor->idle();
    expectControlsShowThePlugin(editor, synth);
    // And a controller's change made on the audio thread reaches its knob
    // while the editor stays open.
    Writer last;
    last.start([&](unsigned step) {
        if (step == 0) stream.renderController(synth, 7, 100);
    });
    while (!last.started.load()) std::this_thread::yield();
    last.finish();
    editor->idle();
    const int volume = 1;  // controller 7
    EXPECT_NEAR(editor->getKnob(volume)->getValue(), 100.0f / 127.0f, 1e-6f);
    EXPECT_NEAR(synth->getParameter(volume), 100.0f / 127.0f, 1e-5f);
    delete synth;
}

// MIDI Program Change on the audio thread and program switches and renames
// from a host thread, while the user-interface thread idles with the list of
// programs open: the strip and the list read what the plug-in holds.
TEST(EditorStress, ProgramsSwitchedAndRenamedWhileTheListIsOpen) {
    auto* synth = new COstrelSynth(&quietHost);
    auto* editor = ostrel::vst2::panelOf(synth);
    ASSERT_NE(editor, nullptr);
    synth->setSampleRate(44100.0f);
    synth->setBlockSize(64);
    synth->resume();
    ASSERT_TRUE(editor->open(nullptr));
    const CRect& name = editor->getProgramName()->getViewSize();
    editor->getFrame()->onMouseDown(CPoint{name.left + 4, name.top + 4}, kLButton);
    editor->getFrame()->onMouseUp(CPoint{name.left + 4, name.top + 4}, 0);
    ASSERT_TRUE(editor->getProgramList()->isVisible());
    VstMidiEvent midi{};
    midi.type = kVstMidiType;
    midi.byteSize = sizeof(VstMidiEvent);
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&midi);
    float left[64], right[64];
    float* outputs[2] = {left, right};
    Writer audio, host;
    audio.start([&](unsigned step) {
        midi.midiData[0] = (char)0xC0;
        midi.midiData[1] = (char)(step % 128);
        synth->processEvents(&events);
        synth->processReplacing(nullptr, outputs, 64);
    });
    host.start([&](unsigned step) {
        char text[32];
        std::snprintf(text, sizeof(text), "Renamed %u", step);
        synth->setProgram((VstInt32)((step * 37) % 128));
        synth->setProgramName(text);
        synth->setParameter(7, (float)(step % 100) / 100.0f);
    });
    while (!audio.started.load() || !host.started.load()) std::this_thread::yield();
    for (int k = 0; k < 200; ++k) editor->idle();
    audio.finish();
    host.finish();
    editor->idle();
    const auto& shown = editor->getShownPrograms();
    EXPECT_EQ(shown.current, synth->getProgram());
    for (int n = 0; n < 128; ++n) {
        char text[64] = {};
        synth->getProgramNameIndexed(0, n, text);
        EXPECT_STREQ(shown.names[n], text) << n;
    }
    expectControlsShowThePlugin(editor, synth);
    delete synth;
}

}  // namespace
}  // namespace ostrel::test
