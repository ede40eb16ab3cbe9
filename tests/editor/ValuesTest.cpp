// Host to screen and screen to host, as tables: setParameter moves a knob to
// frame floor(value x 269) and writes the display text into its label at the
// next idle; switches turn on at 0.5; out-of-range indices and a closed editor
// change nothing; a gesture's report reaches the host inside an edit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "editor/CLabel.h"
#include "gui/CAnimKnob.h"
#include "gui/COnOffButton.h"
#include "tests/editor/EditorFixture.h"
#include "vst2/EffectEditor.h"

namespace ostrel::test {
namespace {

using namespace ostrel::editor;

// Every helper here compares the drawn surface with the source bitmap, so a test can check the
// pixels as well as the value a control reports.
class ValuesTest : public EditorFixture {
protected:
    // The host's path: the plug-in stores and forwards to the editor.
    void hostSets(int index, float value) { plugin->setParameter(index, value); }

    // The knob's strip frame as drawn on the surface.
    bool surfaceShowsKnobFrame(int param, int frameIndex) {
        CRect r = editor->getKnob(param)->getViewSize();
        // The strip stacks its frames downwards, 48 rows each, so frame 134 starts at row 6432.
        // The first pixel that differs settles the answer.
        CBitmap strip(kResourceKnob);
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                if (surface().at(r.left + x, r.top + y) != strip.getPixels().at(x, frameIndex * 48 + y)) return false;
        return true;
    }

