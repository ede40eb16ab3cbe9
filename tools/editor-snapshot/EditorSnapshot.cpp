// ostrel-editor-snapshot FILE.png [ACTION...]: draws the editor headless, as
// it opens on a freshly created plug-in (program 0, the default parameters),
// and writes the picture as a PNG. The same pixels the window shows on either
// system. The actions, taken in order with the clicks a user makes in the
// program list (opening it first where it is closed):
//   --program N  chooses program N (0..127); the list closes
//   --factory    loads the factory bank; the list stays open
//   --list       opens the list
//   --close      closes it with its Close button
//   --readout N  rests the pointer on parameter N's control until its value
//                readout shows
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/COstrelEditor.h"
#include "editor/EditorLayout.h"
#include "editor/ValueReadout.h"
#include "gui/CAnimKnob.h"
#include "gui/CFrame.h"
#include "gui/COnOffButton.h"
#include "tools/editor-snapshot/PngWriter.h"
#include "vst2/COstrelSynth.h"
#include "vst2/EffectEditor.h"

namespace {

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

CPoint centreOf(const CRect& r) { return CPoint{r.left + r.width() / 2, r.top + r.height() / 2}; }

void click(COstrelEditor* editor, const CRect& where) {
    editor->getFrame()->onMouseDown(centreOf(where), kLButton);
    editor->getFrame()->onMouseUp(centreOf(where), 0);
    editor->idle();
}

const char kUsage[] =
    "usage: ostrel-editor-snapshot FILE.png [--program N | --factory | --list | --close | --readout P]...\n"
    "Draws the editor of a fresh plug-in headless, after the program-list clicks\n"
    "given, and writes the picture as a PNG. N is a program number, 0..127;\n"
    "--readout rests the pointer on parameter P's control (0..93) until its readout shows.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

void openList(COstrelEditor* editor) {
    if (!editor->getFrame()->getModalView()) click(editor, ostrel::editor::kProgramNameRect);
}

void rest(COstrelEditor* editor, int param) {
    // The time the pointer rests, without waiting for it.
    static CManualTimeSource clock;
    const CView* control = editor->getKnob(param);
    if (!control) control = editor->getButton(param);
    editor->getFrame()->setTimeSource(&clock);
    editor->getFrame()->onMouseMoved(centreOf(control->getViewSize()), 0);
    clock.advance(ostrel::editor::ValueReadout::kRestMilliseconds);
    editor->idle();
}

// A whole number in low..high, or false.
bool readNumber(const char* text, long low, long high, long& number) {
    char* end = nullptr;
    number = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && number >= low && number <= high;
}

// False for an unknown action or a bad number.
bool act(COstrelEditor* editor, int argc, char** argv, int& i) {
    using namespace ostrel::editor;
    long number = 0;
    if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
        if (!readNumber(argv[++i], 0, ostrel::kNumPrograms - 1, number)) return false;
        openList(editor);
        click(editor, listEntryRect((int)number));
    } else if (std::strcmp(argv[i], "--readout") == 0 && i + 1 < argc) {
        if (!readNumber(argv[++i], 0, COstrelEditor::kNumParams - 1, number)) return false;
        rest(editor, (int)number);
    } else if (std::strcmp(argv[i], "--factory") == 0) {
        openList(editor);
        click(editor, kListFactoryRect);
    } else if (std::strcmp(argv[i], "--list") == 0) {
        openList(editor);
    } else if (std::strcmp(argv[i], "--close") == 0) {
        if (editor->getFrame()->getModalView()) click(editor, kListCloseRect);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) return usage();
    auto* synth = new COstrelSynth(&host);
    auto* editor = ostrel::vst2::panelOf(synth);
    if (!editor) editor = ostrel::vst2::attachEditor(synth);
    bool ok = editor->open(nullptr);
    if (ok) {
        editor->idle();
        for (int i = 2; i < argc; ++i)
            if (!act(editor, argc, argv, i)) {
                delete synth;
                return usage();
            }
        ok = writePng(editor->getFrame()->getSurface(), argv[1]);
    }
    delete synth;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
