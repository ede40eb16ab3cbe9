// The editor in a real X11 window (run under Xvfb): the screenshot is the
// headless picture, and xdotool's gestures reach the host as the expected
// automation. Skipped without a display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "editor/COstrelEditor.h"
#include "editor/ValueReadout.h"
#include "gui/CAnimKnob.h"
#include "gui/CFrame.h"
#include "gui/COnOffButton.h"
#include "instrument/InitialBank.h"
#include "tests/editor/FakePlugin.h"
#include "tests/editor/ManualClock.h"
#include "tests/editor/ScaleOverride.h"
#include "tests/editor/X11TestHost.h"
#include "tests/editor/XSettingsBlock.h"
#include "vst2/EffectEditor.h"

// Last: Xlib defines macros (None, Bool) that clash with gtest.
#include <X11/Xutil.h>

namespace ostrel::test {
namespace {

// The result is never null, so shotPath can look at its first character without a check.
const char* shotDir() {
    const char* dir = std::getenv("OSTREL_SHOT_DIR");
    return dir ? dir : "";
}

// Runs the editor as a child of a real host window and drives it through the effect's dispatcher,
// as a host does. Tests send input with xdotool, call pump to let it arrive, then compare the log
// of host calls or the screen.
class X11EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed assertion here leaves the later members null. The test body does not
        // run then, but TearDown still does, and deleting a null plug-in is harmless.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        host = std::make_unique<X11TestHost>(820, 664);
        ASSERT_TRUE(host->valid());
        plugin = new FakePlugin();
        editor = ostrel::vst2::attachEditor(plugin);
        AEffect* effect = plugin->getAeffect();
        ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, host->parentHandle(), 0.0f), 1);
        // The window settles first and the log is cleared after that, so each test sees only the
        // edits its own gestures cause.
        pump();
        HostLog::clear();
    }
    void TearDown() override {
        // The plug-in goes first, while the parent window that holds the editor's child window
        // still exists.
        delete plugin;
        host.reset();
    }

    // The host's idle calls, for long enough that what xdotool sent has arrived.
    void pump(int rounds = 15) {
        AEffect* effect = plugin->getAeffect();
        // Events come through the X server from another process, so there is nothing to wait on
        // directly. The default 15 rounds allow at least 150 ms.
        for (int i = 0; i < rounds; ++i) {
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string shotPath(const char* name) {
        return shotDir()[0] ? std::string(shotDir()) + "/" + name + ".png" : std::string();
    }

    void expectScreenIsTheHeadlessPicture(const char* name) {
        // The width check stops a failed screenshot from being compared. The comparison itself
        // shows whether the window received all that was drawn, not whether the drawing is right:
        // both sides come from the same editor.
        CPixelBuffer shot = host->screenshot(820, 664, shotPath(name));
        ASSERT_EQ(shot.getWidth(), 820) << "screenshot failed";
        EXPECT_EQ(X11TestHost::countDifferences(shot, editor->getFrame()->getSurface()), 0) << name;
    }

    // xdotool takes screen coordinates but gets the editor's own here, so these tests need the
    // host's window at the top left corner of the screen.
    static std::string point(CPoint p) { return std::to_string(p.h) + " " + std::to_string(p.v); }
    CPoint knobCentre(int param) {
        CRect r = editor->getKnob(param)->getViewSize();
        // Half of the 48-pixel knob in each direction.
        return CPoint{r.left + 24, r.top + 24};
    }
    static std::string upSteps(int steps, int pixels) {
        std::string s;
        // Each step is a separate pointer move, so a test can expect one value per step. The two
        // dashes keep xdotool from reading the negative distance as an option.
        for (int i = 0; i < steps; ++i) s += " mousemove_relative -- 0 -" + std::to_string(pixels);
        return s;
    }

    std::unique_ptr<X11TestHost> host;
    // Deleted by hand in TearDown. The fixture never deletes the editor itself.
    FakePlugin* plugin = nullptr;
    COstrelEditor* editor = nullptr;
};

TEST_F(X11EditorTest, ScreenshotEqualsTheHeadlessPicture) { expectScreenIsTheHeadlessPicture("x11-open"); }

// Hosts that size their window from the hints, and hosts that forward
// events through _XEventProc, find what they look for on our window.
TEST_F(X11EditorTest, ChildWindowHasFixedSizeHintsAndAnEventProc) {
    // A second connection sees the window as another X client would: only what has reached the
    // server counts.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window child = (Window) reinterpret_cast<uintptr_t>(editor->getFrame()->getSystemWindow());
    ASSERT_NE(child, 0u);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(display, child, &root, &parent, &children, &count));
    // Xlib allocates the list of children, so the caller frees it; it is null when there are none.
    if (children) XFree(children);
    EXPECT_EQ(parent, (Window) reinterpret_cast<uintptr_t>(host->parentHandle()));
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, child, &attributes));
    EXPECT_EQ(attributes.width, 820);
    EXPECT_EQ(attributes.height, 664);
    // IsViewable needs the window and all its ancestors to be mapped, so this also covers the
    // host's side.
    EXPECT_EQ(attributes.map_state, IsViewable);
    XSizeHints hints;
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, child, &hints, &supplied));
    // Equal minimum and maximum sizes are how an X11 window says that it cannot be resized. The
    // flags are checked first because the size fields mean nothing without them.
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_TRUE(hints.flags & PMaxSize);
    EXPECT_EQ(hints.min_width, 820);
    EXPECT_EQ(hints.max_width, 820);
    EXPECT_EQ(hints.min_height, 664);
    EXPECT_EQ(hints.max_height, 664);
    Atom atom = XInternAtom(display, "_XEventProc", False);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so 2 is enough for a 64-bit address.
    ASSERT_EQ(
        XGetWindowProperty(display, child, atom, 0, 2, False, AnyPropertyType, &type, &format, &items, &after, &data),
        Success);
    // 32 bits per item: a 64-bit address in two, low half first.
    ASSERT_EQ(items, sizeof(void*) / 4);
    EXPECT_EQ(format, 32);
    // Xlib hands out 32-bit items as an array of long, even where long has 64 bits, so each half
    // of the address fills an element of its own.
    const long* halves = reinterpret_cast<const long*>(data);
    // The mask matters where long has 64 bits: a low half of 0x80001000 may arrive sign-extended
    // as 0xffffffff80001000, and its upper bits would then spoil the high half. The shift drops
    // any such bits from the high half.
    uint64_t address = (uint64_t)(halves[0] & 0xffffffff) | (items == 2 ? (uint64_t)halves[1] << 32 : 0);
    // The address is only callable because the editor lives in this same process. It is copied out
    // before the property data is freed.
    auto proc = reinterpret_cast<void (*)(XEvent*)>((uintptr_t)address);
    XFree(data);
    XCloseDisplay(display);
    // A forwarded button press lands like our own: a Ctrl-click resets a knob.
    HostLog::clear();
    CRect r = editor->getKnob(63)->getViewSize();
    XEvent press = {};
    press.xbutton.type = ButtonPress;
    // The procedure gets nothing but the event, so this field is what ties the press to the
    // editor's window.
    press.xbutton.window = child;
    press.xbutton.x = r.left + 24;
    press.xbutton.y = r.top + 24;
    press.xbutton.button = Button1;
    press.xbutton.state = ControlMask;
    // A direct call and not an event through the server, so the edits are expected in the log
    // without a pump.
    proc(&press);
    XEvent release = press;
    release.xbutton.type = ButtonRelease;
    proc(&release);
    std::vector<HostEvent> expected{
        {audioMasterBeginEdit, 63, 0.0f}, {audioMasterAutomate, 63, 0.5f}, {audioMasterEndEdit, 63, 0.0f}};
    EXPECT_EQ(HostLog::edits(), expected);
}

