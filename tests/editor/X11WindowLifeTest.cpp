// The editor's window over its life, in a real X server, through the built
// OstrelSynth.so as a host loads it: opening twice without a close leaves one
// window and no leak, any number of editors may be open at once, and neither
// a host window destroyed under the editor nor a parent id that is no window
// ends the process or takes the host's own X error handler away.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "editor/COstrelEditor.h"
#include "gui/CFrame.h"
#include "tests/editor/FakePlugin.h"
#include "tests/editor/X11TestHost.h"
#include "vst2/EffectEditor.h"

// Last: Xlib defines macros (None, Bool) that clash with gtest.
#include <X11/Xatom.h>

namespace ostrel::test {
namespace {

constexpr int kWidth = 820;
constexpr int kHeight = 664;
constexpr int kAttack = 34;                // the knob at (260, 150)
constexpr CPoint kAttackCentre{284, 174};  // where a wheel step reaches it

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// The host's own handler: counts what reaches it, and from which connection.
std::atomic<int> gHostErrors{0};
std::atomic<Display*> gLastErrorDisplay{nullptr};

int hostErrorHandler(Display* display, XErrorEvent*) {
    gHostErrors.fetch_add(1);
    gLastErrorDisplay.store(display);
    return 0;
}

// AddressSanitizer holds freed memory back for a while, so there the
// resident size grows without a leak; LeakSanitizer looks for leaks instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeMeansLeaks = false;
#else
constexpr bool kResidentSizeMeansLeaks = true;
#endif

long residentBytes() {
    long pages = 0, resident = 0;
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return -1;
    if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = -1;
    std::fclose(file);
    return resident * sysconf(_SC_PAGESIZE);
}

// Every X connection is a socket: a leaked one is a leaked descriptor.
int openDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int count = 0;
    while (readdir(dir)) ++count;
    closedir(dir);
    return count;
}

class X11WindowLifeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        library = dlopen(OSTREL_PLUGIN_SO, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        gHostErrors = 0;
        previousHandler = XSetErrorHandler(&hostErrorHandler);
    }
    void TearDown() override {
        for (AEffect* effect : effects) {
            dispatch(effect, effEditClose);
            dispatch(effect, effClose);
        }
        hosts.clear();
        if (library) {
            // Whatever the plug-in did, the host's handler is the one in place.
            EXPECT_EQ(XSetErrorHandler(previousHandler), &hostErrorHandler);
            dlclose(library);
        }
    }

