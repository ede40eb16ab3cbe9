// ostrel-editor-snapshot FILE.png [--factory] [--program N] [--list]: draws
// the editor headless, as it opens on a freshly created plug-in (program 0,
// the default parameters), and writes the picture as a PNG. The same pixels
// the window shows on either system. --factory loads the factory bank and
// --program N (1..128) chooses a program, both with the clicks a user makes
// in the program list; --list leaves that list open.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/COstrelEditor.h"
#include "editor/EditorLayout.h"
#include "gui/CFrame.h"
#include "plugin/COstrelSynth.h"
#include "tools/editor-snapshot/PngWriter.h"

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

int usage() {
    std::fprintf(stderr, "usage: ostrel-editor-snapshot FILE.png [--factory] [--program N] [--list]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    bool factory = false, list = false;
    int program = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--factory") == 0) {
            factory = true;
        } else if (std::strcmp(argv[i], "--list") == 0) {
            list = true;
        } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            program = std::atoi(argv[++i]);
            if (program < 1 || program > 128) return usage();
        } else {
            return usage();
        }
    }
    auto* synth = new COstrelSynth(&host);
    auto* editor = dynamic_cast<COstrelEditor*>(synth->getEditor());
    if (!editor) editor = new COstrelEditor(synth);
    bool ok = editor->open(nullptr);
    if (ok) {
        editor->idle();
        using namespace ostrel::editor;
        if (factory || program || list) click(editor, kProgramNameRect);
        if (factory) click(editor, kListFactoryRect);
        if (program) click(editor, listEntryRect(program - 1));
        if (list && program) click(editor, kProgramNameRect);
        if (!list && editor->getFrame()->getModalView()) click(editor, kListCancelRect);
        ok = writePng(editor->getFrame()->getSurface(), argv[1]);
    }
    delete synth;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