TEST_F(X11EditorTest, DragOneHundredPixelsUpAddsOneHalf) {
    const int param = 13;
    float start = editor->getKnob(param)->getValue();
    ASSERT_TRUE(X11TestHost::xdotool("mousemove " + point(knobCentre(param)) + " mousedown 1" + upSteps(10, 10) +
                                     " mouseup 1"));
    pump();
    std::vector<HostEvent> expected{{audioMasterBeginEdit, param, 0.0f}};
    // A plain drag covers the range in 200 pixels, so each 10-pixel step adds 0.05. Values are
    // measured from the start of the drag and not summed up: the third is start + 30 / 200, or
    // start + 0.15.
    for (int i = 1; i <= 10; ++i) expected.push_back({audioMasterAutomate, param, start + (float)(10 * i) / 200.0f});
    expected.push_back({audioMasterEndEdit, param, 0.0f});
    EXPECT_EQ(HostLog::edits(), expected);
    // This needs a parameter that starts at 0.5 or lower; a higher start would take the sum past
    // 1.
    EXPECT_EQ(plugin->getParameter(param), start + 0.5f);
    expectScreenIsTheHeadlessPicture("x11-after-drag");
}

TEST_F(X11EditorTest, ShiftDragIsFiveHundredPixelsForTheRange) {
    const int param = 34;
    float start = editor->getKnob(param)->getValue();
    // Shift goes down before the button and comes up after it, so the whole gesture is a fine one.
    ASSERT_TRUE(X11TestHost::xdotool("mousemove " + point(knobCentre(param)) + " keydown shift mousedown 1" +
                                     upSteps(10, 10) + " mouseup 1 keyup shift"));
    pump();
    std::vector<HostEvent> log = HostLog::edits();
    // One begin, ten values and one end make 12 entries, so index 10 is the last value. With
    // shift, 100 pixels of 500 add 0.2.
    ASSERT_EQ(log.size(), 12u);
    EXPECT_EQ(log.front(), (HostEvent{audioMasterBeginEdit, param, 0.0f}));
    EXPECT_EQ(log.back(), (HostEvent{audioMasterEndEdit, param, 0.0f}));
    EXPECT_NEAR(log[10].opt, start + 0.2f, 1e-6f);
}

