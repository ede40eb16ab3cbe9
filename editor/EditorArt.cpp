/*
 * Keeps one constant row of art per scale and hands out a reference to it.
 */
#include "editor/EditorArt.h"

#include "editor/EditorLayout.h"
#include "resources/font/LabelFont.h"

namespace ostrel::editor {

namespace {

const EditorArt kArt[] = {
    {1, kResourcePanel, kResourceKnob, kResourceButton, kLabelFont},
    {2, kResourcePanel2x, kResourceKnob2x, kResourceButton2x, kLabelFont2x},
};
// artFor subtracts kSmallestScale to get the row, so rows must follow scale order; this check
// catches a missing one.
static_assert(sizeof(kArt) / sizeof(kArt[0]) == kLargestScale - kSmallestScale + 1);

}  // namespace

const EditorArt& artFor(int scale) {
    if (scale < kSmallestScale) scale = kSmallestScale;
    if (scale > kLargestScale) scale = kLargestScale;
    return kArt[scale - kSmallestScale];
}

}  // namespace ostrel::editor
