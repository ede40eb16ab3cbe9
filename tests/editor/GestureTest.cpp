// Gestures as the window layer hands them to the frame, and what the host
// hears: every change inside audioMasterBeginEdit / audioMasterEndEdit, with
// the control's exact value.
#include <gtest/gtest.h>

#include "editor/CLabel.h"
#include "gui/CAnimKnob.h"
#include "gui/COnOffButton.h"
#include "instrument/InitialBank.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/ManualClock.h"
#include "vst2/abi/aeffeditor.h"

namespace ostrel::test {
namespace {

// Events are compared field by field, so the opening and closing ones must carry exactly 0 as
// their value.
HostEvent begin(int index) { return HostEvent{audioMasterBeginEdit, index, 0.0f}; }
HostEvent automate(int index, float value) { return HostEvent{audioMasterAutomate, index, value}; }
HostEvent end(int index) { return HostEvent{audioMasterEndEdit, index, 0.0f}; }

// Feeds the frame raw mouse input and compares what the host log then holds. The fixture clears
// the log after opening the editor, so a test that has sent nothing starts from an empty one.
class GestureTest : public EditorFixture {
protected:
    CPoint knobCentre(int param) { return centreOf(editor->getKnob(param)->getViewSize()); }

    // Presses at from, moves in steps of (dx, dy), releases.
    void drag(CPoint from, int steps, int dx, int dy, long modifiers = 0) {
        // The left button stays in the flags for the press and every move but is gone at the
        // release, as it is with a real mouse.
        frame()->onMouseDown(from, kLButton | modifiers);
        CPoint at = from;
        for (int i = 0; i < steps; ++i) {
            at.h += dx;
            at.v += dy;
            frame()->onMouseMoved(at, kLButton | modifiers);
        }
        frame()->onMouseUp(at, modifiers);
    }

