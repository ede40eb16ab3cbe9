// The panel as built: every control where the layout puts it, with its tag
// and kind, labels under knobs only, and the panel's colours where its boxes,
// title bars, caption strips and value fields are.
#include <gtest/gtest.h>

#include <set>

#include "editor/CLabel.h"
#include "gui/CAnimKnob.h"
#include "gui/COnOffButton.h"
#include "params/ParamIndex.h"
#include "tests/editor/EditorFixture.h"
#include "vst2/EffectEditor.h"

namespace ostrel::test {
namespace {

using namespace ostrel::editor;

constexpr CColor kGround{100, 122, 172, 255};
constexpr CColor kBox{132, 150, 204, 255};
constexpr CColor kWhite{252, 254, 252, 255};
// Two different blacks: this one belongs to the panel's value field, the next to the label's fill.
// The difference lets a test tell which of the two painted a pixel.
constexpr CColor kFieldBlack{4, 2, 4, 255};
constexpr CColor kLabelBlack{0, 0, 0, 255};

class LayoutTest : public EditorFixture {
protected:
    // Reads from the surface the fixture's editor has drawn, so the tests below check finished
    // pixels and not drawing calls.
    CColor pixel(int x, int y) { return CColor::fromPixel(surface().at(x, y)); }
};

// insert reports false for a parameter already seen, so a duplicate fails with its number. The
// counts at the end then catch an entry that was dropped: 85 knobs and 9 buttons must give 94
// different parameters.
TEST(LayoutTable, HoldsEveryParameterOnceWithTheSwitchesAsButtons) {
    std::set<int> seen;
    int knobs = 0, buttons = 0;
    for (const Section& s : kSections) {
        for (int k = 0; k < s.numKnobs; ++k) {
            EXPECT_TRUE(seen.insert(s.knobs[k].param).second) << s.knobs[k].param;
            EXPECT_FALSE(params::isSwitchParameter(s.knobs[k].param)) << s.knobs[k].param;
            ++knobs;
        }
        for (int b = 0; b < s.numButtons; ++b) {
            EXPECT_TRUE(seen.insert(s.buttons[b].param).second) << s.buttons[b].param;
            EXPECT_TRUE(params::isSwitchParameter(s.buttons[b].param)) << s.buttons[b].param;
            ++buttons;
        }
    }
    EXPECT_EQ(knobs, 85);
    EXPECT_EQ(buttons, 9);
    EXPECT_EQ(seen.size(), 94u);
}

TEST(LayoutTable, ControlsStayInsideTheirBoxesBelowTheCaptionStrips) {
    for (const Section& s : kSections) {
        CRect box = boxRect(s);
        for (int k = 0; k < s.numKnobs; ++k) {
            CPoint at = knobOrigin(s, k);
            // The title bar takes the first 18 rows of the box and the caption strip ends at row
            // 33, directly above the knob.
            EXPECT_EQ(at.v, s.boxTop + 34) << s.title;
            // A rectangle equals its intersection with the box only if it lies wholly inside, so
            // one comparison covers all four edges.
            EXPECT_EQ(knobRect(at).intersection(box), knobRect(at)) << s.title << " knob " << k;
            EXPECT_EQ(valueFieldFrameRect(at).intersection(box), valueFieldFrameRect(at)) << s.title << " " << k;
        }
        for (int b = 0; b < s.numButtons; ++b) {
            CRect r = buttonRect(CPoint{s.buttons[b].x, s.buttons[b].y});
            EXPECT_EQ(r.intersection(box), r) << s.title << " button " << b;
        }
    }
}

// The slot boxes in column order: box 1 holds slot 1 (61..64), box 5 slot 2,
// box 2 slot 3, box 6 slot 4, ...
TEST(LayoutTable, ModulationSlotsRunDownTheColumns) {
    // Titles count along the rows but parameters run down the columns. Parameter 65 follows
    // 61..64, yet it belongs to the box titled slot 5, which lies 110 pixels below slot 1 at the
    // same left edge. The columns are 204 pixels apart.
    struct Case {
        const char* title;
        int firstParam;
        int boxLeft;
        int boxTop;
    } cases[] = {
        {"Modulation Slot 1", 61, 6, 446},   {"Modulation Slot 5", 65, 6, 556},   {"Modulation Slot 2", 69, 210, 446},
        {"Modulation Slot 6", 73, 210, 556}, {"Modulation Slot 3", 77, 414, 446}, {"Modulation Slot 7", 81, 414, 556},
        {"Modulation Slot 4", 85, 618, 446}, {"Modulation Slot 8", 89, 618, 556},
    };
    for (const Case& c : cases) {
        ControlPlace place = placeOf(c.firstParam);
        // Fatal, because the checks that follow read through this pointer.
        ASSERT_NE(place.section, nullptr);
        EXPECT_STREQ(place.section->title, c.title);
        EXPECT_EQ(place.section->boxLeft, c.boxLeft);
        EXPECT_EQ(place.section->boxTop, c.boxTop);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(place.section->knobs[k].param, c.firstParam + k);
        EXPECT_STREQ(place.section->knobs[1].caption, "Destination");
    }
}

// Goes by parameter number, not by table order, so it ties the table, the editor's lookups and the
// views together. A parameter must be found as a knob or as a button and give null for the other
// kind.
TEST_F(LayoutTest, EachControlHasItsRectangleTagAndKind) {
    for (int param = 0; param < 94; ++param) {
        ControlPlace place = placeOf(param);
        ASSERT_NE(place.section, nullptr) << param;
        if (place.isButton) {
            COnOffButton* button = editor->getButton(param);
            ASSERT_NE(button, nullptr) << param;
            EXPECT_EQ(button->getViewSize(), buttonRect(place.origin)) << param;
            EXPECT_EQ(button->getTag(), param);
            // Knobs and buttons report to the editor and carry their parameter as the tag. The
            // labels below have neither a listener nor a tag of their own.
            EXPECT_EQ(button->getListener(), editor);
            EXPECT_EQ(editor->getKnob(param), nullptr) << param;
            EXPECT_EQ(editor->getLabel(param), nullptr) << "no label under a button: " << param;
        } else {
            CAnimKnob* knob = editor->getKnob(param);
            ASSERT_NE(knob, nullptr) << param;
            EXPECT_EQ(knob->getViewSize(), knobRect(place.origin)) << param;
            EXPECT_EQ(knob->getTag(), param);
            EXPECT_EQ(knob->getListener(), editor);
            EXPECT_FLOAT_EQ(knob->getZoomFactor(), 2.5f);
            EXPECT_EQ(editor->getButton(param), nullptr) << param;
            CLabel* label = editor->getLabel(param);
            ASSERT_NE(label, nullptr) << param;
            // The label is 44 by 14 pixels and starts 2 right of and 50 below the knob's origin.
            EXPECT_EQ(label->getViewSize(),
                      CRect(place.origin.h + 2, place.origin.v + 50, place.origin.h + 46, place.origin.v + 64))
                << param;
            // Zero is also the tag of parameter 0's control, so a label's tag must not be used to
            // find its parameter.
            EXPECT_EQ(label->getTag(), 0);
            EXPECT_EQ(label->getListener(), nullptr);
        }
    }
}

// The frame's view order is also its stacking order, so a view inserted in the middle shifts
// everything after it and fails here. The index runs on through all sections and must end exactly
// at the number of views.
TEST_F(LayoutTest, ControlsAreCreatedInTableOrderEachKnobFollowedByItsLabel) {
    int view = 0;
    for (const Section& s : kSections) {
        for (int k = 0; k < s.numKnobs; ++k) {
            // Two views are read in each pass, so both must exist before the first is fetched.
            ASSERT_LT(view + 1, frame()->getNbViews());
            EXPECT_EQ(frame()->getView(view++), editor->getKnob(s.knobs[k].param)) << s.title;
            EXPECT_EQ(frame()->getView(view++), editor->getLabel(s.knobs[k].param)) << s.title;
        }
        for (int b = 0; b < s.numButtons; ++b)
            EXPECT_EQ(frame()->getView(view++), editor->getButton(s.buttons[b].param)) << s.title;
    }
    // 170 views for the knobs with their labels and 9 buttons make 179. The five views checked
    // below complete the frame.
    EXPECT_EQ(view, 85 * 2 + 9);
    // Then the program strip with its list, and the value readout last so
    // that it lies over everything.
    EXPECT_EQ(frame()->getView(view++), editor->getProgramStep(-1));
    EXPECT_EQ(frame()->getView(view++), editor->getProgramStep(+1));
    EXPECT_EQ(frame()->getView(view++), editor->getProgramName());
    EXPECT_EQ(frame()->getView(view++), editor->getProgramList());
    EXPECT_EQ(frame()->getView(view++), editor->getReadout());
    EXPECT_EQ(view, frame()->getNbViews());
}

TEST_F(LayoutTest, RectangleIsThePanelsSizeBeforeAndAfterOpen) {
    ERect* rect = nullptr;
    // This second plug-in's editor is attached but never opened, so the size has to be known
    // without a window or a drawn surface.
    FakePlugin other;
    auto* closed = ostrel::vst2::attachEditor(&other);
    ASSERT_NE(closed, nullptr);
    ASSERT_TRUE(other.getEditor()->getRect(&rect));
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 664);
    EXPECT_EQ(rect->right, 820);
    // The fixture's editor is already open and must answer the same, and its surface must have
    // that size too.
    ASSERT_TRUE(plugin->getEditor()->getRect(&rect));
    EXPECT_EQ(rect->bottom, 664);
    EXPECT_EQ(rect->right, 820);
    EXPECT_EQ(surface().getWidth(), 820);
    EXPECT_EQ(surface().getHeight(), 664);
}

// The line is two pixels wide and lies two pixels in from the panel's edge: columns 2 and 3 on the
// left, 816 and 817 on the right, rows 660 and 661 at the bottom. Its top run is white and
// includes both corners, and the other three sides have the box colour. The points just outside it
// must still show the ground.
TEST_F(LayoutTest, PanelGroundAndFrameLine) {
    struct Case {
        int x, y;
        CColor colour;
    } cases[] = {
        {0, 0, kGround},     {1, 300, kGround},   {4, 300, kGround}, {253, 300, kGround}, {505, 300, kGround},
        {100, 2, kWhite},    {400, 3, kWhite},    {2, 2, kWhite},    {817, 3, kWhite},    {2, 300, kBox},
        {3, 600, kBox},      {816, 300, kBox},    {817, 100, kBox},  {400, 660, kBox},    {400, 661, kBox},
        {818, 300, kGround}, {400, 662, kGround}, {400, 1, kGround},
    };
    for (const Case& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(LayoutTest, EveryBoxHasItsColourTitleBarCaptionStripsAndValueFields) {
    for (const Section& s : kSections) {
        // Box colour in the corners below the title bar, left free by every control.
        EXPECT_EQ(pixel(s.boxLeft, s.boxBottom), kBox) << s.title;
        // boxRight and boxBottom name the last column and row inside the box, unlike the exclusive
        // edges of a CRect. That is why they are read directly here and the loop below runs up to
        // and including boxRight.
        EXPECT_EQ(pixel(s.boxRight, s.boxBottom), kBox) << s.title;
        EXPECT_EQ(pixel(s.boxLeft, s.boxTop + 20), kBox) << s.title;
        // The title bar is white along its edges, its text blue in the middle.
        EXPECT_EQ(pixel(s.boxLeft, s.boxTop), kWhite) << s.title;
        // Row 17 is the bar's last and row 18 already shows the box, so the bar is 18 rows high.
        EXPECT_EQ(pixel(s.boxRight, s.boxTop + 17), kWhite) << s.title;
        EXPECT_EQ(pixel(s.boxLeft, s.boxTop + 18), kBox) << s.title;
        bool blueText = false;
        for (int x = s.boxLeft; x <= s.boxRight; ++x)
            for (int y = s.boxTop; y < s.boxTop + 18; ++y) {
                CColor c = pixel(x, y);
                // Both conditions are needed. White fails the first, as its blue does not exceed
                // its red by 60. The box colour passes that one with 204 against 132, but fails
                // the limit on red.
                blueText |= c.blue > c.red + 60 && c.red < 120;
            }
        EXPECT_TRUE(blueText) << s.title;
        for (int k = 0; k < s.numKnobs; ++k) {
            CPoint at = knobOrigin(s, k);
            // The two points are opposite corners of the caption strip, which is 48 pixels wide
            // and 12 high and sits directly on the knob.
            EXPECT_EQ(pixel(at.h, at.v - 12), kWhite) << s.title << " caption " << k;
            EXPECT_EQ(pixel(at.h + 47, at.v - 1), kWhite) << s.title << " caption " << k;
            // The field's own black shows where the label's fill leaves off:
            // its top row and left column, and the field's last row and column.
            EXPECT_EQ(pixel(at.h + 2, at.v + 50), kFieldBlack) << s.title << " field " << k;
            // The label ends before column 46 and row 64, so this pixel lies just outside it. The
            // field is therefore one column wider and one row higher than the label.
            EXPECT_EQ(pixel(at.h + 46, at.v + 64), kFieldBlack) << s.title << " field " << k;
            EXPECT_EQ(pixel(at.h + 4, at.v + 62), kLabelBlack) << s.title << " label " << k;
            // One column left of the field. The frame is checked as a dark blue and not as an
            // exact colour.
            CColor frameColour = pixel(at.h + 1, at.v + 57);
            EXPECT_LT(frameColour.red, 40) << s.title << " field frame " << k;
            EXPECT_GT(frameColour.blue, frameColour.red) << s.title << " field frame " << k;
        }
        for (int b = 0; b < s.numButtons; ++b) {
            EXPECT_EQ(pixel(s.buttons[b].x, s.buttons[b].y - 12), kWhite) << s.title << " button caption";
        }
    }
}

// The bar spans columns 6 to 201 and rows 6 to 23, with the ground beginning right below it.
TEST_F(LayoutTest, NameBarInTheTopLeftCorner) {
    EXPECT_EQ(pixel(6, 6), kWhite);
    EXPECT_EQ(pixel(201, 23), kWhite);
    EXPECT_EQ(pixel(6, 24), kGround);
    bool whiteCredit = false;
    // One bright pixel is enough. Neither the ground, with red 100, nor the box colour, with red
    // 132, can reach the limit of 200.
    for (int y = kCreditRect.top; y < kCreditRect.bottom; ++y)
        for (int x = kCreditRect.left; x < kCreditRect.right; ++x) whiteCredit |= pixel(x, y).red > 200;
    EXPECT_TRUE(whiteCredit);
}

}  // namespace
}  // namespace ostrel::test
