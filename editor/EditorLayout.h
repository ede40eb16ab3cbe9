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

}  // namespace ostrel::editor
