// A small plug-in for the editor's tests: 94 parameters whose display text
// is "v=0.50", a few with texts that exercise the label's rules, one
// quantised parameter, and every host callback recorded.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "vst2/abi/audioeffectx.h"

namespace ostrel::test {

struct HostEvent {
    VstInt32 opcode;
    VstInt32 index;
    float opt;
    bool operator==(const HostEvent&) const = default;
};

// Every callback of every fake plug-in, in order (thread-safe).
class HostLog {
public:
    static VstIntPtr VSTCALLBACK callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt);
    static void clear();
    // Without audioMasterIdle, which the editor sends at its own pace during gestures.
    static std::vector<HostEvent> edits();
    static int idleCount();
};

class FakePlugin : public AudioEffectX {
public:
    static constexpr int kQuantised = 5;  // 8 steps, shown "step N"
    static constexpr int kLongText = 1;   // "12345678" from 0.9 on
    static constexpr int kEmptyText = 4;  // "" below 0.1
    static constexpr int kSteps = 8;

    FakePlugin();

    void processReplacing(float**, float**, VstInt32) override {}
    // Stores (quantised where it applies) and forwards the host value to an open editor.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterDisplay(VstInt32 index, char* text) override;

    // The value every parameter starts with: all different, switches alternating.
    static float initialValue(int index);
    // The display text the plug-in gives for value at index.
    static void displayFor(int index, float value, char* text);
    static float quantise(int index, float value);

private:
    std::atomic<float> values[94];
};

}  // namespace ostrel::test
