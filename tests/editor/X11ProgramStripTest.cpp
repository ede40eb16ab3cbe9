// The program strip of the built OstrelSynth.so in a real X11 window, driven
// with xdotool as a user drives it: stepping, choosing from the list, loading
// the factory bank, closing the list with Escape. The host must hear
// audioMasterUpdateDisplay after each change made in the editor, and each
// screenshot must be the headless picture of the same state.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "editor/COstrelEditor.h"
#include "editor/EditorLayout.h"
#include "gui/CFrame.h"
#include "instrument/FactoryBank.h"
#include "tests/editor/X11TestHost.h"
#include "vst2/COstrelSynth.h"
#include "vst2/EffectEditor.h"

namespace ostrel::test {
namespace {

using namespace ostrel::editor;

// Shared by the fixture and countingHost, because the host callback is a plain function that
// carries no object of ours. SetUp sets it back to 0 once the editor is open.
std::atomic<int> gUpdateDisplays{0};

// The host given to the loaded plug-in: it answers the version and counts display updates, and
// every other opcode gets 0.
VstIntPtr VSTCALLBACK countingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return kVstVersion;
    if (opcode == audioMasterUpdateDisplay) ++gUpdateDisplays;
    return 0;
}

// The host of the headless plug-in. It counts nothing, so the program changes made while a
// comparison picture is drawn cannot disturb the numbers the test expects in gUpdateDisplays.
VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

CPoint centreOf(const CRect& r) { return CPoint{r.left + r.width() / 2, r.top + r.height() / 2}; }

// Panel coordinates serve as screen coordinates here: X11TestHost puts its window at (0, 0) of the
// root without a border, and the editor is at scale 1.
std::string at(const CRect& r) {
    CPoint c = centreOf(r);
    return std::to_string(c.h) + " " + std::to_string(c.v);
}

// The editor of a fresh plug-in, headless, after the same clicks.
CPixelBuffer headlessPicture(const std::function<void(COstrelSynth&, CFrame&)>& gestures) {
    // The same code linked into the test draws the picture to compare with. The picture is taken
    // before the delete because the frame is reached through the plug-in's editor.
    auto* synth = new COstrelSynth(&quietHost);
    auto* editor = ostrel::vst2::panelOf(synth);
    editor->open(nullptr);
    editor->idle();
    gestures(*synth, *editor->getFrame());
    editor->idle();
    CPixelBuffer picture = editor->getFrame()->getSurface();
    delete synth;
    return picture;
}

// The headless counterpart of click(): the press and release go straight to the frame's handlers,
// and one idle follows as it does after a real click.
void clickAt(CFrame& frame, const CRect& r) {
    frame.onMouseDown(centreOf(r), kLButton);
    frame.onMouseUp(centreOf(r), 0);
    frame.getEditor()->idle();
}

class X11ProgramStripTest : public ::testing::Test {
protected:
    // A skip or a failed assertion returns from here at once, yet TearDown still runs, so the
    // members stay null until their step has succeeded.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        library = dlopen(OSTREL_PLUGIN_SO, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        effect = entry(&countingHost);
        ASSERT_NE(effect, nullptr);
        dispatch(effOpen);
        host = std::make_unique<X11TestHost>(820, 664);
        ASSERT_TRUE(host->valid());
        ASSERT_EQ(dispatch(effEditOpen, 0, host->parentHandle()), 1);
        pump();
        // Updates sent while the editor opened are dropped, so the test counts only those its own
        // clicks cause.
        gUpdateDisplays = 0;
    }
    // The order matters: the editor closes while its parent window still exists, and the library
    // is unloaded last because the dispatcher's code lives in it.
    void TearDown() override {
        if (effect) {
            dispatch(effEditClose);
            dispatch(effClose);
        }
        host.reset();
        if (library) dlclose(library);
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, index, 0, ptr, 0.0f);
    }
    // Xdotool's events reach the editor through the X server, so one idle may come too early.
    // Fifteen rounds with 10 ms sleeps give them at least 150 ms.
    void pump(int rounds = 15) {
        for (int i = 0; i < rounds; ++i) {
            dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void click(const CRect& r) {
        ASSERT_TRUE(X11TestHost::xdotool("mousemove " + at(r) + " click 1"));
        pump();
    }
    int program() { return (int)dispatch(effGetProgram); }
    std::string programName(int n) {
        char text[64] = {};
        dispatch(effGetProgramNameIndexed, n, text);
        return text;
    }
    // The width check comes first so that a failed screenshot is reported as such. With
    // OSTREL_SHOT_DIR set, the picture is also kept there under the given name.
    void expectScreen(const CPixelBuffer& picture, const char* name) {
        const char* dir = std::getenv("OSTREL_SHOT_DIR");
        CPixelBuffer shot = host->screenshot(820, 664, dir ? std::string(dir) + "/" + name : "");
        ASSERT_EQ(shot.getWidth(), 820);
        EXPECT_EQ(X11TestHost::countDifferences(shot, picture), 0) << name;
    }

    void* library = nullptr;
    AEffect* effect = nullptr;
    std::unique_ptr<X11TestHost> host;
};

// One chain of steps, each starting from the state the last one left, so the expected update
// counts add up: 3, 4, 5 and still 5 after Escape.
TEST_F(X11ProgramStripTest, StepChooseLoadTheFactoryBankAndEscape) {
    click(kProgramNextRect);
    click(kProgramNextRect);
    click(kProgramPrevRect);
    // From program 0, two steps forward and one back end at 1, and the step back counts as an
    // update too.
    EXPECT_EQ(program(), 1);
    EXPECT_EQ(gUpdateDisplays.load(), 3);

    click(kProgramNameRect);
    // The headless plug-in goes straight to program 1 instead of stepping there; the picture must
    // depend on the state and not on the way to it.
    expectScreen(headlessPicture([](COstrelSynth& synth, CFrame& frame) {
                     synth.setProgram(1);
                     clickAt(frame, kProgramNameRect);
                 }),
                 "x11-program-list.png");
    // Two clicks since the last count, but one update: opening the list is no change, choosing
    // from it is.
    click(listEntryRect(39));
    EXPECT_EQ(program(), 39);
    EXPECT_EQ(gUpdateDisplays.load(), 4);

    click(kProgramNameRect);
    click(kListFactoryRect);
    EXPECT_EQ(gUpdateDisplays.load(), 5);
    EXPECT_EQ(program(), 39) << "a bank load keeps the program index";
    for (int n = 0; n < kNumPrograms; ++n) {
        // Each record starts with its name. The length is capped at 24 because a name that fills
        // its field need not end in a zero.
        const char* name = reinterpret_cast<const char*>(factoryBankRecords() + n * kProgramChunkSize);
        EXPECT_EQ(programName(n), std::string(name, strnlen(name, 24))) << n;
    }
    expectScreen(headlessPicture([](COstrelSynth& synth, CFrame& frame) {
                     synth.setProgram(39);
                     clickAt(frame, kProgramNameRect);
                     clickAt(frame, kListFactoryRect);
                 }),
                 "x11-factory-list.png");

    ASSERT_TRUE(X11TestHost::xdotool("key Escape"));
    pump();
    EXPECT_EQ(program(), 39);
    EXPECT_EQ(gUpdateDisplays.load(), 5);
    // The headless side closes the list with its close field instead of the key, so Escape must
    // leave the same picture as that click.
    expectScreen(headlessPicture([](COstrelSynth& synth, CFrame& frame) {
                     synth.setProgram(39);
                     clickAt(frame, kProgramNameRect);
                     clickAt(frame, kListFactoryRect);
                     clickAt(frame, kListCloseRect);
                 }),
                 "x11-factory-strip.png");
}

}  // namespace
}  // namespace ostrel::test
