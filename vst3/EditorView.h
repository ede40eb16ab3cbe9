// The editor as a VST 3 host sees it: one view on the controller's editor,
// a fixed-size child of the host's window (an X11 window on Linux, an HWND
// on Windows). The view holds a reference on the controller while it lives.
//
// Its scale comes from the user's choice and the desktop (see ScaleChoice):
// the host's own content scale is not read. The size the host is told
// before attached() is the one the editor expects to open at; when the open
// lands on another (a parent on a monitor of another DPI, a desktop setting
// changed meanwhile), the view asks the frame for the size it now has.
//
// Nothing runs on a thread of its own. On Linux the host's run loop (asked
// of the frame, else of the host's context) watches the X connection and
// calls a timer for the redraws; on Windows the host's message loop delivers
// the window's messages and a timer of the UI thread calls the redraws.
// User-interface thread.
#pragma once

#include <optional>

#include "gui/EditorWindow.h"
#include "vst3/abi/LinuxRunLoop.h"
#include "vst3/abi/PlugView.h"

class COstrelEditor;

namespace ostrel::vst3adapter {

class Vst3Instrument;

class EditorView final : public vst3::IPlugView, public vst3::Linux::IEventHandler, public vst3::Linux::ITimerHandler {
public:
    // A new view with one reference, or null when out of memory.
    static EditorView* create(Vst3Instrument& plugin, COstrelEditor& editor);

    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return refs.increment(); }
    vst3::uint32 PLUGIN_API release() override;

    vst3::tresult PLUGIN_API isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult PLUGIN_API attached(void* parent, vst3::FIDString type) override;
    vst3::tresult PLUGIN_API removed() override;
    vst3::tresult PLUGIN_API onWheel(float) override { return vst3::kResultFalse; }
    vst3::tresult PLUGIN_API onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult PLUGIN_API onKeyUp(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
    vst3::tresult PLUGIN_API getSize(vst3::ViewRect* size) override;
    vst3::tresult PLUGIN_API onSize(vst3::ViewRect* newSize) override;
    vst3::tresult PLUGIN_API onFocus(vst3::TBool) override { return vst3::kResultOk; }
    vst3::tresult PLUGIN_API setFrame(vst3::IPlugFrame* newFrame) override;
    vst3::tresult PLUGIN_API canResize() override { return vst3::kResultFalse; }
    vst3::tresult PLUGIN_API checkSizeConstraint(vst3::ViewRect* rect) override;

    // The host's run loop: events on the X connection, and the redraw timer.
    void PLUGIN_API onFDIsSet(vst3::Linux::FileDescriptor fd) override;
    void PLUGIN_API onTimer() override;

    // The redraws between two timer calls.
    static constexpr vst3::Linux::TimerInterval kIdleMilliseconds = 25;

private:
    EditorView(Vst3Instrument& plugin, COstrelEditor& editor);
    ~EditorView();
    bool startLoop();
    void stopLoop();
    // The editor's size, remembered as what the host was told.
    EditorSize tell();

    vst3::RefCount refs;
    Vst3Instrument& plugin;
    COstrelEditor& editor;
    vst3::IPlugFrame* frame = nullptr;
    bool attachedToHost = false;
    // The size last answered to the host, once it has asked.
    std::optional<EditorSize> told;
    // Linux: the loop the handlers are registered with.
    vst3::IPtr<vst3::Linux::IRunLoop> runLoop;
    bool watchingEvents = false;
    // Windows: the UI thread's timer.
    uintptr_t timerId = 0;
};

}  // namespace ostrel::vst3adapter
