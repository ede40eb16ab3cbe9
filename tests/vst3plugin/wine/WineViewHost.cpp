// A minimal Windows VST 3 host for the view test under Wine: loads the
// bundle's module, builds the instrument, asks its controller for the editor
// view and attaches it to a borderless window at the screen's top left. The
// host's message loop runs for the given seconds (the view redraws from a
// timer of its own), and every edit the view sends is printed, one per line:
//   size WIDTH HEIGHT (as told before attached) / start ID VALUE / begin ID /
//   edit ID VALUE / end ID / final ID VALUE / removed
//
//   ostrel-wine-view-host BUNDLE_BINARY.vst3 SECONDS PARAM
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vst3/abi/Component.h"
#include "vst3/abi/EditController.h"
#include "vst3/abi/Factory.h"
#include "vst3/abi/PlugView.h"

namespace {

using namespace vst3;

class PrintingHandler final : public IComponentHandler {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (answerInterface<IComponentHandler>(iid, obj, this) || answerInterface<FUnknown>(iid, obj, this))
            return kResultOk;
        return refuseInterface(obj);
    }
    uint32 PLUGIN_API addRef() override { return 2; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API beginEdit(ParamID id) override { return say("begin %u\n", id); }
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override {
        std::printf("edit %u %.9g\n", (unsigned)id, value);
        std::fflush(stdout);
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(ParamID id) override { return say("end %u\n", id); }
    tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }

private:
    tresult say(const char* format, ParamID id) {
        std::printf(format, (unsigned)id);
        std::fflush(stdout);
        return kResultOk;
    }
};

void runFor(DWORD milliseconds) {
    const DWORD stopAt = GetTickCount() + milliseconds;
    while ((LONG)(stopAt - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: ostrel-wine-view-host MODULE.vst3 SECONDS PARAM\n");
        return 2;
    }
    HMODULE module = LoadLibraryA(argv[1]);
    if (!module) {
        std::fprintf(stderr, "cannot load %s: %lu\n", argv[1], GetLastError());
        return 1;
    }
    using InitEntry = bool(PLUGIN_API*)();
    using FactoryEntry = IPluginFactory*(PLUGIN_API*)();
    auto init = reinterpret_cast<InitEntry>(reinterpret_cast<void*>(GetProcAddress(module, "InitDll")));
    auto getFactory =
        reinterpret_cast<FactoryEntry>(reinterpret_cast<void*>(GetProcAddress(module, "GetPluginFactory")));
    if (!getFactory || (init && !init())) {
        std::fprintf(stderr, "not a VST 3 module\n");
        return 1;
    }
    IPluginFactory* factory = getFactory();
    PClassInfo info{};
    void* obj = nullptr;
    if (!factory || factory->getClassInfo(0, &info) != kResultOk ||
        factory->createInstance(info.cid, IComponent::iid.data(), &obj) != kResultOk) {
        std::fprintf(stderr, "no instrument\n");
        return 1;
    }
    auto* component = static_cast<IComponent*>(obj);
    component->initialize(nullptr);
    IPtr<IEditController> controller = queryAs<IEditController>(component);
    PrintingHandler handler;
    IPlugView* view = controller ? controller->createView(kEditorViewType) : nullptr;
    ViewRect rect{};
    if (!view || view->isPlatformTypeSupported(kPlatformTypeHWND) != kResultTrue ||
        view->getSize(&rect) != kResultTrue) {
        std::fprintf(stderr, "no editor view\n");
        return 1;
    }
    controller->setComponentHandler(&handler);
    std::printf("size %d %d\n", (int)rect.getWidth(), (int)rect.getHeight());

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "OstrelWineViewHost";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "host", WS_POPUP | WS_VISIBLE, 0, 0, rect.getWidth(),
                                  rect.getHeight(), nullptr, nullptr, windowClass.hInstance, nullptr);
    const ParamID param = (ParamID)std::atoi(argv[3]);
    std::printf("start %u %.9g\n", (unsigned)param, controller->getParamNormalized(param));
    std::fflush(stdout);
    if (view->attached(window, kPlatformTypeHWND) != kResultOk) {
        std::fprintf(stderr, "attached failed\n");
        return 1;
    }
    runFor((DWORD)(std::atof(argv[2]) * 1000));
    std::printf("final %u %.9g\n", (unsigned)param, controller->getParamNormalized(param));
    view->removed();
    std::printf("removed %d\n", GetWindow(window, GW_CHILD) == nullptr ? 1 : 0);
    std::fflush(stdout);
    view->release();
    DestroyWindow(window);
    controller->setComponentHandler(nullptr);
    controller.reset();
    component->terminate();
    component->release();
    factory->release();
    return 0;
}
