// The art the editor draws with at each scale: the bitmaps' resource ids and
// the value labels' font. Scale 1 is the panel as laid out, one pixel per
// unit; scale 2 is the same panel with two pixels per unit each way, its art
// drawn at that size rather than enlarged.
#pragma once

#include "gui/CGlyphFont.h"

namespace ostrel::editor {

constexpr int kSmallestScale = 1;
constexpr int kLargestScale = 2;

struct EditorArt {
    int scale;
    long panel;
    long knob;
    long button;
    const CGlyphFont& labelFont;
};

// A scale outside 1..2 gets the nearest art there is.
const EditorArt& artFor(int scale);

}  // namespace ostrel::editor
