// The built OstrelSynth.so as a host sees it: loaded with dlopen, created
// through VSTPluginMain, its editor opened with effEditOpen in our parent
// window and idled with effEditIdle. The screenshot must be the headless
// picture of a fresh plug-in, and a drag must reach the host callback; at
// scale 2 the same, against the stored picture of that scale.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "editor/COstrelEditor.h"
#include "gui/CFrame.h"
#include "tests/editor/FakePlugin.h"
#include "tests/editor/ScaleOverride.h"
#include "tests/editor/X11TestHost.h"
#include "vst2/COstrelSynth.h"
#include "vst2/EffectEditor.h"

namespace ostrel::test {
namespace {

std::mutex gMutex;
std::vector<HostEvent> gCalls;

VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    if (opcode == audioMasterVersion) return kVstVersion;
    if (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit) {
        std::lock_guard<std::mutex> lock(gMutex);
        gCalls.push_back(HostEvent{opcode, index, opt});
    }
    return 0;
}

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// What the editor of a freshly created plug-in draws, without any window.
CPixelBuffer headlessPicture() {
    auto* synth = new COstrelSynth(&quietHost);
    auto* editor = ostrel::vst2::panelOf(synth);
    if (!editor) editor = ostrel::vst2::attachEditor(synth);
    editor->open(nullptr);
    editor->idle();
    CPixelBuffer picture = editor->getFrame()->getSurface();
    delete synth;
    return picture;
}

// The plug-in loaded and its editor open in our window at the size its
// rectangle answers, after the host's scale factor if it sends one.
class X11PluginFixture : public ::testing::Test {
protected:
    void openPlugin(int width, int height, std::optional<float> hostFactor) {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        library = dlopen(OSTREL_PLUGIN_SO, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        effect = entry(&recordingHost);
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(effect->flags & effFlagsHasEditor);
        dispatch(effOpen);
        if (hostFactor) {
            const VstInt32 preS = 'P' << 24 | 'r' << 16 | 'e' << 8 | 'S';
            const VstIntPtr aeCs = 'A' << 24 | 'e' << 16 | 'C' << 8 | 's';
            ASSERT_EQ(effect->dispatcher(effect, effVendorSpecific, preS, aeCs, nullptr, *hostFactor), 1);
        }
        host = std::make_unique<X11TestHost>(width, height);
        ASSERT_TRUE(host->valid());
        ERect* rect = nullptr;
        ASSERT_EQ(dispatch(effEditGetRect, 0, &rect), 1);
        ASSERT_EQ(rect->right - rect->left, width);
        ASSERT_EQ(rect->bottom - rect->top, height);
        ASSERT_EQ(dispatch(effEditOpen, 0, host->parentHandle()), 1);
        pump();
        std::lock_guard<std::mutex> lock(gMutex);
        gCalls.clear();
    }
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
    void pump(int rounds = 15) {
        for (int i = 0; i < rounds; ++i) {
            dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // A drag of ten steps straight up from (x, y) on the Attack knob must be
    // one edit whose values rise by 10 units of 200 a step.
    void expectAttackDrag(int x, int y, int pixelsPerStep) {
        const int attack = 34;  // the knob at (260, 150) in panel units
        float start = effect->getParameter(effect, attack);
        std::string moves;
        for (int i = 0; i < 10; ++i) moves += " mousemove_relative -- 0 -" + std::to_string(pixelsPerStep);
        ASSERT_TRUE(X11TestHost::xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1" +
                                         moves + " mouseup 1"));
        pump();
        std::vector<HostEvent> expected{{audioMasterBeginEdit, attack, 0.0f}};
        for (int i = 1; i <= 10; ++i)
            expected.push_back({audioMasterAutomate, attack, start + (float)(10 * i) / 200.0f});
        expected.push_back({audioMasterEndEdit, attack, 0.0f});
        std::lock_guard<std::mutex> lock(gMutex);
        EXPECT_EQ(gCalls, expected);
    }

    void* library = nullptr;
    AEffect* effect = nullptr;
    std::unique_ptr<X11TestHost> host;
};

class X11PluginTest : public X11PluginFixture {
protected:
    void SetUp() override { openPlugin(820, 664, std::nullopt); }
};

TEST_F(X11PluginTest, ScreenshotEqualsTheHeadlessPictureOfAFreshPlugin) {
    const char* dir = std::getenv("OSTREL_SHOT_DIR");
    CPixelBuffer shot = host->screenshot(820, 664, dir ? std::string(dir) + "/x11-plugin.png" : "");
    ASSERT_EQ(shot.getWidth(), 820);
    EXPECT_EQ(X11TestHost::countDifferences(shot, headlessPicture()), 0);
}

TEST_F(X11PluginTest, DragOnTheAttackKnobIsAutomatedInsideAnEdit) { expectAttackDrag(284, 174, 10); }

TEST_F(X11PluginTest, SpaceGoesBackToTheHost) {
    EXPECT_EQ(effect->dispatcher(effect, effEditKeyDown, ' ', VKEY_SPACE, nullptr, 0.0f), 0);
}

// At scale 2, as a host on a dense screen asks for it with its factor: the
// screenshot is the stored reference picture, and a drag twice as long in
// pixels gives the automation of the scale-1 drag.
class X11PluginScale2Test : public X11PluginFixture {
protected:
    void SetUp() override { openPlugin(1640, 1328, 2.0f); }
    ScaleOverride hostDecides{nullptr};
};

TEST_F(X11PluginScale2Test, ScreenshotIsTheStoredPictureOfScaleTwo) {
    const char* dir = std::getenv("OSTREL_SHOT_DIR");
    CPixelBuffer shot = host->screenshot(1640, 1328, dir ? std::string(dir) + "/x11-scale2.png" : "");
    ASSERT_EQ(shot.getWidth(), 1640) << "screenshot failed";
    CPixelBuffer reference = X11TestHost::readPicture(OSTREL_REFERENCE_DIR "/panel-scale2.png");
    ASSERT_EQ(reference.getWidth(), 1640) << "reference picture not read";
    EXPECT_EQ(X11TestHost::countDifferences(shot, reference), 0);
}

TEST_F(X11PluginScale2Test, DragOfTwoHundredPixelsIsTheScaleOneDragOfOneHundred) { expectAttackDrag(568, 348, 20); }

}  // namespace
}  // namespace ostrel::test