TEST_F(X11EditorTest, CtrlClickSendsOneHalf) {
    const int param = 63;
    // The same reset as the forwarded press above, but this time the click and the Ctrl state come
    // from the X server.
    ASSERT_TRUE(X11TestHost::xdotool("mousemove " + point(knobCentre(param)) + " keydown ctrl click 1 keyup ctrl"));
    pump();
    std::vector<HostEvent> expected{
        {audioMasterBeginEdit, param, 0.0f}, {audioMasterAutomate, param, 0.5f}, {audioMasterEndEdit, param, 0.0f}};
    EXPECT_EQ(HostLog::edits(), expected);
}

TEST_F(X11EditorTest, ScrollingStepsByOneTenth) {
    const int param = 36;
    float start = editor->getKnob(param)->getValue();
    // X11 reports the wheel as buttons: 4 is one notch up and 5 one notch down. The second click
    // needs no move because the pointer stays on the knob.
    ASSERT_TRUE(X11TestHost::xdotool("mousemove " + point(knobCentre(param)) + " click 4"));
    pump();
    float up = start + 0.1f;
    ASSERT_TRUE(X11TestHost::xdotool("click 5"));
    pump();
    // Computed from up and not taken from start, because adding and subtracting 0.1 in float need
    // not return to the exact starting value. Each notch is an edit of its own.
    float down = up - 0.1f;
    std::vector<HostEvent> expected{{audioMasterBeginEdit, param, 0.0f}, {audioMasterAutomate, param, up},
                                    {audioMasterEndEdit, param, 0.0f},   {audioMasterBeginEdit, param, 0.0f},
                                    {audioMasterAutomate, param, down},  {audioMasterEndEdit, param, 0.0f}};
    EXPECT_EQ(HostLog::edits(), expected);
}

TEST_F(X11EditorTest, ClickingAButtonToggles) {
    const int param = 18;
    float before = editor->getButton(param)->getValue();
    CRect r = editor->getButton(param)->getViewSize();
    // The middle of a button 48 pixels wide and 18 high.
    ASSERT_TRUE(X11TestHost::xdotool("mousemove " + point(CPoint{r.left + 24, r.top + 9}) + " click 1"));
    pump();
    // The expectation follows the state found, so the test does not depend on the initial value of
    // this switch.
    float sent = before == 0.0f ? 1.0f : 0.0f;
    std::vector<HostEvent> expected{
        {audioMasterBeginEdit, param, 0.0f}, {audioMasterAutomate, param, sent}, {audioMasterEndEdit, param, 0.0f}};
    EXPECT_EQ(HostLog::edits(), expected);
    expectScreenIsTheHeadlessPicture("x11-after-click");
}

