// The editor's view of the LV2 plug-in from the UI's side of the host: a
// mirror of the current program, the channel and the program names, kept
// from the host's port notifications (the control ports) and the plug-in's
// snapshots (its notify output). Gestures go out as control port writes,
// inside the host's touch when it offers one; a program choice or the
// factory bank as a message on the plug-in's event input. Nothing of the
// plug-in's memory is read, so the UI works in a host that keeps it apart.
//
// Threads: everything on the host's UI thread.
#pragma once

#include <lv2/atom/forge.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "instrument/EditorLink.h"
#include "lv2/Messages.h"
#include "lv2/Urids.h"
#include "params/SynthProgram.h"

class COstrelEditor;

namespace ostrel::lv2 {

class UiLink : public EditorLink {
public:
    UiLink(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_URID_Map& map, const LV2UI_Touch* touch);

    // The editor that shows what this link learns; may be null.
    void attach(COstrelEditor* shown) { editor = shown; }
    // Asks the plug-in for its snapshot.
    void greet();
    // The host's notification of a port: a control's value, or the notify
    // output's messages.
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);

    float parameterValue(int index) override;
    void parameterText(int index, char* text) override;
    bool hasPrograms() override { return true; }
    int currentProgram() override { return program; }
    bool programName(int n, char* text) override;
    void beginEdit(int index) override;
    void setParameter(int index, float value) override;
    void endEdit(int index) override;
    void selectProgram(int n) override;
    void loadFactoryBank() override;

private:
    void takeSnapshot(const LV2_Atom_Object* snapshot);
    void takePortValue(int index, float value);
    void sendMessage(LV2_URID kind, bool withProgram, int32_t number);

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    Urids urids;
    LV2_URID eventTransfer = 0;
    LV2_Atom_Forge forge;
    COstrelEditor* editor = nullptr;

    SynthProgram record{};
    int program = 0;
    int channel = 0;
    float nyquist = 22050.0f;
    char names[kNamesSize] = {};
};

}  // namespace ostrel::lv2
