// The base of an editor built on this toolkit: it owns the frame's life
// between open and close, runs idle (the host's effEditIdle, user-interface
// thread), and passes gestures' edit brackets and keys between the host and
// the controls.
#pragma once

#include <atomic>
#include <chrono>

#include "vst2/abi/aeffeditor.h"

class AudioEffect;
class CFrame;

class AEffGUIEditor : public AEffEditor {
public:
    // Attaches itself to the effect (its editor, and effFlagsHasEditor).
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    // Subclasses call these first: open closes a window still open and marks
    // the editor open, close marks it closed before the frame goes.
    bool open(void* ptr) override;
    void close() override;
    // Any thread: true from open to close.
    bool isOpen() override { return opened.load(std::memory_order_acquire); }

    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override { return false; }
    // effSetEditKnobMode: one setting for every knob in the process.
    bool setKnobMode(VstInt32 mode) override;
    static VstInt32 getKnobMode() { return knobMode; }

    // Any thread: a parameter changed in the plug-in.
    virtual void setParameter(VstInt32 index, float value) {}
    virtual void beginEdit(VstInt32 index);
    virtual void endEdit(VstInt32 index);
    // While a control follows the mouse: at a pace of its own, redraws what
    // changed, lets pending paints through and gives the host its idle.
    virtual void doIdleStuff();

    CFrame* getFrame() const { return frame; }

    // The pace of doIdleStuff.
    static constexpr std::chrono::milliseconds kIdleStuffInterval{25};

protected:
    // Runs on the user-interface thread just before each redraw: the place
    // where values handed over from other threads reach the controls.
    virtual void applyPendingChanges() {}

    CFrame* frame = nullptr;

private:
    static VstInt32 knobMode;
    std::atomic<bool> opened{false};
    bool inIdleStuff = false;
    std::chrono::steady_clock::time_point lastIdleStuff{};
};
