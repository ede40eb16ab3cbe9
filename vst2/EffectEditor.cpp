/*
 * Turns the editor calls of a VST 2 host into calls on the panel, translating keys, modifiers,
 * knob modes and sizes on the way. attachEditor builds the chain from the inside out: the link to
 * the effect, the panel that owns the link, then the EffectEditor that owns the panel and
 * registers itself with the effect. From then on the host's calls reach the panel through the
 * effect's editor pointer, and panelOf finds the panel by the same route.
 */
#include "vst2/EffectEditor.h"

#include <new>

#include "editor/COstrelEditor.h"
#include "gui/CKnobGesture.h"
#include "vst2/EffectEditorLink.h"
#include "vst2/abi/audioeffectx.h"

namespace ostrel::vst2 {

namespace {

struct KeyPair {
    unsigned char vst;
    CVirtualKey key;
};

// Every key this interface names; any other code reaches the views as none.
constexpr KeyPair kKeys[] = {
    {VKEY_BACK, kKeyBack},   {VKEY_TAB, kKeyTab},       {VKEY_CLEAR, kKeyClear},   {VKEY_RETURN, kKeyReturn},
    {VKEY_PAUSE, kKeyPause}, {VKEY_ESCAPE, kKeyEscape}, {VKEY_SPACE, kKeySpace},   {VKEY_NEXT, kKeyNext},
    {VKEY_END, kKeyEnd},     {VKEY_HOME, kKeyHome},     {VKEY_LEFT, kKeyLeft},     {VKEY_UP, kKeyUp},
    {VKEY_RIGHT, kKeyRight}, {VKEY_DOWN, kKeyDown},     {VKEY_PAGEUP, kKeyPageUp}, {VKEY_PAGEDOWN, kKeyPageDown},
};

struct ModifierPair {
    unsigned char vst;
    CKeyModifier modifier;
};

constexpr ModifierPair kModifiers[] = {
    {MODIFIER_SHIFT, kModifierShift},
    {MODIFIER_ALTERNATE, kModifierAlternate},
    {MODIFIER_COMMAND, kModifierCommand},
    {MODIFIER_CONTROL, kModifierControl},
};

// The virtual key is a single code and takes the one matching row, while modifiers are bits and
// add up: shift with control sets both panel flags.
CKeyCode keyFrom(const VstKeyCode& vst) {
    CKeyCode key;
    key.character = (int)vst.character;
    for (const KeyPair& pair : kKeys)
        if (pair.vst == vst.virt) key.virt = pair.key;
    for (const ModifierPair& pair : kModifiers)
        if (vst.modifier & pair.vst) key.modifier |= pair.modifier;
    return key;
}

// The array of five is four characters and the terminator, so a literal of any other length does
// not compile. The first character lands in the top byte: "PreS" gives 0x50726553.
constexpr VstInt32 fourCharCode(const char (&code)[5]) {
    return (VstInt32)(((uint32_t)(uint8_t)code[0] << 24) | ((uint32_t)(uint8_t)code[1] << 16) |
                      ((uint32_t)(uint8_t)code[2] << 8) | (uint32_t)(uint8_t)code[3]);
}

constexpr VstInt32 kScaleMessageIndex = fourCharCode("PreS");
constexpr VstInt32 kScaleMessageValue = fourCharCode("AeCs");

// Any mode other than the two named ones, unknown numbers included, becomes circular.
long knobModeFrom(VstInt32 mode) {
    switch (mode) {
        case kRelativCircularMode:
            return kKnobRelativeCircular;
        case kLinearMode:
            return kKnobLinear;
        default:
            return kKnobCircular;
    }
}

}  // namespace

EffectEditor::EffectEditor(AudioEffect* effect, std::unique_ptr<COstrelEditor> editorPanel)
    : AEffEditor(effect), panel(std::move(editorPanel)) {
    // The callback captures the effect, not this editor, and is in place before setEditor makes
    // the editor reachable.
    panel->setHostIdle([effect] {
        if (effect) effect->callHost(audioMasterIdle);
    });
    if (effect) effect->setEditor(this);
}

// Defined here because the header only declares COstrelEditor, and unique_ptr needs the complete
// type to delete it.
EffectEditor::~EffectEditor() = default;

// The host receives a pointer, so the rectangle is a member that outlives the call. Its fields are
// 16 bits wide, so sizes must stay within 32767.
bool EffectEditor::getRect(ERect** answer) {
    EditorSize size = panel->getSize();
    rect.top = 0;
    rect.left = 0;
    rect.bottom = (VstInt16)size.height;
    rect.right = (VstInt16)size.width;
    *answer = &rect;
    return true;
}

bool EffectEditor::open(void* ptr) {
    // Taken before the panel opens, since opening may change the scale and with it the size; only
    // a real change asks the host to resize.
    EditorSize told = panel->getSize();
    systemWindow = ptr;
    if (!panel->open(ptr)) return false;
    EditorSize now = panel->getSize();
    if (now != told)
        if (auto* effectX = dynamic_cast<AudioEffectX*>(effect)) effectX->sizeWindow(now.width, now.height);
    return true;
}

void EffectEditor::close() {
    panel->close();
    systemWindow = nullptr;
}

// Asks the panel instead of testing systemWindow as the base does, because open stores that
// pointer before the panel has opened.
bool EffectEditor::isOpen() { return panel->isOpen(); }

void EffectEditor::idle() { panel->idle(); }

bool EffectEditor::onKeyDown(VstKeyCode& keyCode) { return panel->onKeyDown(keyFrom(keyCode)); }

bool EffectEditor::onKeyUp(VstKeyCode& keyCode) { return panel->onKeyUp(keyFrom(keyCode)); }

bool EffectEditor::setKnobMode(VstInt32 mode) {
    // The call names EditorWindow rather than the panel, so the mode is not kept per editor.
    EditorWindow::setKnobMode(knobModeFrom(mode));
    return true;
}

void EffectEditor::setParameter(VstInt32 index, float value) { panel->setParameter((int)index, value); }

void EffectEditor::programChanged() { panel->programChanged(); }

bool EffectEditor::hostMessage(VstInt32 index, VstIntPtr value, float opt) {
    if (index != kScaleMessageIndex || value != kScaleMessageValue) return false;
    panel->setHostScale(opt);
    return true;
}

COstrelEditor* attachEditor(AudioEffect* effect) {
    auto panel =
        std::unique_ptr<COstrelEditor>(new (std::nothrow) COstrelEditor(std::make_unique<EffectEditorLink>(effect)));
    if (!panel) return nullptr;
    // The constructor hands the new editor to the effect, so the raw pointer needs no owner here.
    // If allocation fails, the panel is freed on return.
    auto* editor = new (std::nothrow) EffectEditor(effect, std::move(panel));
    return editor ? editor->getPanel() : nullptr;
}

COstrelEditor* panelOf(AudioEffect* effect) {
    // The dynamic_cast also yields null for an editor of another class, so a foreign editor is
    // never taken for ours.
    auto* editor = effect ? dynamic_cast<EffectEditor*>(effect->getEditor()) : nullptr;
    return editor ? editor->getPanel() : nullptr;
}

}  // namespace ostrel::vst2
