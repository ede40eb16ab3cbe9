// The panel's colours.
#pragma once

#include "resources/generator/Raster.h"

namespace artgen {

constexpr Rgb kGround{100, 122, 172};   // the panel's dark blue ground
constexpr Rgb kBox{132, 150, 204};      // section boxes, and the frame line but its top
constexpr Rgb kWhite{252, 254, 252};    // title bars, caption strips, the frame line's top
constexpr Rgb kBlack{4, 2, 4};          // value fields
constexpr Rgb kTitleBlue{30, 60, 150};  // section titles
constexpr Rgb kDarkBlue{18, 30, 80};    // captions, value field frames
constexpr Rgb kDisc{26, 40, 100};       // knob discs
constexpr Rgb kButtonOff{50, 66, 118};  // a button's face when off
constexpr Rgb kButtonOffText{128, 142, 186};
constexpr Rgb kButtonOn{150, 220, 255};  // and when on
constexpr Rgb kButtonOnText{6, 16, 56};

// Coverage steps for text: few enough that each text colour pair adds a
// handful of palette entries.
constexpr int kTextLevels = 8;

}  // namespace artgen
