// The .bmp files, carried byte for byte in the library's read-only
// data. OSTREL_RESOURCE_DIR is the folder of this file, given by the build.
#include "resources/EmbeddedBitmaps.h"

// Each block places one file between a start and an end label. The end label stands right behind
// the last byte, before the next .balign adds padding, so the distance between the two is the
// exact file size. The .hidden lines keep the labels out of the library's exported symbols, and
// the closing .text leaves .rodata, so that code after this block does not land there.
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
    ".balign 16\n"
    ".hidden ostrel_panel2x_bmp\n"
    "ostrel_panel2x_bmp:\n"
    ".incbin \"" OSTREL_RESOURCE_DIR
    "/panel2x.bmp\"\n"
    ".hidden ostrel_panel2x_bmp_end\n"
    "ostrel_panel2x_bmp_end:\n"
    ".balign 16\n"
    ".hidden ostrel_knob2x_bmp\n"
    "ostrel_knob2x_bmp:\n"
    ".incbin \"" OSTREL_RESOURCE_DIR
    "/knob2x.bmp\"\n"
    ".hidden ostrel_knob2x_bmp_end\n"
    "ostrel_knob2x_bmp_end:\n"
    ".balign 16\n"
    ".hidden ostrel_button2x_bmp\n"
    "ostrel_button2x_bmp:\n"
    ".incbin \"" OSTREL_RESOURCE_DIR
    "/button2x.bmp\"\n"
    ".hidden ostrel_button2x_bmp_end\n"
    "ostrel_button2x_bmp_end:\n"
    ".text\n");

// The asm names tie these declarations to the labels above, letter for letter; a mismatch fails at
// link time.
extern "C" const uint8_t ostrelPanelBmp[] asm("ostrel_panel_bmp");
// One past the file's last byte: only the address counts, and nothing may be read through it.
extern "C" const uint8_t ostrelPanelBmpEnd[] asm("ostrel_panel_bmp_end");
extern "C" const uint8_t ostrelKnobBmp[] asm("ostrel_knob_bmp");
extern "C" const uint8_t ostrelKnobBmpEnd[] asm("ostrel_knob_bmp_end");
extern "C" const uint8_t ostrelButtonBmp[] asm("ostrel_button_bmp");
extern "C" const uint8_t ostrelButtonBmpEnd[] asm("ostrel_button_bmp_end");
extern "C" const uint8_t ostrelPanel2xBmp[] asm("ostrel_panel2x_bmp");
extern "C" const uint8_t ostrelPanel2xBmpEnd[] asm("ostrel_panel2x_bmp_end");
extern "C" const uint8_t ostrelKnob2xBmp[] asm("ostrel_knob2x_bmp");
extern "C" const uint8_t ostrelKnob2xBmpEnd[] asm("ostrel_knob2x_bmp_end");
extern "C" const uint8_t ostrelButton2xBmp[] asm("ostrel_button2x_bmp");
extern "C" const uint8_t ostrelButton2xBmpEnd[] asm("ostrel_button2x_bmp_end");

namespace {

struct Entry {
    long id;
    const uint8_t* begin;
    const uint8_t* end;
};

// A further bitmap needs its block above, both declarations and a row here.
const Entry kEntries[] = {
    {128, ostrelPanelBmp, ostrelPanelBmpEnd},
    {129, ostrelKnobBmp, ostrelKnobBmpEnd},
    {130, ostrelButtonBmp, ostrelButtonBmpEnd},
    // The same at scale 2.
    {228, ostrelPanel2xBmp, ostrelPanel2xBmpEnd},
    {229, ostrelKnob2xBmp, ostrelKnob2xBmpEnd},
    {230, ostrelButton2xBmp, ostrelButton2xBmpEnd},
};

}  // namespace

// On a match, out points straight into the library's read-only data, so the caller must neither
// free it nor write to it. For an unknown id the answer is false and out stays as it was.
bool findEmbeddedBitmap(long resourceID, EmbeddedResource& out) {
    for (const Entry& entry : kEntries)
        if (entry.id == resourceID) {
            out.data = entry.begin;
            out.size = (size_t)(entry.end - entry.begin);
            return true;
        }
    return false;
}