    AEffect* newEffect() {
        AEffect* effect = entry(&quietHost);
        if (!effect) return nullptr;
        dispatch(effect, effOpen);
        effects.push_back(effect);
        return effect;
    }
    X11TestHost& newHost() {
        hosts.push_back(std::make_unique<X11TestHost>(kWidth, kHeight));
        return *hosts.back();
    }
    static VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    }
    static void pump(AEffect* effect, int rounds = 10) {
        for (int i = 0; i < rounds; ++i) {
            dispatch(effect, effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    using Entry = AEffect* (*)(audioMasterCallback);
    void* library = nullptr;
    Entry entry = nullptr;
    XErrorHandler previousHandler = nullptr;
    std::vector<AEffect*> effects;
    std::vector<std::unique_ptr<X11TestHost>> hosts;
};

// Each leaked cycle used to hold a frame, an X window and a connection,
// about 4.6 MB; the bound is below one of them.
TEST_F(X11WindowLifeTest, OpenOpenCloseAHundredTimesLeavesOneWindowAndFlatMemory) {
    constexpr int kWarmUp = 5;
    constexpr int kCycles = 100;
    constexpr long kToleranceBytes = 3L << 20;
    AEffect* effect = newEffect();
    ASSERT_NE(effect, nullptr);
    X11TestHost& host = newHost();
    ASSERT_TRUE(host.valid());
    auto cycle = [&](int i) {
        ASSERT_EQ(dispatch(effect, effEditOpen, host.parentHandle()), 1) << "cycle " << i;
        ASSERT_EQ(dispatch(effect, effEditOpen, host.parentHandle()), 1) << "cycle " << i;
        ASSERT_EQ(host.children().size(), 1u) << "cycle " << i;
        dispatch(effect, effEditIdle);
        dispatch(effect, effEditClose);
        ASSERT_EQ(host.children().size(), 0u) << "cycle " << i;
    };
    for (int i = 0; i < kWarmUp; ++i) cycle(i);
    long bytesBefore = residentBytes();
    int descriptorsBefore = openDescriptors();
    for (int i = 0; i < kCycles; ++i) {
        cycle(i);
        if (HasFatalFailure()) return;
    }
    long growth = residentBytes() - bytesBefore;
    RecordProperty("resident_growth_bytes", std::to_string(growth));
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
    if (kResidentSizeMeansLeaks) EXPECT_LT(growth, kToleranceBytes);
    EXPECT_EQ(gHostErrors.load(), 0);
}

// Hosts that forward events call the function in _XEventProc with our
// window's id: each of twenty editors must answer for its own window.
TEST_F(X11WindowLifeTest, TwentyEditorsOpenAtOnceEachAnswerTheirForwardedEvents) {
    constexpr int kEditors = 20;
    for (int i = 0; i < kEditors; ++i) {
        AEffect* effect = newEffect();
        ASSERT_NE(effect, nullptr);
        X11TestHost& host = newHost();
        ASSERT_TRUE(host.valid());
        ASSERT_EQ(dispatch(effect, effEditOpen, host.parentHandle()), 1) << "editor " << i;
    }
    for (int i = 0; i < kEditors; ++i) {
        pump(effects[i], 2);
        Display* display = hosts[i]->getDisplay();
        std::vector<Window> children = hosts[i]->children();
        ASSERT_EQ(children.size(), 1u) << "editor " << i;
        Atom atom = XInternAtom(display, "_XEventProc", False);
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        ASSERT_EQ(XGetWindowProperty(display, children[0], atom, 0, 2, False, AnyPropertyType, &type, &format, &items,
                                     &after, &data),
                  Success);
        ASSERT_EQ(items, sizeof(void*) / 4);
        const long* halves = reinterpret_cast<const long*>(data);
        uint64_t address = (uint64_t)(uint32_t)halves[0];
        if (items == 2) address |= (uint64_t)(uint32_t)halves[1] << 32;
        XFree(data);
        auto eventProc = reinterpret_cast<void (*)(XEvent*)>((uintptr_t)address);

        float before = effects[i]->getParameter(effects[i], kAttack);
        XEvent wheel = {};
        wheel.xbutton.type = ButtonPress;
        wheel.xbutton.display = display;
        wheel.xbutton.window = children[0];
        wheel.xbutton.x = kAttackCentre.h;
        wheel.xbutton.y = kAttackCentre.v;
        wheel.xbutton.button = Button4;
        eventProc(&wheel);
        EXPECT_NEAR(effects[i]->getParameter(effects[i], kAttack), before + 0.1f, 1e-6f) << "editor " << i;
    }
}

// Destroying the host's window takes ours with it; the editor closes at its
// next idle, or at the host's close if no idle comes between.
TEST_F(X11WindowLifeTest, ParentDestroyedBeforeTheCloseEndsNothing) {
    struct Case {
        const char* name;
        int idlesAfterDestroy;
    };
    const Case cases[] = {{"idle, then close", 5}, {"close at once", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AEffect* effect = newEffect();
        ASSERT_NE(effect, nullptr);
        X11TestHost& host = newHost();
        ASSERT_EQ(dispatch(effect, effEditOpen, host.parentHandle()), 1);
        pump(effect, 3);
        host.destroyParent();
        pump(effect, c.idlesAfterDestroy);
        // The host still moves parameters and draws nothing.
        effect->setParameter(effect, kAttack, 0.75f);
        pump(effect, c.idlesAfterDestroy);
        dispatch(effect, effEditClose);
        dispatch(effect, effEditClose);
        // And opens again somewhere else.
        X11TestHost& next = newHost();
        ASSERT_EQ(dispatch(effect, effEditOpen, next.parentHandle()), 1);
        pump(effect, 2);
        EXPECT_EQ(next.children().size(), 1u);
        EXPECT_EQ(gHostErrors.load(), 0);
        EXPECT_EQ(XSetErrorHandler(&hostErrorHandler), &hostErrorHandler);
    }
}

TEST_F(X11WindowLifeTest, OpenInAnIdThatIsNoWindowFailsAndLeavesNothing) {
    X11TestHost& host = newHost();
    ASSERT_TRUE(host.valid());
    Display* display = host.getDisplay();
    Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), 8, 8, 24);
    XSync(display, False);
    struct Case {
        const char* name;
        XID id;
    };
    const Case cases[] = {
        {"a pixmap", pixmap},
        {"an id no client was given", 0x1fffffff},
        {"a destroyed window", XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0)},
    };
    XDestroyWindow(display, cases[2].id);
    XSync(display, False);
    AEffect* effect = newEffect();
    ASSERT_NE(effect, nullptr);
    int descriptorsBefore = openDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dispatch(effect, effEditOpen, reinterpret_cast<void*>((uintptr_t)c.id)), 0);
        pump(effect, 2);
        dispatch(effect, effEditClose);
        EXPECT_EQ(openDescriptors(), descriptorsBefore);
        EXPECT_EQ(gHostErrors.load(), 0);
        EXPECT_EQ(XSetErrorHandler(&hostErrorHandler), &hostErrorHandler);
    }
    // A good parent afterwards still gets its editor.
    ASSERT_EQ(dispatch(effect, effEditOpen, host.parentHandle()), 1);
    EXPECT_EQ(host.children().size(), 1u);
    XFreePixmap(display, pixmap);
}