    // The edit bracket around the values reported for one parameter.
    void expectEdit(int param, const std::vector<float>& values) {
        // The comparison is exact in order, count and float bits, so callers must work out values
        // with the same arithmetic as the control. An empty list expects a bare begin and end.
        std::vector<HostEvent> expected{begin(param)};
        for (float v : values) expected.push_back(automate(param, v));
        expected.push_back(end(param));
        EXPECT_EQ(HostLog::edits(), expected);
    }
};

TEST_F(GestureTest, DraggingUpOneHundredPixelsAddsOneHalf) {
    const int param = 13;
    float start = editor->getKnob(param)->getValue();
    drag(knobCentre(param), 10, 0, -10);
    std::vector<float> reported;
    // Each value is the start plus the whole distance so far over 200, not the previous value plus
    // a step. Adding 0.05 ten times could round differently and fail the exact comparison.
    for (int i = 1; i <= 10; ++i) reported.push_back(start + (float)(10 * i) / 200.0f);
    expectEdit(param, reported);
    EXPECT_EQ(editor->getKnob(param)->getValue(), start + 0.5f);
    EXPECT_EQ(plugin->getParameter(param), start + 0.5f);
}

// Each row uses a different knob, so no drag starts from a value that an earlier row left behind.
// The change is the distance right plus the distance up, over 200 or over 500 with Shift: 50
// pixels left with Shift gives -50 / 500 = -0.1.
TEST_F(GestureTest, DragTable) {
    struct Case {
        int param;
        int steps, dx, dy;
        long modifiers;
        float change;
    } cases[] = {
        {13, 10, 0, -10, 0, 0.5f},                                   // up: 200 pixels for the range
        {14, 5, 10, 0, 0, 0.25f},                                    // right counts as up
        {15, 4, 0, 10, 0, -0.2f},                                    // down lowers
        {16, 10, 0, -10, kShift, 0.2f},                              // Shift: 500 pixels for the range
        {20, 5, -10, 0, kShift, -0.1f}, {21, 10, 10, -10, 0, 1.0f},  // right and up add up; held at 1
        {22, 20, 0, 20, 0, -1.0f},                                   // held at 0
    };
    for (const Case& c : cases) {
        HostLog::clear();
        float start = editor->getKnob(c.param)->getValue();
        drag(knobCentre(c.param), c.steps, c.dx, c.dy, c.modifiers);
        float expected = start + c.change;
        // The last row drags 400 pixels down, worth -2, but any change that passes the end is
        // enough here since the expectation is clamped as the knob is.
        expected = expected < 0.0f ? 0.0f : (expected > 1.0f ? 1.0f : expected);
        EXPECT_NEAR(editor->getKnob(c.param)->getValue(), expected, 1e-6f) << c.param;
        std::vector<HostEvent> log = HostLog::edits();
        // A begin, at least one value and an end. The number of values is left open, unlike in the
        // test above.
        ASSERT_GE(log.size(), 3u) << c.param;
        EXPECT_EQ(log.front(), begin(c.param));
        EXPECT_EQ(log.back(), end(c.param));
        // The host must be left with the value the knob shows, also when the drag ran past the end
        // of the range.
        EXPECT_EQ(log[log.size() - 2], automate(c.param, editor->getKnob(c.param)->getValue()));
        for (size_t i = 1; i + 1 < log.size(); ++i) EXPECT_EQ(log[i].opcode, audioMasterAutomate);
    }
}

TEST_F(GestureTest, ShiftPressedDuringADragKeepsTheValueContinuous) {
    const int param = 27;
    float start = editor->getKnob(param)->getValue();
    CPoint at = knobCentre(param);
    frame()->onMouseDown(at, kLButton);
    frame()->onMouseMoved(CPoint{at.h, at.v - 40}, kLButton);  // +0.2
    // The mouse stays where it is and only the modifier changes.
    frame()->onMouseMoved(CPoint{at.h, at.v - 40}, kLButton | kShift);
    EXPECT_NEAR(editor->getKnob(param)->getValue(), start + 0.2f, 1e-6f);
    // The 50 further pixels count at the fine scale and add 0.1 to the 0.2 kept.
    frame()->onMouseMoved(CPoint{at.h, at.v - 90}, kLButton | kShift);  // +50 / 500
    frame()->onMouseUp(CPoint{at.h, at.v - 90}, 0);
    EXPECT_NEAR(editor->getKnob(param)->getValue(), start + 0.3f, 1e-6f);
}

// The range spans 269 degrees clockwise from the lower left, where the value is 0. Straight up is
// 135 degrees along, so right is 135 + 90 and left is 135 - 90. The tolerance of 0.002 is about
// half a degree.
TEST_F(GestureTest, AltFollowsTheMousesAngle) {
    struct Case {
        int dx, dy;
        float value;
    } cases[] = {
        {0, -20, 135.0f / 269.0f},  // straight up
        {20, 0, 225.0f / 269.0f},   // right: 90 degrees clockwise
        {-20, 0, 45.0f / 269.0f},   // left
        {-14, 14, 0.0f},            // lower left: the start of the range
    };
    for (const Case& c : cases) {
        // One knob serves all cases, so the angle alone must decide the value, whatever the case
        // before left there.
        const int param = 57;
        CPoint centre = knobCentre(param);
        frame()->onMouseDown(centre, kLButton | kAlt);
        frame()->onMouseMoved(CPoint{centre.h + c.dx, centre.v + c.dy}, kLButton | kAlt);
        frame()->onMouseUp(CPoint{centre.h + c.dx, centre.v + c.dy}, 0);
        EXPECT_NEAR(editor->getKnob(param)->getValue(), c.value, 0.002f) << c.dx << "," << c.dy;
    }
}

TEST_F(GestureTest, CtrlClickSetsOneHalf) {
    const int param = 63;
    // A knob already at one half would report no value, and the expected edit below would fail for
    // the wrong reason.
    ASSERT_NE(editor->getKnob(param)->getValue(), 0.5f);
    frame()->onMouseDown(knobCentre(param), kLButton | kControl);
    frame()->onMouseUp(knobCentre(param), kControl);
    expectEdit(param, {0.5f});
    EXPECT_EQ(plugin->getParameter(param), 0.5f);
}

// Two presses and releases at at, pause milliseconds apart on the frame's clock.
class DoubleClickTest : public GestureTest {
protected:
    // The base class must run first, because it creates the frame that takes the clock. The frame
    // keeps using this object's clock, and TearDown deletes the plug-in with its editor before the
    // members go.
    void SetUp() override {
        GestureTest::SetUp();
        frame()->setTimeSource(&clock);
    }
    void click(CPoint at, long modifiers = 0) {
        frame()->onMouseDown(at, kLButton | modifiers);
        frame()->onMouseUp(at, modifiers);
    }
    // The clock stands still within a click, so pause is the exact time from the first press to
    // the second.
    void clickTwice(CPoint first, CPoint second, uint32_t pause, long modifiers = 0) {
        click(first, modifiers);
        clock.advance(pause);
        click(second, modifiers);
    }
    // The first click's drag that never moved, then the second click's edits.
    void expectClicks(int param, const std::vector<float>& secondValues) {
        // The first click cannot yet know of a second, so it opens and closes an edit of its own
        // without a value.
        std::vector<HostEvent> expected{begin(param), end(param), begin(param)};
        for (float v : secondValues) expected.push_back(automate(param, v));
        expected.push_back(end(param));
        EXPECT_EQ(HostLog::edits(), expected) << param;
    }

