// The UI binary's one export, lv2ui_descriptor: the editor opened in the
// host's parent window (ui:parent), driven by the host's idle calls
// (ui:idleInterface), its fixed size told through ui:resize where offered.
// The host's scale factor (ui:scaleFactor in its options) decides the
// editor's scale when the user has not (see ScaleChoice); the window opens
// once, at instantiation, so a factor set later through the options
// interface is kept but leaves the open window as it is: the widget the
// host holds must stay the window it was given.
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "editor/COstrelEditor.h"
#include "lv2/BundleFacts.h"
#include "lv2ui/UiLink.h"
#include "lv2ui/UiOptions.h"

namespace {

using ostrel::lv2::UiLink;
using ostrel::lv2::UiOptions;

struct Ui {
    explicit Ui(const LV2_URID_Map& map) : options(map) {}

    UiLink* link = nullptr;  // owned by the editor
    std::unique_ptr<COstrelEditor> editor;
    UiOptions options;
    float shownScale = 1.0f;  // what the options interface answers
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
        auto ui = std::make_unique<Ui>(*map);
        auto link = std::make_unique<UiLink>(write, controller, *map, touch);
        ui->link = link.get();
        ui->editor = std::make_unique<COstrelEditor>(std::move(link));
        ui->link->attach(ui->editor.get());
        const auto* options = static_cast<const LV2_Options_Option*>(feature(features, LV2_OPTIONS__options));
        if (std::optional<float> factor = ui->options.scaleFactorIn(options)) ui->editor->setHostScale(*factor);
        if (!ui->editor->open(parent)) return nullptr;
        ui->shownScale = static_cast<float>(ui->editor->getScale());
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

uint32_t getOptions(LV2_Handle handle, LV2_Options_Option* options) {
    auto* ui = static_cast<Ui*>(handle);
    return ui->options.get(options, ui->shownScale);
}

uint32_t setOptions(LV2_Handle handle, const LV2_Options_Option* options) {
    auto* ui = static_cast<Ui*>(handle);
    std::optional<float> factor;
    const uint32_t status = ui->options.set(options, factor);
    if (factor) ui->editor->setHostScale(*factor);  // for the next open
    return status;
}

const LV2_Options_Interface kOptions = {getOptions, setOptions};

const void* extensionData(const char* uri) {
    if (uri && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdle;
    if (uri && std::strcmp(uri, LV2_OPTIONS__interface) == 0) return &kOptions;
    return nullptr;
}

const LV2UI_Descriptor kDescriptor = {ostrel::lv2::kUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