// While the editor's handler is in place, another thread's X errors on the
// host's own connection must still reach the host's handler, every one.
TEST_F(X11WindowLifeTest, ErrorsOfOtherConnectionsReachTheHostsHandlerMeanwhile) {
    Display* hostDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(hostDisplay, nullptr);
    AEffect* effect = newEffect();
    ASSERT_NE(effect, nullptr);
    X11TestHost& host = newHost();
    std::atomic<bool> done{false};
    int requests = 0;
    std::thread other([&] {
        while (!done.load()) {
            XMapWindow(hostDisplay, (Window)0x1fffffff);
            XSync(hostDisplay, False);
            ++requests;
        }
    });
    for (int i = 0; i < 20; ++i) {
        dispatch(effect, effEditOpen, reinterpret_cast<void*>((uintptr_t)0x1ffffffe));
        dispatch(effect, effEditOpen, host.parentHandle());
        pump(effect, 1);
        dispatch(effect, effEditClose);
    }
    done = true;
    other.join();
    EXPECT_GT(requests, 0);
    EXPECT_EQ(gHostErrors.load(), requests);
    EXPECT_EQ(gLastErrorDisplay.load(), hostDisplay);
    XCloseDisplay(hostDisplay);
}

// The same through the editor object itself: after the host's window goes,
// idle leaves the editor closed, without a frame.
TEST(X11EditorWindowGone, IdleClosesTheEditorOnceTheParentIsDestroyed) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    X11TestHost host(kWidth, kHeight);
    ASSERT_TRUE(host.valid());
    auto* plugin = new FakePlugin();
    auto* editor = ostrel::vst2::attachEditor(plugin);
    AEffect* effect = plugin->getAeffect();
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, host.parentHandle(), 0.0f), 1);
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    ASSERT_TRUE(editor->isOpen());
    host.destroyParent();
    for (int i = 0; i < 5 && editor->isOpen(); ++i) {
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(editor->getFrame(), nullptr);
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    delete plugin;
}

}  // namespace
}  // namespace ostrel::test
