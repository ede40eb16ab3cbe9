// The three .bmp files, carried byte for byte in the library's read-only
// data. OSTREL_RESOURCE_DIR is the folder of this file, given by the build.
#include "resources/EmbeddedBitmaps.h"

asm(".section .rodata\n"
    ".balign 16\n"
    ".hidden ostrel_panel_bmp\n"
    "ostrel_panel_bmp:\n"
    ".incbin \"" OSTREL_RESOURCE_DIR
    "/panel.bmp\"\n"
    ".hidden ostrel_panel_bmp_end\n"
    "ostrel_panel_bmp_end:\n"
    ".balign 16\n"
    ".hidden ostrel_knob_bmp\n"
    "ostrel_knob_bmp:\n"
    ".incbin \"" OSTREL_RESOURCE_DIR
    "/knob.bmp\"\n"
    ".hidden ostrel_knob_bmp_end\n"
    "ostrel_knob_bmp_end:\n"
    ".balign 16\n"
    ".hidden ostrel_button_bmp\n"
    "ostrel_button_bmp:\n"
    ".incbin \"" OSTREL_RESOURCE_DIR
    "/button.bmp\"\n"
    ".hidden ostrel_button_bmp_end\n"
    "ostrel_button_bmp_end:\n"
    ".text\n");

extern "C" const uint8_t ostrelPanelBmp[] asm("ostrel_panel_bmp");
extern "C" const uint8_t ostrelPanelBmpEnd[] asm("ostrel_panel_bmp_end");
extern "C" const uint8_t ostrelKnobBmp[] asm("ostrel_knob_bmp");
extern "C" const uint8_t ostrelKnobBmpEnd[] asm("ostrel_knob_bmp_end");
extern "C" const uint8_t ostrelButtonBmp[] asm("ostrel_button_bmp");
extern "C" const uint8_t ostrelButtonBmpEnd[] asm("ostrel_button_bmp_end");

namespace {

struct Entry {
    long id;
    const uint8_t* begin;
    const uint8_t* end;
};

const Entry kEntries[] = {
    {128, ostrelPanelBmp, ostrelPanelBmpEnd},
    {129, ostrelKnobBmp, ostrelKnobBmpEnd},
    {130, ostrelButtonBmp, ostrelButtonBmpEnd},
};

}  // namespace

bool findEmbeddedBitmap(long resourceID, EmbeddedResource& out) {
    for (const Entry& entry : kEntries)
        if (entry.id == resourceID) {
            out.data = entry.begin;
            out.size = (size_t)(entry.end - entry.begin);
            return true;
        }
    return false;
}
