// The built OstrelSynth.so at scale 2 in a real X11 window (run under Xvfb),
// as a host with a dense screen drives it: its factor sent through
// effVendorSpecific before it asks for the rectangle. The screenshot must be
// the stored reference picture, and a drag twice as long in pixels must give
// the automation of the scale-1 drag.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "tests/editor/FakePlugin.h"
#include "tests/editor/ScaleOverride.h"
#include "tests/editor/X11TestHost.h"
#include "vst2/abi/aeffectx.h"

namespace ostrel::test {
namespace {

// Guards gCalls, which recordingHost appends to and the tests clear and compare.
std::mutex gMutex;
std::vector<HostEvent> gCalls;

// Keeps just the three opcodes that make up an edit, in order of arrival, so a test can compare a
// whole gesture with one expected list.
VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    if (opcode == audioMasterVersion) return kVstVersion;
    if (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit) {
        std::lock_guard<std::mutex> lock(gMutex);
        gCalls.push_back(HostEvent{opcode, index, opt});
    }
    return 0;
}

// Twice the 820 by 664 panel of scale 1.
constexpr int kWidth = 1640;
constexpr int kHeight = 1328;

class X11ScaleTest : public ::testing::Test {
protected:
    // The factor has to arrive before the rectangle is asked for, since the size checks and the
    // parent window both count on the scaled size.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        library = dlopen(OSTREL_PLUGIN_SO, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        effect = entry(&recordingHost);
        ASSERT_NE(effect, nullptr);
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        // Four characters packed into one number, the first in the highest byte: 'P', 'r', 'e',
        // 'S' give 0x50726553. The factor itself travels in the float argument.
        const VstInt32 preS = 'P' << 24 | 'r' << 16 | 'e' << 8 | 'S';
        const VstIntPtr aeCs = 'A' << 24 | 'e' << 16 | 'C' << 8 | 's';
        ASSERT_EQ(effect->dispatcher(effect, effVendorSpecific, preS, aeCs, nullptr, 2.0f), 1);
        ERect* rect = nullptr;
        ASSERT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
        ASSERT_EQ(rect->right - rect->left, kWidth);
        ASSERT_EQ(rect->bottom - rect->top, kHeight);
        host = std::make_unique<X11TestHost>(kWidth, kHeight);
        ASSERT_TRUE(host->valid());
        ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, host->parentHandle(), 0.0f), 1);
        pump();
        std::lock_guard<std::mutex> lock(gMutex);
        // Calls made while the editor opened are dropped, so the list starts with the drag.
        gCalls.clear();
    }
    // The editor closes before its parent window goes, and the library is unloaded after the last
    // call into it.
    void TearDown() override {
        if (effect) {
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        }
        host.reset();
        if (library) dlclose(library);
    }
    void pump(int rounds = 15) {
        for (int i = 0; i < rounds; ++i) {
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // A member, so it is in place before SetUp loads the plug-in; as the first one declared, it is
    // destroyed after the others.
    ScaleOverride hostDecides{nullptr};
    void* library = nullptr;
    AEffect* effect = nullptr;
    std::unique_ptr<X11TestHost> host;
};

TEST_F(X11ScaleTest, ScreenshotIsTheStoredPictureOfScaleTwo) {
    const char* dir = std::getenv("OSTREL_SHOT_DIR");
    CPixelBuffer shot = host->screenshot(kWidth, kHeight, dir ? std::string(dir) + "/x11-scale2.png" : "");
    // Both widths are checked before the comparison, because two pictures that failed to load
    // would have equal sizes and could pass as identical.
    ASSERT_EQ(shot.getWidth(), kWidth) << "screenshot failed";
    CPixelBuffer reference = X11TestHost::readPicture(OSTREL_REFERENCE_DIR "/panel-scale2.png");
    ASSERT_EQ(reference.getWidth(), kWidth) << "reference picture not read";
    EXPECT_EQ(X11TestHost::countDifferences(shot, reference), 0);
}

TEST_F(X11ScaleTest, DragOfTwoHundredPixelsIsTheScaleOneDragOfOneHundred) {
    const int attack = 34;  // the knob at (260, 150) in panel units
    float start = effect->getParameter(effect, attack);
    std::string moves;
    // Negative y is upwards, and the "--" keeps xdotool from taking -20 for an option.
    for (int i = 0; i < 10; ++i) moves += " mousemove_relative -- 0 -20";
    // The scale-1 test presses at (284, 174), which is 24 units inside the knob at (260, 150);
    // doubled, that is (568, 348).
    ASSERT_TRUE(X11TestHost::xdotool("mousemove 568 348 mousedown 1" + moves + " mouseup 1"));
    pump();
    std::vector<HostEvent> expected{{audioMasterBeginEdit, attack, 0.0f}};
    // Twenty pixels at scale 2 are 10 panel units, so step 1 expects start + 0.05 and step 10
    // start + 0.5. Nothing is capped here, so the start value must leave that much room below 1.
    for (int i = 1; i <= 10; ++i) expected.push_back({audioMasterAutomate, attack, start + (float)(10 * i) / 200.0f});
    expected.push_back({audioMasterEndEdit, attack, 0.0f});
    std::lock_guard<std::mutex> lock(gMutex);
    EXPECT_EQ(gCalls, expected);
}

}  // namespace
}  // namespace ostrel::test
