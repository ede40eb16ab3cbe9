// ostrel-editor-snapshot FILE.png: draws the editor headless, as it opens on
// a freshly created plug-in (program 0, the default parameters), and writes
// the picture as a PNG. The same pixels the window shows on either system.
#include <cstdio>
#include <cstring>

#include "editor/COstrelEditor.h"
#include "gui/CFrame.h"
#include "plugin/COstrelSynth.h"
#include "tools/editor-snapshot/PngWriter.h"

namespace {

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

}  // namespace

const char kUsage[] =
    "usage: ostrel-editor-snapshot FILE.png\n"
    "Draws the editor of a fresh plug-in headless and writes the picture as a PNG.\n";

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    auto* synth = new COstrelSynth(&host);
    auto* editor = dynamic_cast<COstrelEditor*>(synth->getEditor());
    if (!editor) editor = new COstrelEditor(synth);
    bool ok = editor->open(nullptr);
    if (ok) {
        editor->idle();
        ok = writePng(editor->getFrame()->getSurface(), argv[1]);
    }
    delete synth;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
