// What the VST 2 editor of a fresh plug-in draws without a window, after
// gestures made on its frame: the picture a screenshot of a real window in
// the same state must equal. And where the pointer goes for a control.
#pragma once

#include <functional>
#include <string>

#include "gui/CFrame.h"
#include "gui/CPixelBuffer.h"
#include "vst2/COstrelSynth.h"

namespace ostrel::test {

CPoint centreOf(const CRect& r);
// "x y" of the centre, for xdotool.
std::string at(const CRect& r);

CPixelBuffer vst2Picture(const std::function<void(COstrelSynth&, CFrame&)>& gestures);
// A click on the frame and the idle after it.
void clickAt(CFrame& frame, const CRect& r);

}  // namespace ostrel::test
