/*
 * Shows the current program's name and, over the panel, the list of programs, and turns left
 * clicks and Escape into calls on a ProgramStripListener. The views change no program themselves:
 * they read a ProgramNames held by reference, which must outlive them, and a change there appears
 * only when a view is drawn again. The list paints its entries and finds the clicked one from the
 * same layout constants, so both must change together.
 */
#include "editor/ProgramStrip.h"

#include <cstdio>

#include "editor/EditorLayout.h"
#include "gui/CDrawContext.h"
#include "gui/CFrame.h"
#include "gui/CKeyCode.h"
#include "resources/generator/ArtColours.h"

namespace ostrel::editor {

// 4 columns of 32 rows make 128 programs. The click code relies on this: it checks column and row
// but not the resulting number, which is at most 3 * 32 + 31 = 127.
static_assert(kListColumns * kListRows == kNumPrograms, "the list shows every program");

namespace {

CColor colour(artgen::Rgb c) { return CColor{c.r, c.g, c.b, 255}; }

// The panel under the list, shaded toward its darkest blue.
const CColor kShade{8, 12, 36, 150};
// In an entry the number ends 22 units from the left and the name starts at 28, which leaves a gap
// of 6.
constexpr int kNumberWidth = 22;
constexpr int kNameIndent = 28;
constexpr int kTextPadding = 4;

// fillRect leaves out the top row and left column; these fills cover all of rect.
void fillWhole(CDrawContext* context, const CRect& rect, const CColor& c) {
    context->setFillColor(c);
    context->fillRect(CRect(rect.left - 1, rect.top - 1, rect.right, rect.bottom));
}

bool inProgramRange(int program) { return program >= 0 && program < kNumPrograms; }

}  // namespace

void formatProgramLine(int program, const char* name, char* out, int outSize) {
    std::snprintf(out, (size_t)outSize, "%d  %s", program, name);
}

// ---------------------------------------------------------------- the strip

CProgramNameView::CProgramNameView(const CRect& size, ProgramStripListener* listener, const ProgramNames& names)
    : CView(size), listener(listener), names(names) {}

void CProgramNameView::draw(CDrawContext* context) {
    char line[64];
    // A current program outside the table falls back to entry 0, since the number indexes the
    // names directly.
    int program = inProgramRange(names.current) ? names.current : 0;
    formatProgramLine(program, names.names[program], line, sizeof(line));
    // The field and its arrow are the panel's; the text stops short of the arrow.
    CRect text(size.left + kTextPadding, size.top, size.right - kProgramArrowWidth, size.bottom);
    context->setFont(kNormalFontSmaller);
    context->setFontColor(CColor{255, 255, 255, 255});
    context->drawString(line, text, kLeftText);
    setDirty(false);
}

void CProgramNameView::onMouseDown(CPoint where, long buttons) {
    if (buttons & kLButton) listener->openProgramList();
}

CProgramStepButton::CProgramStepButton(const CRect& size, ProgramStripListener* listener, int delta)
    : CView(size), listener(listener), delta(delta) {}

void CProgramStepButton::onMouseDown(CPoint where, long buttons) {
    if (buttons & kLButton) listener->stepProgram(delta);
}

// ---------------------------------------------------------------- the list

CProgramListView::CProgramListView(const CRect& size, ProgramStripListener* listener, const ProgramNames& names)
    : CView(size), listener(listener), names(names) {}

// Does nothing for a number out of range, so a caller need not check it first. When the current
// program changes, the old and the new entry both need this call, because drawEntry highlights by
// names.current.
void CProgramListView::invalidateEntry(int program) {
    if (frame && inProgramRange(program) && isVisible()) frame->invalidRect(listEntryRect(program));
}

void CProgramListView::draw(CDrawContext* context) {
    context->blendRect(size, kShade);
    const CRect& box = kListBoxRect;
    fillWhole(context, CRect(box.left - 2, box.top - 2, box.right + 2, box.bottom + 2), colour(artgen::kDarkBlue));
    fillWhole(context, box, colour(artgen::kBox));
    fillWhole(context, kListTitleRect, colour(artgen::kWhite));
    context->setFont(kNormalFontSmaller);
    context->setFontColor(colour(artgen::kTitleBlue));
    context->drawString("Programs", kListTitleRect, kCenterText);
    // After a single entry was invalidated the clip is small, and entries that don't touch it are
    // skipped. Those drawn use the font set above, as drawEntry sets just the colour.
    CRect clip = context->getClipRect();
    for (int program = 0; program < kNumPrograms; ++program)
        if (!listEntryRect(program).intersection(clip).isEmpty()) drawEntry(context, program);
    drawButton(context, kListFactoryRect, "Load factory bank");
    drawButton(context, kListCloseRect, "Close");
    CRect hint(kListFactoryRect.right, kListFactoryRect.top, kListCloseRect.left, kListFactoryRect.bottom);
    // drawButton leaves the font colour white, so the hint sets its own.
    context->setFontColor(colour(artgen::kDarkBlue));
    context->drawString("Click a name to choose it; Esc or a click outside closes the list", hint, kCenterText);
    setDirty(false);
}

void CProgramListView::drawEntry(CDrawContext* context, int program) const {
    CRect rect = listEntryRect(program);
    bool current = program == names.current;
    // The other entries paint no background and rely on the box fill that draw has already laid
    // down.
    if (current) fillWhole(context, rect, colour(artgen::kWhite));
    context->setFontColor(colour(current ? artgen::kTitleBlue : artgen::kDarkBlue));
    char number[12];
    std::snprintf(number, sizeof(number), "%d", program);
    context->drawString(number, CRect(rect.left, rect.top, rect.left + kNumberWidth, rect.bottom), kRightText);
    CRect name(rect.left + kNameIndent, rect.top, rect.right - kTextPadding, rect.bottom);
    context->drawString(names.names[program], name, kLeftText);
}

void CProgramListView::drawButton(CDrawContext* context, const CRect& rect, const char* text) const {
    fillWhole(context, rect, colour(artgen::kDarkBlue));
    fillWhole(context, CRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1), colour(artgen::kButtonOff));
    context->setFontColor(CColor{255, 255, 255, 255});
    context->drawString(text, rect, kCenterText);
}

void CProgramListView::onMouseDown(CPoint where, long buttons) {
    if (!(buttons & kLButton)) return;
    if (kListFactoryRect.pointInside(where)) {
        listener->loadFactoryBank();
        return;
    }
    if (kListCloseRect.pointInside(where) || !kListBoxRect.pointInside(where)) {
        listener->closeProgramList();
        return;
    }
    int x = where.h - kListEntriesLeft, y = where.v - kListEntriesTop;
    // Negative offsets must go before the division, which rounds toward zero: x = -3 would give
    // column 0 and choose a program from the margin. A click at (230, 150) has x = 212 and y = 45,
    // so column 1, row 3 and program 35.
    if (x < 0 || y < 0) return;
    int column = x / kListEntryWidth, row = y / kListEntryHeight;
    if (column < kListColumns && row < kListRows) listener->chooseProgram(column * kListRows + row);
}

long CProgramListView::onKeyDown(const CKeyCode& keyCode) {
    // Other keys get -1 and leave the list open.
    if (keyCode.virt != kKeyEscape) return -1;
    listener->closeProgramList();
    return 1;
}

}  // namespace ostrel::editor