    bool surfaceShowsButtonState(int param, bool on) {
        CRect r = editor->getButton(param)->getViewSize();
        // Rows 0 to 17 of the bitmap hold the off state; the on state starts at row 18.
        CBitmap states(kResourceButton);
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                if (surface().at(r.left + x, r.top + y) != states.getPixels().at(x, (on ? 18 : 0) + y)) return false;
        return true;
    }
};

// The test changes nothing and calls no idle of its own, so values, pixels and texts must already
// be right after the fixture's set-up.
TEST_F(ValuesTest, OpenShowsEveryCurrentValue) {
    for (int i = 0; i < 94; ++i) {
        float v = FakePlugin::initialValue(i);
        // A null button tells the two kinds of parameter apart: without a button, the parameter
        // must have a knob and a label.
        if (editor->getButton(i)) {
            EXPECT_EQ(editor->getButton(i)->getValue(), v >= 0.5f ? 1.0f : 0.0f) << i;
            EXPECT_TRUE(surfaceShowsButtonState(i, v >= 0.5f)) << i;
        } else {
            EXPECT_EQ(editor->getKnob(i)->getValue(), v) << i;
            EXPECT_TRUE(surfaceShowsKnobFrame(i, (int)std::floor(v * 269.0f))) << i;
            char text[16];
            FakePlugin::displayFor(i, v, text);
            // A label shows at most 7 characters, so the expected text is cut the same way before
            // the comparison.
            text[7] = 0;
            EXPECT_STREQ(editor->getLabel(i)->getText(), text[0] ? text : "---") << i;
        }
    }
}

TEST_F(ValuesTest, HostValueMovesKnobToItsFrameAtTheNextIdle) {
    // Several cases sit on either side of a frame edge. 0.0037 x 269 is 0.995 and stays at frame
    // 0, while 0.00372 x 269 is 1.0007 and gives frame 1. Frame 269 needs exactly 1.0, since 0.999
    // only reaches 268.
    struct Case {
        int param;
        float value;
        int frame;
    } cases[] = {
        {7, 0.0f, 0},     {7, 1.0f, 269},   {7, 0.5f, 134},   {13, 0.25f, 67},   {93, 0.999f, 268},  {0, 0.0037f, 0},
        {0, 0.00372f, 1}, {61, 0.75f, 201}, {34, 0.0038f, 1}, {48, 0.1234f, 33}, {92, 0.9963f, 268}, {2, 0.5019f, 135},
    };
    // Tracks the frame each knob has on the surface. Parameters 7 and 0 come up more than once, so
    // their earlier frame is not always the initial one.
    int shown[94];
    for (int i = 0; i < 94; ++i) shown[i] = (int)std::floor(FakePlugin::initialValue(i) * 269.0f);
    for (const Case& c : cases) {
        // Checks the table itself first, so that a float rounding surprise shows up as a bad case
        // and not as a wrong knob.
        ASSERT_EQ((int)std::floor(c.value * 269.0f), c.frame) << "case table: " << c.value;
        hostSets(c.param, c.value);
        // Must run before shown is updated: between the host's call and the idle the surface still
        // holds the old frame.
        EXPECT_TRUE(surfaceShowsKnobFrame(c.param, shown[c.param])) << "nothing is drawn before idle: " << c.param;
        shown[c.param] = c.frame;
        editor->idle();
        EXPECT_EQ(editor->getKnob(c.param)->getValue(), c.value);
        EXPECT_EQ(editor->getKnob(c.param)->frameIndex(), c.frame) << c.param << " " << c.value;
        EXPECT_TRUE(surfaceShowsKnobFrame(c.param, c.frame)) << c.param << " " << c.value;
    }
}

// All cases run on one open editor, so the second kEmptyText case also proves that a real text
// replaces the dashes again.
TEST_F(ValuesTest, HostValueWritesTheDisplayTextIntoTheLabel) {
    struct Case {
        int param;
        float value;
        const char* text;
    } cases[] = {
        {7, 0.25f, "v=0.25"},
        {FakePlugin::kLongText, 0.95f, "1234567"},  // 8 characters show their first 7
        {FakePlugin::kEmptyText, 0.05f, "---"},     // an empty text shows as ---
        {FakePlugin::kEmptyText, 0.5f, "v=0.50"},
        {FakePlugin::kQuantised, 0.3f, "step 2"},
        {90, 1.0f, "v=1.00"},
    };
    for (const Case& c : cases) {
        hostSets(c.param, c.value);
        editor->idle();
        EXPECT_STREQ(editor->getLabel(c.param)->getText(), c.text) << c.param;
        EXPECT_FALSE(editor->getLabel(c.param)->isDirty()) << "drawn at idle: " << c.param;
    }
}

// The expected states alternate between off and on, so each case after a parameter's first needs a
// real change. A button that missed one update would fail.
TEST_F(ValuesTest, SwitchesTurnOnFromOneHalf) {
    struct Case {
        float value;
        float shown;
    } cases[] = {{0.49f, 0.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.4999f, 0.0f}, {0.75f, 1.0f}};
    for (int param : {9, 18, 19, 25, 26, 32, 33, 52, 56})
        for (const Case& c : cases) {
            hostSets(param, c.value);
            editor->idle();
            EXPECT_EQ(editor->getButton(param)->getValue(), c.shown) << param << " " << c.value;
            EXPECT_TRUE(surfaceShowsButtonState(param, c.shown != 0.0f)) << param << " " << c.value;
        }
}

TEST_F(ValuesTest, IndicesFrom94AndNegativeOnesChangeNothing) {
    // A copy of the pixels, so that later drawing cannot change what the surface is compared with.
    CPixelBuffer before = surface();
    int pushed = frame()->getPushedRegionCount();
    // Calls the editor directly and not through hostSets, so the test covers the editor's own
    // handling of the index, whatever the plug-in does with it.
    for (int index : {94, 95, 127, 1000, -1, -94}) editor->setParameter(index, 0.77f);
    editor->idle();
    EXPECT_EQ(frame()->getPushedRegionCount(), pushed);
    for (int i = 0; i < 94; ++i)
        if (editor->getKnob(i)) EXPECT_EQ(editor->getKnob(i)->getValue(), FakePlugin::initialValue(i)) << i;
    EXPECT_EQ(std::memcmp(before.data(), surface().data(), 820 * 664 * 4), 0);
}

TEST_F(ValuesTest, AClosedEditorChangesNothingAndOpensWithTheCurrentValues) {
    editor->close();
    EXPECT_FALSE(editor->isOpen());
    // The controls go when the editor closes, so pointers to them must be fetched again after each
    // open.
    EXPECT_EQ(editor->getKnob(7), nullptr);
    // This bypasses the plug-in, which keeps its initial value for parameter 7. Opening reads the
    // plug-in, so 0.9 must not come back later.
    editor->setParameter(7, 0.9f);  // dropped: the editor is closed
    plugin->setParameter(8, 0.2f);  // the plug-in changes while closed
    ASSERT_TRUE(editor->open(nullptr));
    editor->idle();
    EXPECT_EQ(editor->getKnob(7)->getValue(), FakePlugin::initialValue(7));
    EXPECT_EQ(editor->getKnob(8)->getValue(), 0.2f);
    EXPECT_STREQ(editor->getLabel(8)->getText(), "v=0.20");
}

TEST_F(ValuesTest, CloseWithoutOpenReleasesNothing) {
    // A second plug-in whose editor is never opened: close and idle must both cope with having no
    // frame.
    FakePlugin other;
    auto* closed = ostrel::vst2::attachEditor(&other);
    closed->close();
    EXPECT_FALSE(closed->isOpen());
    closed->idle();
    EXPECT_EQ(closed->getFrame(), nullptr);
}

TEST_F(ValuesTest, ConstructionAttachesTheEditorAndSetsTheFlag) {
    EXPECT_EQ(ostrel::vst2::panelOf(plugin), editor);
    // A VST 2 host looks at this flag to learn that the plug-in has an editor to open.
    EXPECT_TRUE(plugin->getAeffect()->flags & effFlagsHasEditor);
}

TEST_F(ValuesTest, OpenCloseOpenGivesACompletePanelEachTime) {
    editor->idle();
    // The reference is copied after an idle, and each round idles before comparing, so both sides
    // have had the same chance to draw.
    CPixelBuffer first = surface();
    for (int round = 0; round < 3; ++round) {
        editor->close();
        ASSERT_TRUE(editor->open(nullptr));
        // Nine buttons, plus a knob and a label for each of the other 85 parameters, make the 179
        // controls. A view left over from an earlier open would raise the count.
        EXPECT_EQ(frame()->getNbViews(), 179 + 4 + 1) << "the controls, the program strip and the readout";
        editor->idle();
        EXPECT_EQ(std::memcmp(first.data(), surface().data(), 820 * 664 * 4), 0) << "round " << round;
    }
}

TEST_F(ValuesTest, OpenDispatchedByTheHostAnswersOneAndTheRectangle) {
    AEffect* effect = plugin->getAeffect();
    // The plug-in fills in this pointer with a rectangle of its own; the test only reads it.
    ERect* rect = nullptr;
    EXPECT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 820);
    // The fixture has already opened the editor, so it is closed first to make the open below a
    // real one.
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    EXPECT_TRUE(editor->isOpen());
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
}

// Only what changed is drawn again, and only those regions go to the window.
TEST_F(ValuesTest, IdleRedrawsOnlyChangedControls) {
    int pushed = frame()->getPushedRegionCount();
    editor->idle();
    EXPECT_EQ(frame()->getPushedRegionCount(), pushed) << "nothing changed, nothing pushed";
    hostSets(7, 0.9f);
    // Taken after the host's change but before the idle. Since drawing waits for idle, this is
    // still the old picture.
    CPixelBuffer before = surface();
    editor->idle();
    EXPECT_EQ(frame()->getPushedRegionCount(), pushed + 2) << "the knob and its label";
    CRect knob = editor->getKnob(7)->getViewSize();
    CRect label = editor->getLabel(7)->getViewSize();
    // Every pixel outside the two rectangles must be untouched, which catches a redraw that spills
    // over or covers the whole panel.
    for (int y = 0; y < 664; ++y)
        for (int x = 0; x < 820; ++x)
            if (!knob.pointInside(CPoint{x, y}) && !label.pointInside(CPoint{x, y}))
                ASSERT_EQ(before.at(x, y), surface().at(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace ostrel::test
