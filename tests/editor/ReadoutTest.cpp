// The value readout, headless: the frame is fed the pointer as the window
// layer feeds it, and time comes from a clock the test moves.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/CLabel.h"
#include "editor/ValueReadout.h"
#include "gui/CAnimKnob.h"
#include "gui/COnOffButton.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/ManualClock.h"
#include "tests/editor/ScaleOverride.h"
#include "vst2/EffectEditor.h"

namespace ostrel::test {
namespace {

using editor::CValueReadout;
using editor::ValueReadout;

// Replaces the frame's time source, so resting takes no real time. Nothing shows by the clock
// alone: a test has to advance it and then let the editor idle.
class ReadoutTest : public EditorFixture {
protected:
    void SetUp() override {
        // The base has to open the editor first, since the frame exists only after that.
        EditorFixture::SetUp();
        frame()->setTimeSource(&clock);
    }
    const CValueReadout* box() { return editor->getReadout(); }
    bool shown() { return box()->isVisible(); }
    // A parameter has a knob or a button, and the getter for the other kind gives null.
    CView* controlOf(int param) {
        if (editor->getKnob(param)) return editor->getKnob(param);
        return editor->getButton(param);
    }
    CPoint centreOfControl(int param) { return centreOf(controlOf(param)->getViewSize()); }
    // The pointer comes to rest on the control, and idles run for ms.
    void rest(int param, uint32_t ms) {
        frame()->onMouseMoved(centreOfControl(param), 0);
        idleFor(ms);
    }
    void idleFor(uint32_t ms) {
        clock.advance(ms);
        editor->idle();
    }
    static bool meet(const CRect& a, const CRect& b) { return !a.intersection(b).isEmpty(); }
    // Counts pixels that differ, so a test can ask both whether something was drawn and whether
    // all of it has gone.
    long differencesFrom(const CPixelBuffer& picture) {
        long n = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x) n += surface().row(y)[x] != picture.row(y)[x];
        return n;
    }