TEST_F(X11EditorTest, OpenCloseOpenShowsTheCompletePanelEachTime) {
    AEffect* effect = plugin->getAeffect();
    for (int round = 0; round < 2; ++round) {
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        // These idle calls reach a closed editor and must do no harm.
        pump(3);
        // The value is 0.25 in the first round and 0.75 in the second, so a panel that kept the
        // picture of the earlier round would fail.
        plugin->setParameter(7, 0.25f + 0.5f * (float)round);  // while closed
        ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, host->parentHandle(), 0.0f), 1);
        pump();
        expectScreenIsTheHeadlessPicture(round == 0 ? "x11-reopen-1" : "x11-reopen-2");
        EXPECT_EQ(editor->getKnob(7)->getValue(), 0.25f + 0.5f * (float)round);
    }
}

TEST_F(X11EditorTest, HostChangesReachTheWindowAtIdle) {
    // 37 and 94 share no factor, so the 94 parameters get 94 different values spread from 0 to 1:
    // 0, 37/93, 74/93, 17/93 and so on. Knobs and switches all change in one pass.
    for (int i = 0; i < 94; ++i) plugin->setParameter(i, (float)((i * 37) % 94) / 93.0f);
    pump(3);
    expectScreenIsTheHeadlessPicture("x11-all-changed");
}

// The readout's rest timed by a clock the test moves; the window's events
// are the X server's own.
class X11ReadoutTest : public X11EditorTest {
protected:
    void SetUp() override {
        X11EditorTest::SetUp();
        // A skip or failure in the base class only returns from its own SetUp. Without this check
        // the next line would use a null editor.
        if (IsSkipped() || HasFatalFailure()) return;
        editor->getFrame()->setTimeSource(&clock);
        // The panel without a readout, taken before any test here moves the pointer. Tests compare
        // with it to find leftovers.
        opened = host->screenshot(820, 664);
    }
    void restFor(uint32_t ms) {
        // The pointer's move must be handled before the clock jumps, or the rest would start
        // counting from the later time. The second pump lets idle notice that time has passed.
        pump(3);
        clock.advance(ms);
        pump(3);
    }
    CRect readoutRect() { return editor->getReadout()->getViewSize(); }

    ManualClock clock;
    CPixelBuffer opened{1, 1};
};

TEST_F(X11ReadoutTest, AppearsAfterTheRestAndLeavesNoTraceWhenThePointerLeaves) {
    const int param = 7;
    ASSERT_TRUE(X11TestHost::xdotool("mousemove " + point(knobCentre(param))));
    // One millisecond short and then the last one: together the two calls pin the exact moment
    // when the readout appears.
    restFor(editor::ValueReadout::kRestMilliseconds - 1);
    EXPECT_FALSE(editor->getReadout()->isVisible());
    restFor(1);
    ASSERT_TRUE(editor->getReadout()->isVisible());
    char text[32];
    FakePlugin::displayFor(param, plugin->getParameter(param), text);
    EXPECT_EQ(std::string(editor->getReadout()->getValue()), std::string("Cutoff = ") + text + " Hz");
    expectScreenIsTheHeadlessPicture("x11-readout");
    CPixelBuffer shown = host->screenshot(820, 664);
    // Proves that the readout really changed the screen. Without it, finding no difference after
    // the pointer leaves would prove nothing.
    EXPECT_GT(X11TestHost::countDifferences(shown, opened), 0);
    // Out of the window: a leave, not a move onto anything.
    ASSERT_TRUE(X11TestHost::xdotool("mousemove 1000 900"));
    pump();
    EXPECT_FALSE(editor->getReadout()->isVisible());
    CPixelBuffer after = host->screenshot(820, 664, shotPath("x11-readout-gone"));
    EXPECT_EQ(X11TestHost::countDifferences(after, opened), 0) << "the panel as it was before";
}

