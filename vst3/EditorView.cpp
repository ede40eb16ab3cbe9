/*
 * Runs the plug-in's editor inside a window the host supplies. attached() opens the editor there
 * and then starts the timer and, on Linux, the event watch; removed() undoes this in reverse.
 * Callbacks from either source reach the editor through onTimer() and onFDIsSet(), which do
 * nothing while it is closed. Size answers to the host go through tell(), and attached() compares
 * the last of them with the size the editor really opened at.
 */
#include "vst3/EditorView.h"

#include <cstring>
#include <new>

#include "editor/COstrelEditor.h"
#include "gui/CKeyCode.h"
#include "vst3/Vst3Instrument.h"

#if defined(_WIN32)
#include <windows.h>

#include <vector>
#endif

namespace ostrel::vst3adapter {

using namespace vst3;

namespace {

#if defined(_WIN32)
constexpr const char* kPlatformType = kPlatformTypeHWND;

// The views whose timers run, by timer: a TIMERPROC is told only the timer.
std::vector<std::pair<UINT_PTR, EditorView*>>& timedViews() {
    // Shared by the views in this module and used without a lock, so it may be touched on the
    // user-interface thread only.
    static std::vector<std::pair<UINT_PTR, EditorView*>> views;
    return views;
}

void CALLBACK onViewTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // The list is being walked here, so onTimer() must not attach or remove a view: that would
    // change the vector under the loop.
    for (const auto& [timer, view] : timedViews())
        if (timer == id) view->onTimer();
}
#else
constexpr const char* kPlatformType = kPlatformTypeX11EmbedWindowID;
#endif

}  // namespace

EditorView* EditorView::create(Vst3Instrument& plugin, COstrelEditor& editor) {
    // Running out of memory gives null instead of an exception thrown across the host's interface.
    return new (std::nothrow) EditorView(plugin, editor);
}

EditorView::EditorView(Vst3Instrument& plugin, COstrelEditor& editor) : plugin(plugin), editor(editor) {
    // The casts settle on one base path to the reference count; the destructor uses the same path
    // to give the reference back.
    static_cast<IEditController*>(static_cast<ControllerSide*>(&plugin))->addRef();
}

EditorView::~EditorView() {
    // Covers a host that drops the view without calling removed(); after a proper removal it does
    // nothing. It must come before the release, which may end the plug-in and its editor.
    removed();
    static_cast<IEditController*>(static_cast<ControllerSide*>(&plugin))->release();
}

uint32 PLUGIN_API EditorView::release() {
    // The count is kept in a local because no member may be read after the delete.
    const uint32 count = refs.decrement();
    if (count == 0) delete this;
    return count;
}

tresult PLUGIN_API EditorView::queryInterface(const TUID iid, void** obj) {
    // The bases each bring their own FUnknown, so that request is answered through IPlugView every
    // time: one object must give one FUnknown address.
    if (answerInterface<IPlugView>(iid, obj, this) ||
        answerInterface<FUnknown>(iid, obj, static_cast<IPlugView*>(this)) ||
        answerInterface<Linux::IEventHandler>(iid, obj, this) || answerInterface<Linux::ITimerHandler>(iid, obj, this))
        return kResultOk;
    return refuseInterface(obj);
}