    ManualClock clock;
};

TEST_F(ReadoutTest, ShowsOnlyOnceThePointerHasRestedHalfASecond) {
    const int param = 7;  // the Filter box's Cutoff knob
    // One millisecond short of the limit. The single millisecond added below completes it, which
    // works only if the small move in between has not started the time again.
    rest(param, ValueReadout::kRestMilliseconds - 1);
    EXPECT_FALSE(shown());
    // Moving within the same knob keeps the time it has rested.
    CPoint at = centreOfControl(param);
    frame()->onMouseMoved(CPoint{at.h + 3, at.v + 3}, 0);
    idleFor(1);
    ASSERT_TRUE(shown());
    EXPECT_EQ(editor->getReadoutParameter(), param);
    char value[32];
    // The expected text comes from the plug-in's display, so the test does not repeat how a value
    // is written.
    FakePlugin::displayFor(param, plugin->getParameter(param), value);
    EXPECT_STREQ(box()->getName(), "Filter Cutoff");
    EXPECT_EQ(std::string(box()->getValue()), std::string("Cutoff = ") + value + " Hz");
    EXPECT_TRUE(HostLog::edits().empty()) << "resting is no gesture";
}

TEST_F(ReadoutTest, MovingToAnotherControlStartsTheRestAgainAndLeavingHidesIt) {
    rest(7, ValueReadout::kRestMilliseconds);
    ASSERT_TRUE(shown());
    // The move hides the old box at once, and the new control has to earn the full time from zero.
    rest(8, ValueReadout::kRestMilliseconds - 1);
    EXPECT_FALSE(shown()) << "gone as the pointer left the cutoff, not yet back for the resonance";
    idleFor(1);
    EXPECT_EQ(editor->getReadoutParameter(), 8);
    // Leaving a control takes effect in the mouse call itself, with no idle in between.
    frame()->onMouseMoved(CPoint{253, 300}, 0);  // the bare panel between boxes
    EXPECT_FALSE(shown());
    rest(9, ValueReadout::kRestMilliseconds);
    EXPECT_STREQ(box()->getName(), "Glide State");
    frame()->onMouseLeft();
    EXPECT_FALSE(shown());
    idleFor(ValueReadout::kRestMilliseconds);
    EXPECT_FALSE(shown()) << "out of the window nothing rests";
}

// The label keeps seven of the eight characters while the readout takes the text uncut. It must
// therefore get its text from the plug-in and not from the label.
TEST_F(ReadoutTest, ShowsTheWholeValueTextTheLabelCuts) {
    const int param = FakePlugin::kLongText;
    plugin->setParameter(param, 0.95f);
    rest(param, ValueReadout::kRestMilliseconds);
    EXPECT_STREQ(editor->getLabel(param)->getText(), "1234567");
    EXPECT_STREQ(box()->getValue(), "Volume = 12345678");
    EXPECT_STREQ(box()->getName(), "Mixer Volume");
    // The box is wide enough for the longest of its lines.
    EXPECT_GT(box()->getViewSize().width(), frame()->getDrawContext()->getStringWidth("Volume = 12345678"));
    // An empty text shows as the labels show it.
    plugin->setParameter(FakePlugin::kEmptyText, 0.0f);
    rest(FakePlugin::kEmptyText, ValueReadout::kRestMilliseconds);
    EXPECT_STREQ(box()->getValue(), "Fine = --- Cents");
}

TEST_F(ReadoutTest, ADragShowsItAtOnceAndItFollowsTheValueWithoutCoveringTheKnob) {
    const int param = 34;
    CPoint at = centreOfControl(param);
    CRect knob = controlOf(param)->getViewSize();
    // The clock is not moved anywhere in this test, so a box that shows cannot come from resting.
    frame()->onMouseDown(at, kLButton);
    ASSERT_TRUE(shown()) << "no rest needed while dragging";
    for (int step = 1; step <= 6; ++step) {
        // The pointer ends 180 pixels to the right and 30 up, over other controls. The readout
        // must still belong to the knob that holds the drag.
        CPoint to{at.h + 30 * step, at.v - 5 * step};  // far off the knob, as drags go
        frame()->onMouseMoved(to, kLButton);
        editor->idle();
        char text[32], expected[64];
        FakePlugin::displayFor(param, plugin->getParameter(param), text);
        std::snprintf(expected, sizeof(expected), "Env1 A = %s sec", text);
        EXPECT_STREQ(box()->getValue(), expected) << step;
        EXPECT_EQ(editor->getReadoutParameter(), param) << "not the control under the pointer";
        // Checked at each step, because the box may change its width with the text.
        EXPECT_FALSE(meet(box()->getViewSize(), knob));
    }
    frame()->onMouseUp(CPoint{at.h + 180, at.v - 30}, 0);
    EXPECT_FALSE(shown()) << "released away from the knob";
    // A press and release on the spot keeps the box, as the pointer is still on the knob when the
    // drag ends.
    frame()->onMouseDown(at, kLButton);
    frame()->onMouseUp(at, 0);
    EXPECT_TRUE(shown()) << "released on the knob, where the pointer rests";
}

TEST_F(ReadoutTest, FollowsTheHostsChangesAndAWheelStepAwayFromThePointerShowsNoBox) {
    const int param = 36;
    rest(param, ValueReadout::kRestMilliseconds);
    // The change comes from outside while the box is already showing, so idle has to renew its
    // text and not only the knob.
    plugin->setParameter(param, 0.25f);
    editor->idle();
    char text[32], expected[64];
    FakePlugin::displayFor(param, 0.25f, text);
    std::snprintf(expected, sizeof(expected), "Env1 D = %s sec", text);
    EXPECT_STREQ(box()->getValue(), expected);
    // The arrow keys move the focused knob wherever the pointer is.
    frame()->onMouseDown(centreOfControl(param), kLButton);
    frame()->onMouseUp(centreOfControl(param), 0);
    frame()->onMouseMoved(CPoint{253, 300}, 0);
    CKeyCode up{0, kKeyUp, 0};
    ASSERT_TRUE(frame()->onKeyDown(up));
    EXPECT_FLOAT_EQ(plugin->getParameter(param), 0.35f);
    editor->idle();
    EXPECT_FALSE(shown());
}

// Controls at the panel's edges leave little room, so every parameter is tried. The box has to
// find a place that neither leaves the panel nor covers its own control.
TEST_F(ReadoutTest, EveryControlsBoxLiesInsideThePanelAndClearOfTheControl) {
    const CRect panel(0, 0, editor::kPanelWidth, editor::kPanelHeight);
    for (int param = 0; param < COstrelEditor::kNumParams; ++param) {
        rest(param, ValueReadout::kRestMilliseconds);
        ASSERT_TRUE(shown()) << param;
        const CRect& r = box()->getViewSize();
        EXPECT_EQ(r.intersection(panel), r) << param;
        EXPECT_FALSE(meet(r, controlOf(param)->getViewSize())) << param;
        EXPECT_GE(r.width(), frame()->getDrawContext()->getStringWidth(box()->getName())) << param;
        // Hides the box before the next parameter, so each pass has to bring it up anew.
        frame()->onMouseLeft();
    }
}

TEST_F(ReadoutTest, LeavesNoTraceOnThePanel) {
    editor->idle();
    // Taken after an idle, with nothing left to draw, and compared pixel by pixel after each box
    // has gone.
    const CPixelBuffer before = surface();
    for (int param : {2, 7, 9, 64, 92}) {
        rest(param, ValueReadout::kRestMilliseconds);
        ASSERT_TRUE(shown());
        // Proves that the box was really drawn. Without it, the check for no differences could
        // pass on a box that never appeared.
        EXPECT_GT(differencesFrom(before), 0) << param;
        frame()->onMouseLeft();
        // The panel under the hidden box is painted again only in idle.
        editor->idle();
        EXPECT_EQ(differencesFrom(before), 0) << param;
    }
}

TEST_F(ReadoutTest, ANeighbourUnderTheBoxKeepsThePointerAndItsClicks) {
    // The box over Sync 1 reaches over the pulse width knob beside it.
    rest(19, ValueReadout::kRestMilliseconds);
    // A copy, because the box moves once the pointer rests on the other control, while the overlap
    // is needed at its old place.
    const CRect r = box()->getViewSize();
    const CRect knob = controlOf(16)->getViewSize();
    const CRect shared = r.intersection(knob);
    // If the two no longer overlap, the point below means nothing, so the test stops here.
    ASSERT_FALSE(shared.isEmpty());
    CPoint under = centreOf(shared);
    frame()->onMouseMoved(under, 0);
    idleFor(ValueReadout::kRestMilliseconds);
    EXPECT_EQ(editor->getReadoutParameter(), 16);
    HostLog::clear();
    // A click with Control puts this knob at 0.5, which shows in the plug-in only if the box let
    // the click through.
    frame()->onMouseDown(under, kLButton | kControl);
    frame()->onMouseUp(under, kControl);
    EXPECT_EQ(plugin->getParameter(16), 0.5f) << "the click reached the knob";
}

TEST_F(ReadoutTest, TheProgramListHidesIt) {
    rest(7, ValueReadout::kRestMilliseconds);
    ASSERT_TRUE(shown());
    CPoint name = centreOf(editor->getProgramName()->getViewSize());
    frame()->onMouseMoved(name, 0);
    frame()->onMouseDown(name, kLButton);
    frame()->onMouseUp(name, 0);
    ASSERT_TRUE(editor->getProgramList()->isVisible());
    // The pointer is back at the place where the readout showed before, and the full time passes.
    // Only the open list keeps it away.
    frame()->onMouseMoved(centreOfControl(7), 0);
    idleFor(ValueReadout::kRestMilliseconds);
    EXPECT_FALSE(shown()) << "the list lies over the knob";
}

// At scale 2 the box has the same place in units, sized by the font drawn
// for that scale, and goes as cleanly.
TEST(ReadoutAtScaleTwo, FitsItsTextAndLeavesNoTrace) {
    // Set before the editor is opened, so that the frame is built at this scale, and kept for the
    // whole test.
    ScaleOverride two("2");
    FakePlugin plugin;
    COstrelEditor* editor = vst2::attachEditor(&plugin);
    ASSERT_TRUE(editor->open(nullptr));
    CFrame* frame = editor->getFrame();
    ASSERT_EQ(frame->getScale(), 2);
    ManualClock clock;
    frame->setTimeSource(&clock);
    plugin.setParameter(FakePlugin::kLongText, 0.95f);
    editor->idle();
    const CPixelBuffer before = frame->getSurface();
    for (int param : {FakePlugin::kLongText, 7, 9, 92}) {
        CView* control = editor->getKnob(param);
        if (!control) control = editor->getButton(param);
        const CRect& place = control->getViewSize();
        // Pointer positions are in units like the view rectangles, so they are not multiplied by
        // the scale.
        frame->onMouseMoved(CPoint{place.left + 10, place.top + 10}, 0);
        clock.advance(ValueReadout::kRestMilliseconds);
        editor->idle();
        const CValueReadout* box = editor->getReadout();
        ASSERT_TRUE(box->isVisible()) << param;
        const CRect& r = box->getViewSize();
        EXPECT_TRUE(r.intersection(place).isEmpty()) << param;
        EXPECT_EQ(r.intersection(frame->bounds()), r) << param;
        // The text's width in units, with the font drawn for scale 2.
        CDrawContext* context = frame->getDrawContext();
        // Widths depend on the font currently set in the context, so it has to be chosen before
        // measuring.
        context->setFont(kNormalFontSmaller);
        EXPECT_GT(r.width(), context->getStringWidth(box->getValue())) << param;
        EXPECT_GT(r.width(), context->getStringWidth(box->getName())) << param;
        frame->onMouseLeft();
        editor->idle();
        // The size comes from the picture itself, since at this scale the surface has more pixels
        // than the panel has units.
        EXPECT_EQ(
            std::memcmp(before.data(), frame->getSurface().data(), (size_t)before.getWidth() * before.getHeight() * 4),
            0)
            << param;
    }
    // Closed while the clock still exists. Locals are destroyed in reverse order, so the clock
    // goes before the plug-in.
    editor->close();
}

}  // namespace
}  // namespace ostrel::test
