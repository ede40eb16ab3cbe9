// What the editor costs the host: one idle with nothing changed, one idle
// after all 94 parameters changed (each at scale 1 and at scale 2, the
// argument), one forwarded change on the calling (audio) thread, an idle
// with the value readout shown, opening the editor headless and in an X11
// window; and the program strip: an idle with its list open, a step to the
// next program (every control redrawn), the list opened and closed.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "editor/COstrelEditor.h"
#include "editor/EditorLayout.h"
#include "editor/ValueReadout.h"
#include "gui/CFrame.h"
#include "gui/ScaleChoice.h"
#include "vst2/COstrelSynth.h"
#include "vst2/EffectEditor.h"

namespace {

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

struct Plugin {
    // The user's choice of scale, so that no desktop's DPI decides it.
    explicit Plugin(int scale = 1) : synth(new COstrelSynth(&host)) {
        setenv(kScaleOverrideVariable, scale == 2 ? "2" : "1", 1);
        editor = ostrel::vst2::panelOf(synth);
        if (!editor) editor = ostrel::vst2::attachEditor(synth);
    }
    ~Plugin() { delete synth; }
    COstrelSynth* synth;
    COstrelEditor* editor;
};

void BM_IdleNothingChanged(benchmark::State& state) {
    Plugin p((int)state.range(0));
    p.editor->open(nullptr);
    p.editor->idle();
    for (auto _ : state) p.editor->idle();
}
BENCHMARK(BM_IdleNothingChanged)->Arg(1)->Arg(2);

void BM_IdleAll94Changed(benchmark::State& state) {
    Plugin p((int)state.range(0));
    p.editor->open(nullptr);
    p.editor->idle();
    unsigned round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 94; ++i) p.editor->setParameter(i, (float)((i * 37 + round * 11) % 94) / 93.0f);
        p.editor->idle();
    }
}
BENCHMARK(BM_IdleAll94Changed)->Arg(1)->Arg(2);

// The part of a parameter change that the editor adds on the changing thread.
void BM_ForwardedChange(benchmark::State& state) {
    Plugin p;
    p.editor->open(nullptr);
    unsigned round = 0;
    for (auto _ : state) p.editor->setParameter(7, (float)(++round % 100) / 100.0f);
}
BENCHMARK(BM_ForwardedChange);

// The pointer resting on the cutoff knob: the readout shown and its text
// read again at every idle.
void BM_IdleReadoutShown(benchmark::State& state) {
    Plugin p;
    p.editor->open(nullptr);
    CManualTimeSource clock;
    p.editor->getFrame()->setTimeSource(&clock);
    const CRect& knob = ostrel::editor::knobRect(ostrel::editor::knobOrigin(ostrel::editor::kSections[1], 2));
    p.editor->getFrame()->onMouseMoved(CPoint{knob.left + 24, knob.top + 24}, 0);
    clock.advance(ostrel::editor::ValueReadout::kRestMilliseconds);
    p.editor->idle();
    if (p.editor->getReadoutParameter() != 7) state.SkipWithError("no readout");
    for (auto _ : state) p.editor->idle();
}
BENCHMARK(BM_IdleReadoutShown);

void click(COstrelEditor* editor, const CRect& r) {
    CPoint at{r.left + r.width() / 2, r.top + r.height() / 2};
    editor->getFrame()->onMouseDown(at, kLButton);
    editor->getFrame()->onMouseUp(at, 0);
    editor->idle();
}

void BM_IdleListOpenNothingChanged(benchmark::State& state) {
    Plugin p;
    p.editor->open(nullptr);
    p.editor->idle();
    click(p.editor, ostrel::editor::kProgramNameRect);
    for (auto _ : state) p.editor->idle();
}
BENCHMARK(BM_IdleListOpenNothingChanged);

void BM_StepToTheNextProgram(benchmark::State& state) {
    Plugin p;
    p.editor->open(nullptr);
    p.editor->idle();
    for (auto _ : state) click(p.editor, ostrel::editor::kProgramNextRect);
}
BENCHMARK(BM_StepToTheNextProgram)->Unit(benchmark::kMicrosecond);

void BM_ListOpenAndClose(benchmark::State& state) {
    Plugin p;
    p.editor->open(nullptr);
    p.editor->idle();
    for (auto _ : state) {
        click(p.editor, ostrel::editor::kProgramNameRect);
        click(p.editor, ostrel::editor::kListCloseRect);
    }
}
BENCHMARK(BM_ListOpenAndClose)->Unit(benchmark::kMillisecond);

void BM_OpenCloseHeadless(benchmark::State& state) {
    Plugin p;
    for (auto _ : state) {
        p.editor->open(nullptr);
        p.editor->idle();
        p.editor->close();
    }
}
BENCHMARK(BM_OpenCloseHeadless)->Unit(benchmark::kMillisecond);

// Until the first paint: window created, mapped, exposed and filled.
void BM_OpenCloseWindow(benchmark::State& state) {
    Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 820, 664, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    Plugin p;
    for (auto _ : state) {
        p.editor->open(reinterpret_cast<void*>(parent));
        while (p.editor->getFrame()->getPushedRegionCount() == 0) p.editor->idle();
        p.editor->close();
    }
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}
BENCHMARK(BM_OpenCloseWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
