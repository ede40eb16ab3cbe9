/*
 * Finds where the layout puts a parameter's control by searching each section's knobs, then its
 * buttons; the first match wins, and an unknown parameter gives a null section and caption.
 */
#include "tests/editor/EditorFixture.h"

namespace ostrel::test {

ControlPlace placeOf(int param) {
    for (const editor::Section& s : editor::kSections) {
        for (int k = 0; k < s.numKnobs; ++k)
            if (s.knobs[k].param == param) return ControlPlace{&s, editor::knobOrigin(s, k), false, s.knobs[k].caption};
        for (int b = 0; b < s.numButtons; ++b)
            if (s.buttons[b].param == param)
                return ControlPlace{&s, CPoint{s.buttons[b].x, s.buttons[b].y}, true, s.buttons[b].caption};
    }
    return ControlPlace{nullptr, CPoint{}, false, nullptr};
}

}  // namespace ostrel::test
