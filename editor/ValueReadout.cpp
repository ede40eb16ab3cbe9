/*
 * Decides when the readout box appears, writes its two lines and places it by the control. Hover
 * reports, edits and idle calls lead to the private show, which fetches the texts and redraws the
 * box only if something changed. hovered is the parameter under the pointer and shown the one in
 * the box, with -1 for none; they differ while the rest time runs or an edit happens away from the
 * pointer. Until attach supplies a frame and a box, nothing is shown.
 */
#include "editor/ValueReadout.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "editor/EditorLayout.h"
#include "gui/CDrawContext.h"
#include "gui/CFrame.h"
#include "params/ParamCatalogue.h"
#include "resources/generator/ArtColours.h"

namespace ostrel::editor {

namespace {

CColor colour(artgen::Rgb c) { return CColor{c.r, c.g, c.b, 255}; }

constexpr int kPaddingX = 5;
constexpr int kPaddingY = 2;
constexpr int kBorder = 1;
// Between the box and the control it describes.
constexpr int kGap = 2;
// Room for any display text the plug-in writes.
constexpr int kValueTextSize = 128;

// The font drawn for scale 2 is not exactly twice the other: the box is
// sized in units by the one it shows.
int lineHeight(int scale) {
    // Rounded up to whole units so that no pixel row is lost: an ascent and descent of 19 together
    // at scale 2 give (19 + 1) / 2 = 10, not 9.
    const CGlyphFont& font = standardFont(kNormalFontSmaller, scale);
    return (font.ascent + font.descent + scale - 1) / scale;
}

int clampInto(int start, int length, int low, int high) {
    // The low edge is applied last and wins when the length exceeds the range. With high at 820, a
    // length of 60 starting at 790 moves to 760.
    if (start + length > high) start = high - length;
    return start < low ? low : start;
}

}  // namespace

void readoutName(int param, char* text, int size) {
    for (const Section& section : kSections) {
        for (int k = 0; k < section.numKnobs; ++k)
            if (section.knobs[k].param == param) {
                std::snprintf(text, (size_t)size, "%s %s", section.title, section.knobs[k].caption);
                return;
            }
        for (int b = 0; b < section.numButtons; ++b)
            if (section.buttons[b].param == param) {
                std::snprintf(text, (size_t)size, "%s %s", section.title, section.buttons[b].caption);
                return;
            }
    }
    params::getParameterName(param, text);
}

void readoutValue(int param, const char* valueText, char* text, int size) {
    char name[params::kMaxParamText + 1] = {};
    char label[params::kMaxParamText + 1] = {};
    params::getParameterName(param, name);
    params::getParameterLabel(param, label);
    // An empty value text (an integer at zero) shows as the labels show it.
    const char* value = valueText && valueText[0] ? valueText : "---";
    // Without a unit the shorter format avoids a trailing space; the surplus label argument is
    // ignored.
    std::snprintf(text, (size_t)size, label[0] ? "%s = %s %s" : "%s = %s", name, value, label);
}

// ---------------------------------------------------------------- the box

CValueReadout::CValueReadout() : CView(CRect(0, 0, 0, 0)) { visible = false; }

void CValueReadout::show(const char* newName, const char* newValue, const CRect& control, const CRect& panel,
                         CDrawContext& context) {
    std::snprintf(name, sizeof(name), "%s", newName);
    std::snprintf(value, sizeof(value), "%s", newValue);
    // Kept for draw, which must space the lines by the height the box was sized with.
    lineUnits = lineHeight(context.getScale());
    context.setFont(kNormalFontSmaller);
    int widest = std::max(context.getStringWidth(name), context.getStringWidth(value));
    int width = widest + 2 * (kPaddingX + kBorder);
    int height = 2 * lineUnits + 2 * (kPaddingY + kBorder);
    // Centred on the control, then pushed inside the panel: a box 120 wide over a knob at 100, 48
    // wide, starts at 100 + (48 - 120) / 2 = 64.
    int left = clampInto(control.left + (control.width() - width) / 2, width, panel.left, panel.right);
    // Above the control where there is room, else below it: never over it.
    int top = control.top - kGap - height;
    if (top < panel.top) top = control.bottom + kGap;
    CRect place(left, top, left + width, top + height);
    if (place != size) setViewSize(place);
    // Needed even where the place is unchanged, as a new text of the same width still has to be
    // drawn.
    setDirty(true);
    setVisible(true);
}

void CValueReadout::draw(CDrawContext* context) {
    context->blendRect(size, colour(artgen::kDarkBlue));
    CRect inside(size.left + kBorder, size.top + kBorder, size.right - kBorder, size.bottom - kBorder);
    context->blendRect(inside, colour(artgen::kWhite));
    context->setFont(kNormalFontSmaller);
    context->setFontColor(colour(artgen::kDarkBlue));
    int top = inside.top + kPaddingY;
    context->drawString(name, CRect(inside.left, top, inside.right, top + lineUnits), kCenterText);
    top += lineUnits;
    context->drawString(value, CRect(inside.left, top, inside.right, top + lineUnits), kCenterText);
    setDirty(false);
}

// ---------------------------------------------------------------- when it shows

void ValueReadout::attach(CFrame* newFrame, CValueReadout* newBox) {
    // The old frame is told first, while its pointer is still held; otherwise it would keep this
    // object as its listener.
    if (frame) frame->setHoverListener(nullptr);
    frame = newFrame;
    box = newBox;
    hovered = -1;
    shown = -1;
    if (frame) frame->setHoverListener(this);
}

uint32_t ValueReadout::now() const { return frame ? frame->getTimeSource().milliseconds() : 0; }

void ValueReadout::viewHovered(CView* view) {
    int param = source.parameterOf(view);
    // Moving within one control must not restart the rest time.
    if (param == hovered) return;
    hovered = param;
    hoveredSince = now();
    if (shown >= 0 && shown != param) hide();
}

void ValueReadout::editBegun(int param) { show(param); }

void ValueReadout::editEnded(int param) {
    // A key or a wheel step away from the pointer: shown only for the change.
    if (param != hovered) hide();
}

void ValueReadout::valueChanged(int param) {
    if (param == shown) show(param);
}

void ValueReadout::idle() {
    // The unsigned difference survives a wrap of the millisecond counter: hoveredSince =
    // 4294967096 and a time of 300 give 500, and the box shows. If show declines, shown stays -1
    // and the next idle tries again.
    if (shown < 0 && hovered >= 0 && now() - hoveredSince >= kRestMilliseconds) show(hovered);
    // Picks up changes that valueChanged did not announce; an unchanged text ends at the
    // comparison in show.
    if (shown >= 0) show(shown);
}

void ValueReadout::show(int param) {
    CView* control = source.controlOf(param);
    if (!box || !frame || !control || frame->getModalView()) return;
    char valueText[kValueTextSize] = {};
    source.valueText(param, valueText);
    char name[CValueReadout::kLineChars], value[CValueReadout::kLineChars];
    readoutName(param, name, sizeof(name));
    readoutValue(param, valueText, value, sizeof(value));
    // Drawn again only when a text changed.
    if (param == shown && box->isVisible() && std::string_view(name) == box->getName() &&
        std::string_view(value) == box->getValue())
        return;
    box->show(name, value, control->getViewSize(), frame->bounds(), *frame->getDrawContext());
    shown = param;
}

void ValueReadout::hide() {
    // hovered is kept, so while the pointer still rests on a control a later idle can bring the
    // box back without a new wait.
    shown = -1;
    if (box) box->setVisible(false);
}

}  // namespace ostrel::editor
