// Where everything stands on the panel: the sections' boxes, their titles,
// and each control with its parameter and caption. The editor builds its
// controls from this table and the art generator paints the panel from it,
// so the two can never disagree.
#pragma once

#include "gui/CRect.h"

namespace ostrel::editor {

constexpr int kPanelWidth = 820;
constexpr int kPanelHeight = 664;

constexpr int kKnobSize = 48;
constexpr int kKnobFrames = 270;
constexpr float kKnobZoomFactor = 2.5f;
constexpr int kButtonWidth = 48;
constexpr int kButtonHeight = 18;

constexpr int kTitleBarHeight = 18;
constexpr int kCaptionHeight = 12;

constexpr int kResourcePanel = 128;
constexpr int kResourceKnob = 129;
constexpr int kResourceButton = 130;
// The same three drawn at twice the size, for dense screens.
constexpr int kResourcePanel2x = 228;
constexpr int kResourceKnob2x = 229;
constexpr int kResourceButton2x = 230;

struct KnobPlace {
    int param;
    const char* caption;
};

struct ButtonPlace {
    int param;
    const char* caption;
    int x;
    int y;
};

struct Section {
    const char* title;
    // Inclusive pixel ranges.
    int boxLeft, boxRight, boxTop, boxBottom;
    // The first knob's top left corner; the others follow 48 pixels apart.
    int knobX, knobY;
    int numKnobs;
    KnobPlace knobs[5];
    int numButtons;
    ButtonPlace buttons[2];
};

constexpr int kNumSections = 23;
extern const Section kSections[kNumSections];

inline CRect boxRect(const Section& s) { return CRect(s.boxLeft, s.boxTop, s.boxRight + 1, s.boxBottom + 1); }
inline CRect titleBarRect(const Section& s) {
    return CRect(s.boxLeft, s.boxTop, s.boxRight + 1, s.boxTop + kTitleBarHeight);
}
inline CPoint knobOrigin(const Section& s, int k) { return CPoint{s.knobX + k * kKnobSize, s.knobY}; }
inline CRect knobRect(CPoint at) { return CRect(at.h, at.v, at.h + kKnobSize, at.v + kKnobSize); }
inline CRect buttonRect(CPoint at) { return CRect(at.h, at.v, at.h + kButtonWidth, at.v + kButtonHeight); }
// The label sits in the top left of the black value field under its knob.
inline CRect labelRect(CPoint at) { return CRect(at.h + 2, at.v + 50, at.h + 46, at.v + 64); }
inline CRect valueFieldRect(CPoint at) { return CRect(at.h + 2, at.v + 50, at.h + 47, at.v + 65); }
inline CRect valueFieldFrameRect(CPoint at) { return CRect(at.h, at.v + 48, at.h + 49, at.v + 67); }
inline CRect captionRect(CPoint at, int width) { return CRect(at.h, at.v - kCaptionHeight, at.h + width, at.v); }

// The corner left of the Mixer box: the instrument's name and a credit line.
const CRect kNameBarRect(6, 6, 202, 6 + kTitleBarHeight);
const CRect kCreditRect(6, 28, 202, 42);

// Under the credit line, the program strip: a box as tall as the Mixer's
// bottom, a caption, and one row of previous button, name field and next
// button. The name field has a value field's dark blue frame; the name view
// fills the black inside, and its right end holds the list's arrow.
const CRect kProgramBoxRect(6, 48, 202, 108);
const CRect kProgramCaptionRect(8, 59, 200, 59 + kCaptionHeight);
const CRect kProgramPrevRect(8, 75, 28, 97);
const CRect kProgramNextRect(180, 75, 200, 97);
const CRect kProgramNameFrameRect(31, 75, 177, 97);
const CRect kProgramNameRect(33, 77, 175, 95);
constexpr int kProgramArrowWidth = 12;

// The list of all programs, shown over the panel: a box with a title bar, the
// names in columns (program numbers run down each column), and a bottom row
// with the button that loads the factory bank and the one that closes the list.
constexpr int kListColumns = 4;
constexpr int kListRows = 32;
constexpr int kListEntryWidth = 196;
constexpr int kListEntryHeight = 14;
const CRect kListBoxRect(14, 83, 806, 581);
const CRect kListTitleRect(14, 83, 806, 83 + kTitleBarHeight);
constexpr int kListEntriesLeft = 18;
constexpr int kListEntriesTop = 105;
const CRect kListFactoryRect(18, 557, 158, 577);
const CRect kListCloseRect(722, 557, 802, 577);

inline CRect listEntryRect(int program) {
    int column = program / kListRows, row = program % kListRows;
    int left = kListEntriesLeft + column * kListEntryWidth, top = kListEntriesTop + row * kListEntryHeight;
    return CRect(left, top, left + kListEntryWidth, top + kListEntryHeight);
}

}  // namespace ostrel::editor
