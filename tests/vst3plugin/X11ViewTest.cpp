// The VST 3 editor as a Linux host shows it: the bundle's binary loaded, its
// view made by the controller, given a frame that lends a run loop of ours
// (poll on the descriptors registered, timers on a clock), attached to a real
// X11 window under Xvfb. Its picture must be the VST 2 build's editor's in
// the same window, a drag must reach the host as an edit, and the view must
// leave the loop as it found it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/editor/ScaleOverride.h"
#include "tests/editor/X11TestHost.h"
#include "tests/vst3plugin/BundleInstance.h"
#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Vst3Module.h"
#include "vst2/abi/aeffectx.h"
#include "vst3/abi/EditController.h"
#include "vst3/abi/LinuxRunLoop.h"
#include "vst3/abi/PlugView.h"

namespace ostrel::test {
namespace {

using namespace vst3;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 820;
constexpr int kHeight = 664;

// The host's frame, lending its run loop.
class LoopFrame final : public IPlugFrame, public Linux::IRunLoop {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (answerInterface<IPlugFrame>(iid, obj, this) || answerInterface<Linux::IRunLoop>(iid, obj, this))
            return kResultOk;
        return refuseInterface(obj);
    }
    uint32 PLUGIN_API addRef() override { return ++refs; }
    uint32 PLUGIN_API release() override { return --refs; }
    // As a host does: the view's new size taken and told back to it.
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override {
        if (!view || !newSize) return kInvalidArgument;
        resizes.push_back(*newSize);
        return view->onSize(newSize);
    }

    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override {
        handlers.push_back({handler, fd});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override {
        std::erase_if(handlers, [&](const Watched& w) { return w.handler == handler; });
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override {
        timers.push_back({handler, std::chrono::milliseconds(ms), Clock::now()});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override {
        std::erase_if(timers, [&](const Timer& t) { return t.handler == handler; });
        return kResultOk;
    }

    // The host's loop for a while: descriptors watched, timers called when due.
    void run(std::chrono::milliseconds duration) {
        const auto end = Clock::now() + duration;
        while (Clock::now() < end) {
            std::vector<pollfd> fds;
            for (const Watched& w : handlers) fds.push_back({w.fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 5) > 0)
                for (size_t n = 0; n < fds.size() && n < handlers.size(); ++n)
                    if (fds[n].revents & POLLIN) handlers[n].handler->onFDIsSet(fds[n].fd);
            for (size_t n = 0; n < timers.size(); ++n) {
                if (Clock::now() - timers[n].last < timers[n].interval) continue;
                timers[n].last = Clock::now();
                timers[n].handler->onTimer();
            }
        }
    }

    struct Watched {
        Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point last;
    };
    std::vector<Watched> handlers;
    std::vector<Timer> timers;
    std::vector<ViewRect> resizes;
    uint32 refs = 1;
};

class X11ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        createView();
        if (HasFatalFailure() || IsSkipped()) return;
        ViewRect rect{};
        ASSERT_EQ(view->getSize(&rect), kResultTrue);
        ASSERT_EQ(rect.getWidth(), kWidth);
        ASSERT_EQ(rect.getHeight(), kHeight);
        attach(kWidth, kHeight);
    }

    // A view of a fresh instance, its frame set, not yet attached.
    void createView() {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        std::string error;
        component = createInstrument(module, OSTREL_VST3_BUNDLE, error);
        ASSERT_TRUE(component) << error;
        ASSERT_EQ(component->initialize(&application), kResultOk);
        controller = queryAs<IEditController>(component.get());
        ASSERT_TRUE(controller);
        ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
        view = IPtr<IPlugView>::adopt(controller->createView(kEditorViewType));
        ASSERT_TRUE(view);
        ASSERT_EQ(view->setFrame(&frame), kResultOk);
        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
        EXPECT_EQ(view->canResize(), kResultFalse);
    }

    // Attached to a host window of width x height, and the loop run a while.
    void attach(int width, int height) {
        host = std::make_unique<X11TestHost>(width, height);
        ASSERT_TRUE(host->valid());
        ASSERT_EQ(view->attached(host->parentHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
        frame.run(std::chrono::milliseconds(200));
    }

    void TearDown() override {
        if (view) {
            view->removed();
            view->setFrame(nullptr);
        }
        view.reset();
        controller.reset();
        if (component) component->terminate();
        component.reset();
        host.reset();
    }

    vst3host::Vst3Module module;
    vst3host::HostApplication application{"tests"};
    vst3host::ComponentHandler handler;
    LoopFrame frame;
    IPtr<IComponent> component;
    IPtr<IEditController> controller;
    IPtr<IPlugView> view;
    std::unique_ptr<X11TestHost> host;
};

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// The VST 2 build's editor of a fresh instance, in a window of the same
// place and size.
CPixelBuffer vst2Screenshot(const std::string& png) {
    void* library = dlopen(OSTREL_VST2_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << dlerror();
    if (!library) return CPixelBuffer();
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry ? entry(&quietHost) : nullptr;
    CPixelBuffer shot;
    if (effect) {
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        X11TestHost other(kWidth, kHeight);
        effect->dispatcher(effect, effEditOpen, 0, 0, other.parentHandle(), 0.0f);
        for (int i = 0; i < 20; ++i) {
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        shot = other.screenshot(kWidth, kHeight, png);
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    dlclose(library);
    return shot;
}

std::string shotPath(const char* name) {
    const char* dir = std::getenv("OSTREL_SHOT_DIR");
    return dir ? std::string(dir) + "/" + name : "";
}

TEST_F(X11ViewTest, ThePictureIsTheVst2EditorsAndTheLoopIsLeftAsFound) {
    EXPECT_TRUE(frame.resizes.empty());
    EXPECT_EQ(frame.handlers.size(), 1u);
    EXPECT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(host->children().size(), 1u);
    const CPixelBuffer shot = host->screenshot(kWidth, kHeight, shotPath("vst3-view.png"));
    ASSERT_EQ(shot.getWidth(), kWidth);
    view->removed();
    EXPECT_TRUE(frame.handlers.empty());
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_TRUE(host->children().empty());
    host.reset();
    const CPixelBuffer reference = vst2Screenshot(shotPath("vst2-editor.png"));
    ASSERT_EQ(reference.getWidth(), kWidth);
    EXPECT_EQ(X11TestHost::countDifferences(shot, reference), 0);
}

// A host that attaches an attached view again gets it reopened in one
// window, and after the view is removed none is left behind in its parent.
TEST_F(X11ViewTest, ASecondAttachReopensInOneWindow) {
    EXPECT_EQ(view->attached(host->parentHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    frame.run(std::chrono::milliseconds(100));
    EXPECT_EQ(host->children().size(), 1u);
    EXPECT_EQ(frame.timers.size(), 1u);
    view->removed();
    EXPECT_TRUE(host->children().empty());
    EXPECT_TRUE(frame.timers.empty());
    // Removed, it attaches again as a fresh view does.
    ASSERT_EQ(view->attached(host->parentHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    frame.run(std::chrono::milliseconds(100));
    EXPECT_EQ(host->children().size(), 1u);
}

TEST_F(X11ViewTest, ADragIsAnEditTheHostRecords) {
    const ParamID attack = 34;  // the knob at (260, 150)
    const double start = controller->getParamNormalized(attack);
    std::string moves;
    for (int i = 0; i < 10; ++i) moves += " mousemove_relative -- 0 -10";
    ASSERT_TRUE(X11TestHost::xdotool("mousemove 284 174 mousedown 1" + moves + " mouseup 1"));
    frame.run(std::chrono::milliseconds(300));
    ASSERT_EQ(handler.edits.size(), 10u);
    for (size_t i = 0; i < handler.edits.size(); ++i) {
        EXPECT_EQ(handler.edits[i].id, attack);
        EXPECT_NEAR(handler.edits[i].value, start + (double)(10 * (i + 1)) / 200.0, 1e-6);
    }
    EXPECT_EQ(handler.openEdits, 0);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(attack), handler.edits.back().value);
}

TEST_F(X11ViewTest, TheHostsValuesMoveTheKnobs) {
    // The host's own value moves the knob: set, then shown at the next timer.
    ASSERT_EQ(controller->setParamNormalized(34, 0.9), kResultOk);
    frame.run(std::chrono::milliseconds(100));
    const CPixelBuffer moved = host->screenshot(kWidth, kHeight);
    ASSERT_EQ(controller->setParamNormalized(34, 0.0), kResultOk);
    frame.run(std::chrono::milliseconds(100));
    EXPECT_GT(X11TestHost::countDifferences(moved, host->screenshot(kWidth, kHeight)), 0);
}

#ifdef OSTREL_XRDB
// Replaces the X server's resources with `resources`, or removes them all for nullptr.
bool setServerResources(const char* resources) {
    return ostrel::test::X11TestHost::setServerResources(OSTREL_XRDB, resources);
}
#endif

// A desktop of twice the density: the server's Xft.dpi at 192 (or, without
// xrdb, the user's choice of 2), no choice of the user's in the way.
class X11ViewScale2Test : public X11ViewTest {
protected:
    void SetUp() override {
#ifdef OSTREL_XRDB
        ASSERT_TRUE(setServerResources("Xft.dpi: 192\n"));
#endif
        setUserScale(kDenseChoice);
        createView();
    }
    void TearDown() override {
        X11ViewTest::TearDown();
#ifdef OSTREL_XRDB
        EXPECT_TRUE(setServerResources(nullptr));
#endif
    }
    // The user's choice from now on (one override at a time: each puts 1
    // back when it goes).
    void setUserScale(const char* value) {
        user.reset();
        user = std::make_unique<ScaleOverride>(value);
    }
    std::unique_ptr<ScaleOverride> user;
#ifdef OSTREL_XRDB
    static constexpr const char* kDenseChoice = nullptr;  // the desktop decides
#else
    static constexpr const char* kDenseChoice = "2";
#endif
};

TEST_F(X11ViewScale2Test, TheSizeToldBeforeAttachingIsTheStoredPictureOfScaleTwo) {
    ViewRect rect{};
    ASSERT_EQ(view->getSize(&rect), kResultTrue);
    ASSERT_EQ(rect.getWidth(), 1640);
    ASSERT_EQ(rect.getHeight(), 1328);
    attach(rect.getWidth(), rect.getHeight());
    EXPECT_TRUE(frame.resizes.empty()) << "the size told was the size opened at";
    const CPixelBuffer shot = host->screenshot(1640, 1328, shotPath("vst3-view-scale2.png"));
    ASSERT_EQ(shot.getWidth(), 1640) << "screenshot failed";
    const CPixelBuffer reference = X11TestHost::readPicture(OSTREL_REFERENCE_DIR "/panel-scale2.png");
    ASSERT_EQ(reference.getWidth(), 1640) << "reference picture not read";
    EXPECT_EQ(X11TestHost::countDifferences(shot, reference), 0);
}

// The desktop changes between the host's question and the attach: the view
// opens at the new scale and asks the frame for that size, once; the
// question asked again gets the same answer.
TEST_F(X11ViewScale2Test, AnAttachAtAnotherSizeThanToldAsksTheFrameToResize) {
    ViewRect rect{};
    setUserScale("1");
    ASSERT_EQ(view->getSize(&rect), kResultTrue);
    ASSERT_EQ(rect.getWidth(), kWidth);
    view->removed();  // a host's detach before any attach changes nothing
    setUserScale(kDenseChoice);
    attach(kWidth, kHeight);
    ASSERT_EQ(frame.resizes.size(), 1u);
    EXPECT_EQ(frame.resizes[0].left, 0);
    EXPECT_EQ(frame.resizes[0].top, 0);
    EXPECT_EQ(frame.resizes[0].getWidth(), 1640);
    EXPECT_EQ(frame.resizes[0].getHeight(), 1328);
    ASSERT_EQ(view->getSize(&rect), kResultTrue);
    EXPECT_EQ(rect.getWidth(), 1640);
    EXPECT_EQ(rect.getHeight(), 1328);
}

}  // namespace
}  // namespace ostrel::test