TEST_F(X11ReadoutTest, FollowsADragAndNeverCoversTheKnob) {
    const int param = 34;
    const CRect knob = editor->getKnob(param)->getViewSize();
    // There is no mouseup, so the button stays down after xdotool ends and the checks below run in
    // the middle of the drag. The release comes further down.
    ASSERT_TRUE(X11TestHost::xdotool("mousemove " + point(knobCentre(param)) + " mousedown 1" + upSteps(6, 10)));
    pump();
    ASSERT_TRUE(editor->getReadout()->isVisible()) << "shown during the drag without any rest";
    char text[32], expected[64];
    // Read after the drag, so the readout has to show the value as it is now and not the one at
    // the press.
    FakePlugin::displayFor(param, plugin->getParameter(param), text);
    std::snprintf(expected, sizeof(expected), "Env1 A = %s sec", text);
    EXPECT_STREQ(editor->getReadout()->getValue(), expected);
    EXPECT_TRUE(readoutRect().intersection(knob).isEmpty());
    expectScreenIsTheHeadlessPicture("x11-readout-drag");
    ASSERT_TRUE(X11TestHost::xdotool("mouseup 1 mousemove 1000 900"));
    pump();
    EXPECT_FALSE(editor->getReadout()->isVisible());
    expectScreenIsTheHeadlessPicture("x11-readout-drag-ended");
}

// At scale 2 the box is drawn with the font art of that scale and goes as
// cleanly; the window's pixels are twice the units.
TEST(X11ReadoutAtScaleTwo, AppearsAfterTheRestAndLeavesNoTrace) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    // Must exist before the editor is made and opened, so that the scale is already chosen when
    // the window is created.
    ScaleOverride two("2");
    X11TestHost host(1640, 1328);
    ASSERT_TRUE(host.valid());
    FakePlugin plugin;
    COstrelEditor* editor = ostrel::vst2::attachEditor(&plugin);
    AEffect* effect = plugin.getAeffect();
    auto pump = [effect](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    // Parks the pointer outside the 1640 x 1328 window before the editor opens. Left over the
    // panel by an earlier test, it could bring up a readout in the reference picture.
    ASSERT_TRUE(X11TestHost::xdotool("mousemove 1900 1400"));
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, host.parentHandle(), 0.0f), 1);
    ASSERT_EQ(editor->getFrame()->getScale(), 2);
    ManualClock clock;
    editor->getFrame()->setTimeSource(&clock);
    pump(15);
    const CPixelBuffer opened = host.screenshot(1640, 1328);
    ASSERT_EQ(opened.getWidth(), 1640) << "screenshot failed";
    const CRect knob = editor->getKnob(7)->getViewSize();
    // Views keep their positions in units while xdotool needs pixels, so the offset is doubled,
    // and so is the way to the knob's middle: 2 x 24 = 48.
    ASSERT_TRUE(X11TestHost::xdotool("mousemove " + std::to_string(2 * knob.left + 48) + " " +
                                     std::to_string(2 * knob.top + 48)));
    pump(3);
    clock.advance(editor::ValueReadout::kRestMilliseconds);
    pump(3);
    ASSERT_EQ(editor->getReadoutParameter(), 7);
    const char* dir = std::getenv("OSTREL_SHOT_DIR");
    CPixelBuffer shown = host.screenshot(1640, 1328, dir ? std::string(dir) + "/x11-readout-scale2.png" : "");
    EXPECT_EQ(X11TestHost::countDifferences(shown, editor->getFrame()->getSurface()), 0);
    EXPECT_GT(X11TestHost::countDifferences(shown, opened), 0);
    ASSERT_TRUE(X11TestHost::xdotool("mousemove 1900 1400"));
    pump(15);
    // The value -1 means that no parameter has a readout.
    EXPECT_EQ(editor->getReadoutParameter(), -1);
    EXPECT_EQ(X11TestHost::countDifferences(host.screenshot(1640, 1328), opened), 0);
    // Closed by hand because locals are destroyed in reverse order: the clock, whose address the
    // frame was given, would go before the plug-in.
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
}

