/*
 * Stands in for the plug-in and the host around the editor under test. Host callbacks from every
 * instance go into one log guarded by a mutex, which tests clear and then read as copies.
 * Parameter values are atomics, stored first and then passed on to an open editor.
 */
#include "tests/editor/FakePlugin.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "params/ParamIndex.h"
#include "vst2/EffectEditor.h"

namespace ostrel::test {

namespace {

std::mutex gLogMutex;
std::vector<HostEvent> gLog;

}  // namespace

VstIntPtr VSTCALLBACK HostLog::callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    // Answered before the log is touched, so version queries never count as events.
    if (opcode == audioMasterVersion) return kVstVersion;
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLog.push_back(HostEvent{opcode, index, opt});
    return 0;
}

void HostLog::clear() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLog.clear();
}

std::vector<HostEvent> HostLog::edits() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    std::vector<HostEvent> out;
    for (const HostEvent& e : gLog)
        if (e.opcode != audioMasterIdle) out.push_back(e);
    return out;
}

int HostLog::idleCount() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    int n = 0;
    for (const HostEvent& e : gLog) n += e.opcode == audioMasterIdle;
    return n;
}

FakePlugin::FakePlugin() : AudioEffectX(&HostLog::callback, 1, 94) {
    for (int i = 0; i < 94; ++i) values[i].store(initialValue(i));
}

// Continuous values climb from 0.1 at index 0 to 0.9 at index 93, leaving room to move both ways.
float FakePlugin::initialValue(int index) {
    if (params::isSwitchParameter(index)) return (index % 2) ? 1.0f : 0.0f;
    return quantise(index, 0.1f + 0.8f * (float)index / 93.0f);
}

float FakePlugin::quantise(int index, float value) {
    if (index != kQuantised) return value;
    // Rounds to the nearest of eight values from 0 to 1: 0.5 becomes floor(4.0) / 7, about 0.571.
    return std::floor(value * (kSteps - 1) + 0.5f) / (kSteps - 1);
}

// The text buffer must hold nine bytes, eight characters and the terminator.
void FakePlugin::displayFor(int index, float value, char* text) {
    if (index == kQuantised)
        std::snprintf(text, 9, "step %d", (int)std::floor(value * (kSteps - 1) + 0.5f));
    else if (index == kLongText && value >= 0.9f)
        std::strcpy(text, "12345678");
    else if (index == kEmptyText && value < 0.1f)
        text[0] = 0;
    else
        std::snprintf(text, 9, "v=%.2f", value);
}

void FakePlugin::setParameter(VstInt32 index, float value) {
    if (index >= 0 && index < 94) values[index].store(quantise(index, value));
    // The editor receives the value as passed in, not the quantised one; the store comes first so
    // that display text asked for from here on is current.
    if (editor && editor->isOpen()) static_cast<ostrel::vst2::EffectEditor*>(editor)->setParameter(index, value);
}

float FakePlugin::getParameter(VstInt32 index) { return index >= 0 && index < 94 ? values[index].load() : 0.0f; }

void FakePlugin::getParameterDisplay(VstInt32 index, char* text) {
    if (index < 0 || index >= 94) {
        text[0] = 0;
        return;
    }
    displayFor(index, values[index].load(), text);
}

}  // namespace ostrel::test
