// The value readout: while the pointer rests on a control for a moment, or
// while a gesture changes it, a small box over the control shows the
// parameter's full name and its complete value text with its unit, which the
// 7-character label under a knob cannot hold. The box stands clear of the
// control itself, so a drag never hides what it moves, and goes when the
// pointer leaves the control.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>

#include "gui/CHoverListener.h"
#include "gui/CView.h"

class CDrawContext;
class CFrame;

namespace ostrel::editor {

// What the readout asks of the editor.
class ReadoutSource {
public:
    virtual ~ReadoutSource() = default;
    // The parameter whose knob or button view is, or -1.
    virtual int parameterOf(const CView* view) const = 0;
    // The parameter's knob or button, or null.
    virtual CView* controlOf(int param) const = 0;
    // The value text the host gets (room for 128 characters).
    virtual void valueText(int param, char* text) = 0;
};

// The box itself: two lines, centred.
class CValueReadout : public CView {
public:
    static constexpr int kLineChars = 64;

    CValueReadout();

    // Sets both lines and fits the box around them, measured in the font of
    // the context's scale, next to control and inside panel (all in panel units).
    void show(const char* name, const char* value, const CRect& control, const CRect& panel, CDrawContext& context);
    const char* getName() const { return name; }
    const char* getValue() const { return value; }

    void draw(CDrawContext* context) override;
    // It may lie over a neighbouring control, which keeps its clicks.
    bool takesMouse() const override { return false; }

private:
    char name[kLineChars] = {};
    char value[kLineChars] = {};
    int lineUnits = 0;
};

// The readout's line texts for a parameter: "Filter Cutoff" (the section's
// title and the control's caption, as the panel shows them) and
// "Cutoff = 22050.00 Hz" (the host's name, value text and unit).
void readoutName(int param, char* text, int size);
void readoutValue(int param, const char* valueText, char* text, int size);

class ValueReadout : public CHoverListener {
public:
    // How long the pointer rests on a control before the box shows.
    static constexpr uint32_t kRestMilliseconds = 500;

    explicit ValueReadout(ReadoutSource& source) : source(source) {}

    // The box (owned by frame, added last so that it lies over every control)
    // and the hover reports start; null detaches both before the frame goes.
    void attach(CFrame* frame, CValueReadout* box);

    void viewHovered(CView* view) override;
    // A gesture began or ended on a parameter: the box shows at once.
    void editBegun(int param);
    void editEnded(int param);
    // The parameter's value changed; the shown text follows.
    void valueChanged(int param);
    // Each idle: shows the box once the pointer has rested long enough, and
    // follows changes the host made.
    void idle();
    // Gone at once (another view takes the panel).
    void hide();

    int getShownParameter() const { return shown; }

private:
    void show(int param);
    uint32_t now() const;

    ReadoutSource& source;
    CFrame* frame = nullptr;
    CValueReadout* box = nullptr;
    int hovered = -1;
    uint32_t hoveredSince = 0;
    int shown = -1;
};

}  // namespace ostrel::editor