    ManualClock clock;
    // Asked of the platform, so the tests follow the machine's own setting instead of assuming a
    // number.
    const uint32_t interval = platformDoubleClickTime();
};

TEST_F(DoubleClickTest, ADoubleClickSetsTheInitialProgramsValueInOneEdit) {
    // A level, a cutoff at its top, a centred tuning, a list, a multiplier of 1,
    // and the MIDI channel, each moved away from its initial value first.
    for (int param : {1, 7, 13, 15, 64, 0}) {
        const float initial = ostrel::initialParameterValue(param);
        // The value chosen is at least 0.25 away from the initial one, so the reset is a real
        // change and has to be reported.
        plugin->setParameter(param, initial > 0.5f ? 0.25f : 0.75f);
        // Gives the editor its turn to take up the value sent by the host before the clicks start;
        // clearing the log afterwards leaves only what they cause.
        editor->idle();
        HostLog::clear();
        // Keeps the first press of this round from pairing with the last press of the round
        // before.
        clock.advance(interval + 1);
        CPoint at = knobCentre(param);
        // Both limits are met exactly, the full slop on each axis and the full interval, so both
        // are inclusive.
        clickTwice(at, CPoint{at.h + CDoubleClick::kSlop, at.v - CDoubleClick::kSlop}, interval);
        expectClicks(param, {initial});
        EXPECT_EQ(editor->getKnob(param)->getValue(), initial) << param;
        EXPECT_EQ(plugin->getParameter(param), initial) << param;
    }
}

// The first two cases go over one limit by the least possible, a millisecond or a pixel, while the
// other condition holds. Together with the test above they pin down where a double click ends.
TEST_F(DoubleClickTest, PressesTooSlowTooFarOrOnAnotherKnobAreSingleClicks) {
    struct Case {
        const char* what;
        int secondParam;
        int dx;
        uint32_t extraPause;
    } cases[] = {
        {"a slow second click", 36, 0, 1},
        {"a second click too far away", 36, CDoubleClick::kSlop + 1, 0},
        {"a second click on the next knob", 37, 0, 0},
    };
    for (const Case& c : cases) {
        plugin->setParameter(36, 0.75f);
        plugin->setParameter(37, 0.75f);
        editor->idle();
        HostLog::clear();
        clock.advance(interval + 1);
        CPoint first = knobCentre(36), second = knobCentre(c.secondParam);
        clickTwice(first, CPoint{second.h + c.dx, second.v}, interval + c.extraPause);
        // Neither edit holds a value, so the knobs must stay at 0.75, away from any reset.
        std::vector<HostEvent> expected{begin(36), end(36), begin(c.secondParam), end(c.secondParam)};
        EXPECT_EQ(HostLog::edits(), expected) << c.what;
        EXPECT_EQ(editor->getKnob(36)->getValue(), 0.75f) << c.what;
        EXPECT_EQ(editor->getKnob(37)->getValue(), 0.75f) << c.what;
    }
}

// The press that completes a double click must not serve as the first of another, or three quick
// clicks would reset twice.
TEST_F(DoubleClickTest, AThirdQuickClickStartsAPairOfItsOwn) {
    const int param = 36;
    plugin->setParameter(param, 0.75f);
    editor->idle();
    HostLog::clear();
    CPoint at = knobCentre(param);
    clickTwice(at, at, 10);
    expectClicks(param, {ostrel::initialParameterValue(param)});
    // Moves the knob away from its initial value again, so a wrong second reset would show both in
    // the log and on the knob.
    plugin->setParameter(param, 0.75f);
    editor->idle();
    HostLog::clear();
    clock.advance(10);
    click(at);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(HostLog::edits(), (std::vector<HostEvent>{begin(param), end(param)})) << "a single click";
    EXPECT_EQ(editor->getKnob(param)->getValue(), 0.75f);
}

TEST_F(DoubleClickTest, CtrlClicksStillSetOneHalfAndAltClicksStillFollowTheAngle) {
    const int param = 63;
    CPoint at = knobCentre(param);
    clickTwice(at, at, 10, kControl);
    // One edit for two clicks: a Ctrl click that changes nothing sends not even an empty begin and
    // end, unlike a plain click.
    expectEdit(param, {0.5f});  // the second finds one half already there
    HostLog::clear();
    clock.advance(interval + 1);
    CPoint up{at.h, at.v - 20};
    // There is no mouse move here, so the press alone must already apply the angle, 135 degrees
    // for a point straight above the centre.
    clickTwice(up, up, 10, kAlt);
    EXPECT_NEAR(editor->getKnob(param)->getValue(), 135.0f / 269.0f, 0.002f) << "no reset with Alt held";
}

TEST_F(DoubleClickTest, ButtonsToggleTwice) {
    const int param = 9;
    float before = editor->getButton(param)->getValue();
    CPoint at = centreOf(editor->getButton(param)->getViewSize());
    clickTwice(at, at, 10);
    EXPECT_EQ(editor->getButton(param)->getValue(), before);
    // Begin, value and end for each of the two clicks, so the second is an ordinary toggle and not
    // a reset.
    EXPECT_EQ(HostLog::edits().size(), 6u);
}

TEST_F(GestureTest, WheelStepsAreATenthOrAHundredthWithShift) {
    struct Case {
        float distance;
        long modifiers;
        float step;
    } cases[] = {{1.0f, 0, 0.1f}, {-1.0f, 0, -0.1f}, {1.0f, kShift, 0.01f}, {-2.0f, kShift, -0.02f}};
    for (const Case& c : cases) {
        HostLog::clear();
        const int param = 36;
        float start = editor->getKnob(param)->getValue();
        EXPECT_TRUE(frame()->onWheel(knobCentre(param), c.distance, c.modifiers));
        // Written with the operations in the control's order, since the log is compared exactly
        // and 0.1f * 0.1f is not the same float as 0.01f. The readable step in the table is
        // checked with a tolerance afterwards.
        float expected = c.modifiers & kShift ? start + 0.1f * c.distance * 0.1f : start + c.distance * 0.1f;
        expectEdit(param, {expected});
        EXPECT_NEAR(expected - start, c.step, 1e-6f);
    }
}

TEST_F(GestureTest, WheelAtTheEndOfTheRangeReportsNothing) {
    const int param = 36;
    plugin->setParameter(param, 1.0f);
    editor->idle();
    HostLog::clear();
    frame()->onWheel(knobCentre(param), 1.0f, 0);
    // Not even an empty begin and end: the knob is at 1 and the step is clamped away.
    EXPECT_TRUE(HostLog::edits().empty());
}

TEST_F(GestureTest, ArrowKeysMoveTheFocusedKnobAndSpaceGoesBackToTheHost) {
    const int param = 44;
    frame()->onMouseDown(knobCentre(param), kLButton);  // takes the focus
    frame()->onMouseUp(knobCentre(param), 0);
    // Drops the empty edit of the click that gave the knob its focus.
    HostLog::clear();
    float start = editor->getKnob(param)->getValue();
    AEffect* effect = plugin->getAeffect();
    struct Case {
        unsigned char key;
        float modifiers;
        VstIntPtr answer;
        float change;
    } cases[] = {
        {VKEY_UP, 0, 1, 0.1f},
        {VKEY_RIGHT, 0, 1, 0.1f},
        {VKEY_DOWN, 0, 1, -0.1f},
        {VKEY_LEFT, 0, 1, -0.1f},
        {VKEY_UP, MODIFIER_SHIFT, 1, 0.01f},
        {VKEY_SPACE, 0, 0, 0.0f},
        {VKEY_RETURN, 0, 0, 0.0f},
        {0, 0, 0, 0.0f},
    };
    // Carried from case to case with the knob's own arithmetic, because each key starts from where
    // the last one stopped.
    float expected = start;
    for (const Case& c : cases) {
        HostLog::clear();
        // The character travels as the index, the virtual key as the value and the modifiers as
        // the float. An answer of 1 means the editor used the key; 0 leaves it to the host, which
        // may want Space for its transport.
        EXPECT_EQ(
            effect->dispatcher(effect, effEditKeyDown, c.key == VKEY_SPACE ? ' ' : 0, c.key, nullptr, c.modifiers),
            c.answer)
            << (int)c.key;
        if (c.change != 0.0f) {
            expected = c.modifiers ? expected + 0.1f * 0.1f : expected + (c.change > 0 ? 0.1f : -0.1f);
            expectEdit(param, {expected});
        } else {
            EXPECT_TRUE(HostLog::edits().empty());
        }
    }
    EXPECT_EQ(effect->dispatcher(effect, effEditKeyUp, ' ', VKEY_SPACE, nullptr, 0.0f), 0);
}

// No control has been clicked in this fresh editor, so even an arrow key that a knob would use is
// declined.
TEST_F(GestureTest, KeysWithoutAFocusedKnobGoBackToTheHost) {
    AEffect* effect = plugin->getAeffect();
    EXPECT_EQ(effect->dispatcher(effect, effEditKeyDown, 0, VKEY_UP, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effEditKeyDown, ' ', VKEY_SPACE, nullptr, 0.0f), 0);
}

TEST_F(GestureTest, ButtonClicksToggleAndReportInsideAnEdit) {
    for (int param : {9, 18, 19, 25, 26, 32, 33, 52, 56}) {
        COnOffButton* button = editor->getButton(param);
        float before = button->getValue();
        HostLog::clear();
        CPoint at = centreOf(button->getViewSize());
        frame()->onMouseDown(at, kLButton);
        frame()->onMouseUp(at, 0);
        // A button has just the values 0 and 1, and the host must hear the one it changes to.
        float sent = before == 0.0f ? 1.0f : 0.0f;
        expectEdit(param, {sent});
        EXPECT_EQ(plugin->getParameter(param), sent);
        EXPECT_EQ(button->getValue(), sent);
        // Checked without an idle in between, so the button must have been redrawn during the
        // click itself.
        EXPECT_FALSE(button->isDirty()) << "drawn before the listener heard of it";
    }
}

TEST_F(GestureTest, AQuantisedParameterShowsItsStepsTextAtOnce) {
    const int param = FakePlugin::kQuantised;
    CPoint at = knobCentre(param);
    float start = editor->getKnob(param)->getValue();
    frame()->onMouseDown(at, kLButton);
    frame()->onMouseMoved(CPoint{at.h, at.v - 30}, kLButton);  // +0.15
    // The knob starts on step 1, at 1/7, and 30 pixels take it to about 0.293. The plug-in rounds
    // that to 2/7, so the label reads "step 2" while the knob keeps 0.293.
    float mouseValue = start + 30.0f / 200.0f;
    char text[16];
    FakePlugin::displayFor(param, FakePlugin::quantise(param, mouseValue), text);
    EXPECT_STREQ(editor->getLabel(param)->getText(), text) << "before any idle";
    // The button is still held, so this idle falls within the drag and must not pull the knob to
    // the plug-in's rounded value.
    editor->idle();
    EXPECT_EQ(editor->getKnob(param)->getValue(), mouseValue) << "the knob stays where the mouse left it";
    EXPECT_STREQ(editor->getLabel(param)->getText(), text);
    frame()->onMouseUp(CPoint{at.h, at.v - 30}, 0);
}

// The point (100, 80) has to stay free of controls in the layout. Ctrl on the label would set one
// half if it were passed on to a knob.
TEST_F(GestureTest, ModifierClicksOnLabelsAndEmptyPanelDoNothing) {
    frame()->onMouseDown(CPoint{100, 80}, kLButton);
    frame()->onMouseUp(CPoint{100, 80}, 0);
    CRect label = editor->getLabel(7)->getViewSize();
    frame()->onMouseDown(centreOf(label), kLButton | kControl);
    frame()->onMouseUp(centreOf(label), 0);
    EXPECT_TRUE(HostLog::edits().empty());
}

TEST_F(GestureTest, DoIdleStuffKeepsTheHostIdlingDuringALongDrag) {
    const int param = 13;
    CPoint at = knobCentre(param);
    frame()->onMouseDown(at, kLButton);
    // Real time is needed here, as the number of idle calls depends on how long the gesture lasts.
    auto startTime = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - startTime < std::chrono::milliseconds(80)) {
        // One pixel up and back again, so the drag stays busy for 80 milliseconds without the
        // value drifting to an end of the range.
        frame()->onMouseMoved(CPoint{at.h, at.v - 1}, kLButton);
        frame()->onMouseMoved(at, kLButton);
    }
    frame()->onMouseUp(at, 0);
    EXPECT_GE(HostLog::idleCount(), 2);
    EXPECT_LE(HostLog::idleCount(), 5) << "at the editor base's pace, not per move";
}

}  // namespace
}  // namespace ostrel::test