// A desktop's settings manager, as far as the double-click time goes: it
// owns the screen's XSETTINGS selection and keeps the block on its window.
class SettingsManager {
public:
    // Uses a connection of its own, as a separate desktop program would. Without a display the
    // object does nothing, and the destructor checks for that too.
    explicit SettingsManager(int doubleClickMilliseconds) : display(XOpenDisplay(nullptr)) {
        if (!display) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        Atom settings = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
        std::vector<unsigned char> block = XSettingsBlock()
                                               .string("Net/ThemeName", "Test")
                                               .integer("Net/DoubleClickTime", doubleClickMilliseconds)
                                               .bytes();
        // The block is on the window before the selection is taken, so a client that finds the
        // owner also finds the settings.
        XChangeProperty(display, window, settings, settings, 8, PropModeReplace, block.data(), (int)block.size());
        // There is one such selection for each screen; screen 0 has _XSETTINGS_S0.
        std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(display));
        XSetSelectionOwner(display, XInternAtom(display, selection.c_str(), False), window, CurrentTime);
        // Waits until the server has handled all these requests. The editor reads them over
        // another connection and could otherwise look too early.
        XSync(display, False);
    }
    ~SettingsManager() {
        if (!display) return;
        XDestroyWindow(display, window);  // the selection goes with it
        XCloseDisplay(display);
    }

private:
    Display* display;
    Window window = 0;
};

TEST_F(X11EditorTest, TheDesktopsDoubleClickTimeDecides) {
    const int param = 36;
    AEffect* effect = plugin->getAeffect();
    const HostEvent begin{audioMasterBeginEdit, param, 0.0f}, end{audioMasterEndEdit, param, 0.0f};
    // The gap of 250 ms lies between the two limits tested: too slow for 150 ms, fast enough for
    // 400 ms. The same input therefore has to give two different results.
    const std::string twoClicks = "mousemove " + point(knobCentre(param)) + " click 1 sleep 0.25 click 1";
    {
        SettingsManager desktop(150);
        // The editor is closed and opened again while the manager is present, so the setting is
        // there to be read on opening.
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, host->parentHandle(), 0.0f), 1);
        pump();
        EXPECT_EQ(editor->getFrame()->getDoubleClickTime(), 150u);
        HostLog::clear();
        ASSERT_TRUE(X11TestHost::xdotool(twoClicks));
        pump();
        // A plain click on a knob opens and ends an edit without sending a value, so two separate
        // clicks leave four entries.
        EXPECT_EQ(HostLog::edits(), (std::vector<HostEvent>{begin, end, begin, end})) << "slower than 150 ms";
    }
    // Without a manager the common default, 400 ms, makes the same pair a double click.
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, host->parentHandle(), 0.0f), 1);
    pump();
    EXPECT_EQ(editor->getFrame()->getDoubleClickTime(), platformDoubleClickTime());
    HostLog::clear();
    // The wait at the start keeps the first click from pairing with the last click of the earlier
    // gesture.
    ASSERT_TRUE(X11TestHost::xdotool("sleep 0.5 " + twoClicks));
    pump();
    EXPECT_EQ(HostLog::edits().size(), 5u) << "a double click: the reset's value inside the second edit";
}

TEST_F(X11EditorTest, ADoubleClickSetsTheInitialValueAndASlowOneIsTwoClicks) {
    const int param = 36;
    const float initial = ostrel::initialParameterValue(param);
    const float moved = plugin->getParameter(param);
    // The test needs a value that differs from the initial one, otherwise the reset could not be
    // told from no change at all.
    ASSERT_NE(moved, initial);
    // Slower than any double-click time: two clicks, nothing changes.
    ASSERT_TRUE(X11TestHost::xdotool("mousemove " + point(knobCentre(param)) + " click 1 sleep 0.7 click 1"));
    pump();
    const HostEvent begin{audioMasterBeginEdit, param, 0.0f}, end{audioMasterEndEdit, param, 0.0f};
    EXPECT_EQ(HostLog::edits(), (std::vector<HostEvent>{begin, end, begin, end}));
    EXPECT_EQ(plugin->getParameter(param), moved);
    HostLog::clear();
    // The wait separates these clicks from the slow pair above; the two themselves are only 60 ms
    // apart.
    ASSERT_TRUE(X11TestHost::xdotool("sleep 0.7 click --repeat 2 --delay 60 1"));
    pump();
    // The first click still makes its own empty edit, because nothing shows yet that a second will
    // follow. The reset is sent inside the edit of the second click.
    EXPECT_EQ(HostLog::edits(),
              (std::vector<HostEvent>{begin, end, begin, {audioMasterAutomate, param, initial}, end}));
    EXPECT_EQ(plugin->getParameter(param), initial);
}

}  // namespace
}  // namespace ostrel::test
