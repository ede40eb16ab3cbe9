// The editor driven as a host with its own loop drives it, with no plug-in
// format in between: a link of the host's own, the window opened in a real
// X11 window (run under Xvfb), the connection's descriptor watched with
// poll() and a timer for idle. Skipped without a display.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/COstrelEditor.h"
#include "gui/CAnimKnob.h"
#include "gui/CFrame.h"
#include "instrument/EditorLink.h"
#include "params/ParamIndex.h"
#include "tests/editor/X11TestHost.h"

namespace ostrel::test {
namespace {

struct LinkCall {
    char kind;  // 'b'egin, 's'et, 'e'nd
    int index;
    float value;
    bool operator==(const LinkCall&) const = default;
};

// What an adapter gives the editor: values it holds, and the gestures it
// would send its host, here written down.
class RecordingLink : public EditorLink {
public:
    float parameterValue(int index) override { return index >= 0 && index < kSlots ? values[index] : 0.0f; }
    void parameterText(int index, char* text) override { std::snprintf(text, 9, "v=%.2f", parameterValue(index)); }
    bool hasPrograms() override { return false; }
    int currentProgram() override { return 0; }
    bool programName(int, char* text) override { return false; }
    void beginEdit(int index) override { calls.push_back({'b', index, 0.0f}); }
    void setParameter(int index, float value) override {
        calls.push_back({'s', index, value});
        if (index >= 0 && index < kSlots) values[index] = value;
    }
    void endEdit(int index) override { calls.push_back({'e', index, 0.0f}); }
    void selectProgram(int) override {}
    void loadFactoryBank() override {}

    static constexpr int kSlots = params::kNumParams;
    float values[kSlots] = {};
    std::vector<LinkCall> calls;
};

class X11RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        host = std::make_unique<X11TestHost>(820, 664);
        ASSERT_TRUE(host->valid());
        auto owned = std::make_unique<RecordingLink>();
        link = owned.get();
        for (int i = 0; i < RecordingLink::kSlots; ++i) link->values[i] = 0.25f;
        editor = std::make_unique<COstrelEditor>(std::move(owned));
        editor->setHostIdle([this] { ++hostIdles; });
    }

    // The host's loop: events when the connection has some, idle on a 10 ms timer.
    void runLoop(std::chrono::milliseconds duration) {
        auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            pollfd watched{editor->getConnectionFd(), POLLIN, 0};
            if (watched.fd < 0) return;
            if (poll(&watched, 1, 10) > 0) {
                ++wakeUps;
                editor->handleEvents();
            }
            editor->idle();
        }
    }

    std::unique_ptr<X11TestHost> host;
    RecordingLink* link = nullptr;
    std::unique_ptr<COstrelEditor> editor;
    int hostIdles = 0;
    int wakeUps = 0;
};

TEST_F(X11RunLoopTest, TheConnectionIsThereOnlyWhileAWindowIsOpen) {
    EXPECT_EQ(editor->getConnectionFd(), -1);
    ASSERT_TRUE(editor->open(nullptr));
    EXPECT_EQ(editor->getConnectionFd(), -1) << "headless";
    EXPECT_EQ(editor->getWindowHandle(), nullptr) << "headless";
    ASSERT_TRUE(editor->open(host->parentHandle()));
    std::vector<Window> children = host->children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(editor->getWindowHandle(), reinterpret_cast<void*>(children[0]));
    int fd = editor->getConnectionFd();
    EXPECT_GE(fd, 0);
    EXPECT_NE(fd, ConnectionNumber(host->getDisplay())) << "a connection of the editor's own";
    editor->close();
    EXPECT_EQ(editor->getConnectionFd(), -1);
    EXPECT_EQ(editor->getWindowHandle(), nullptr);
    EXPECT_EQ(editor->getSize().width, 820);
    EXPECT_EQ(editor->getSize().height, 664);
}

TEST_F(X11RunLoopTest, AHostLoopShowsThePanelAndCarriesADrag) {
    ASSERT_TRUE(editor->open(host->parentHandle()));
    // The first paint may already wait in Xlib's queue, read with the
    // answers to the window's creation: the timer's idle shows it.
    runLoop(std::chrono::milliseconds(150));
    CPixelBuffer shot = host->screenshot(820, 664);
    ASSERT_EQ(shot.getWidth(), 820) << "screenshot failed";
    EXPECT_EQ(X11TestHost::countDifferences(shot, editor->getFrame()->getSurface()), 0);

    const int param = 13;
    CRect r = editor->getKnob(param)->getViewSize();
    std::string moves;
    for (int i = 0; i < 10; ++i) moves += " mousemove_relative -- 0 -10";
    ASSERT_TRUE(X11TestHost::xdotool("mousemove " + std::to_string(r.left + 24) + " " + std::to_string(r.top + 24) +
                                     " mousedown 1" + moves + " mouseup 1"));
    wakeUps = 0;
    runLoop(std::chrono::milliseconds(300));
    EXPECT_GT(wakeUps, 0) << "the pointer's events come on the connection";
    std::vector<LinkCall> expected{{'b', param, 0.0f}};
    for (int i = 1; i <= 10; ++i) expected.push_back({'s', param, 0.25f + (float)(10 * i) / 200.0f});
    expected.push_back({'e', param, 0.0f});
    EXPECT_EQ(link->calls, expected);
    const char* dir = std::getenv("OSTREL_SHOT_DIR");
    shot = host->screenshot(820, 664, dir ? std::string(dir) + "/x11-run-loop-after-drag.png" : std::string());
    EXPECT_EQ(X11TestHost::countDifferences(shot, editor->getFrame()->getSurface()), 0);
    editor->close();
}

}  // namespace
}  // namespace ostrel::test