tresult PLUGIN_API EditorView::isPlatformTypeSupported(FIDString type) {
    return type && std::strcmp(type, kPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API EditorView::attached(void* parent, FIDString type) {
    if (!parent || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    // A second attach without a removal must not leave the earlier timer or handlers registered.
    stopLoop();
    // Taken before the open, which can change the size. If the host has never asked, the editor's
    // present size stands in.
    const EditorSize expected = told ? *told : editor.getSize();
    if (!editor.open(parent)) return kResultFalse;
    // Set only once the open has succeeded, so removed() never closes an editor that this view did
    // not open.
    attachedToHost = true;
    startLoop();
    if (editor.getSize() != expected && frame) {
        // Records the new size before the host is asked to resize: told 800 x 600 but opened at
        // 1200 x 900, the view requests {0, 0, 1200, 900}.
        const EditorSize now = tell();
        ViewRect rect{0, 0, now.width, now.height};
        frame->resizeView(this, &rect);
    }
    return kResultOk;
}

tresult PLUGIN_API EditorView::removed() {
    // The handlers go first: the connection they watch ends with the window.
    stopLoop();
    if (attachedToHost) editor.close();
    attachedToHost = false;
    return kResultOk;
}

bool EditorView::startLoop() {
#if defined(_WIN32)
    // With no window given, the system picks the id and calls onViewTimer with it; 0 means no
    // timer was made.
    timerId = SetTimer(nullptr, 0, static_cast<UINT>(kIdleMilliseconds), onViewTimer);
    if (timerId) timedViews().push_back({timerId, this});
    return timerId != 0;
#else
    runLoop = queryAs<Linux::IRunLoop>(frame);
    if (!runLoop) runLoop = plugin.hostRunLoop();
    if (!runLoop) return false;
    const int fd = editor.getConnectionFd();
    // Remembers whether the registration took, so stopLoop() unregisters only what was registered.
    // The redraw timer below is requested either way.
    watchingEvents = fd >= 0 && runLoop->registerEventHandler(this, fd) == kResultOk;
    runLoop->registerTimer(this, kIdleMilliseconds);
    return true;
#endif
}

void EditorView::stopLoop() {
#if defined(_WIN32)
    // A zero id means nothing is running, which makes repeated calls harmless.
    if (!timerId) return;
    KillTimer(nullptr, timerId);
    auto& views = timedViews();
    // Running timers have distinct ids, so at most one entry matches, and stepping past the one
    // that slides into its place misses nothing.
    for (size_t n = 0; n < views.size(); ++n)
        if (views[n].first == timerId) views.erase(views.begin() + static_cast<std::ptrdiff_t>(n));
    timerId = 0;
#else
    if (!runLoop) return;
    if (watchingEvents) runLoop->unregisterEventHandler(this);
    runLoop->unregisterTimer(this);
    watchingEvents = false;
    // Comes last: the loop is needed for the calls above, and an empty pointer marks it as
    // stopped.
    runLoop.reset();
#endif
}

void PLUGIN_API EditorView::onFDIsSet(Linux::FileDescriptor) {
    if (editor.isOpen()) editor.handleEvents();
}

void PLUGIN_API EditorView::onTimer() {
    if (editor.isOpen()) editor.idle();
}

// Characters only: the key codes of named keys are not among the facts
// these declarations come from.
tresult PLUGIN_API EditorView::onKeyDown(char16 character, int16, int16) {
    CKeyCode key;
    key.character = character;
    // A zero character, as from a named key, is turned down before the editor is asked, so the
    // host can use the key itself.
    return character && editor.isOpen() && editor.onKeyDown(key) ? kResultTrue : kResultFalse;
}

EditorSize EditorView::tell() {
    told = editor.getSize();
    return *told;
}

tresult PLUGIN_API EditorView::getSize(ViewRect* size) {
    if (!size) return kInvalidArgument;
    const EditorSize fixed = tell();
    *size = {0, 0, fixed.width, fixed.height};
    return kResultTrue;
}

// The size is fixed: a host asking for another keeps this one.
tresult PLUGIN_API EditorView::onSize(ViewRect* newSize) { return newSize ? kResultTrue : kInvalidArgument; }

tresult PLUGIN_API EditorView::checkSizeConstraint(ViewRect* rect) {
    if (!rect) return kInvalidArgument;
    const EditorSize fixed = tell();
    // Keeps the host's top left corner and moves the other two edges: with left at 10 and a width
    // of 800, right becomes 810.
    rect->right = rect->left + fixed.width;
    rect->bottom = rect->top + fixed.height;
    return kResultTrue;
}

// Stores the pointer without taking a reference. attached() uses it for the resize request and, on
// Linux, to find the run loop, so it has to be set before then; a later frame does not move
// handlers already registered.
tresult PLUGIN_API EditorView::setFrame(IPlugFrame* newFrame) {
    // The host's frame outlives the view; it is asked for its run loop only.
    frame = newFrame;
    return kResultOk;
}

}  // namespace ostrel::vst3adapter
