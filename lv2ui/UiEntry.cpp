// The UI binary's one export, lv2ui_descriptor: the editor opened in the
// host's parent window (ui:parent), driven by the host's idle calls
// (ui:idleInterface), its fixed size told through ui:resize where offered.
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <memory>
#include <new>

#include "editor/COstrelEditor.h"
#include "lv2/BundleFacts.h"
#include "lv2ui/UiLink.h"

namespace {

using ostrel::lv2::UiLink;

struct Ui {
    UiLink* link = nullptr;  // owned by the editor
    std::unique_ptr<COstrelEditor> editor;
};

const void* feature(const LV2_Feature* const* features, const char* uri) {
    for (int i = 0; features && features[i]; ++i)
        if (features[i]->URI && std::strcmp(features[i]->URI, uri) == 0) return features[i]->data;
    return nullptr;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    if (!pluginUri || std::strcmp(pluginUri, ostrel::lv2::kPluginUri) != 0 || !widget) return nullptr;
    void* parent = const_cast<void*>(feature(features, LV2_UI__parent));
    const auto* map = static_cast<const LV2_URID_Map*>(feature(features, LV2_URID__map));
    if (!parent || !map || !map->map) return nullptr;
    const auto* touch = static_cast<const LV2UI_Touch*>(feature(features, LV2_UI__touch));
    const auto* resize = static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize));
    try {
        auto ui = std::make_unique<Ui>();
        auto link = std::make_unique<UiLink>(write, controller, *map, touch);
        ui->link = link.get();
        ui->editor = std::make_unique<COstrelEditor>(std::move(link));
        ui->link->attach(ui->editor.get());
        if (!ui->editor->open(parent)) return nullptr;
        *widget = ui->editor->getWindowHandle();
        const EditorSize size = ui->editor->getSize();
        if (resize && resize->ui_resize) resize->ui_resize(resize->handle, size.width, size.height);
        ui->link->greet();
        return ui.release();
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) {
    auto* ui = static_cast<Ui*>(handle);
    if (ui->editor) ui->editor->close();
    delete ui;
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    static_cast<Ui*>(handle)->link->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle) {
    auto* ui = static_cast<Ui*>(handle);
    ui->editor->idle();
    return ui->editor->isOpen() ? 0 : 1;
}

const LV2UI_Idle_Interface kIdle = {idle};

const void* extensionData(const char* uri) {
    if (uri && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdle;
    return nullptr;
}

const LV2UI_Descriptor kDescriptor = {ostrel::lv2::kUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
