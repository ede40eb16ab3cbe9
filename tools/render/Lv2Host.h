// One LV2 instrument hosted through lilv, the way a host's audio engine runs
// it: the URID map and the block-length options as features, every port
// connected to a buffer of its own, the MIDI of each block as one Atom
// sequence on the event input. One thread uses it, outside any audio
// callback, so it may allocate while it sets up.
#pragma once

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/render/Schedule.h"

namespace ostrel::render {

// A control input as --param and --list-params see it.
struct ControlPort {
    uint32_t index;
    std::string symbol;
    std::string name;
    float minimum, maximum;  // in the port's units (rate-relative bounds already scaled)
    bool toggled;
    std::vector<std::pair<float, std::string>> scalePoints;
};

class Lv2Host {
public:
    Lv2Host();
    ~Lv2Host();
    Lv2Host(const Lv2Host&) = delete;
    Lv2Host& operator=(const Lv2Host&) = delete;

    // target: a plug-in URI or a bundle folder holding one plug-in.
    bool load(const std::string& target, std::string& error);
    bool instantiate(int sampleRate, int maxBlock, int maxEventsPerBlock, std::string& error);
    std::string uri() const;

    const std::vector<ControlPort>& controls() const { return controlPorts; }
    float control(uint32_t index) const { return values[index]; }
    void setControl(uint32_t index, float value) { values[index] = value; }
    const ControlPort* findControl(const std::string& symbol) const;

    // A preset of this plug-in by URI, or by label when no URI matches.
    bool applyPreset(const std::string& key, std::string& error);
    // The plug-in's state through its State interface: the bytes of one
    // property, named by its URI, saved or restored as the only property.
    bool saveStateProperty(const std::string& key, std::vector<uint8_t>& bytes, std::string& error);
    bool restoreStateProperty(const std::string& key, const std::vector<uint8_t>& bytes, std::string& error);

    void activate();
    void deactivate();
    // Renders frames (at most maxBlock) with the events, whose frames are
    // relative to the block start; left and right receive the first two
    // audio outputs (a mono instrument on both).
    void run(const std::vector<TimedMidi>& events, int64_t blockStart, int frames, float* left, float* right);

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid);
    static void setPortValue(const char* symbol, void* data, const void* value, uint32_t size, uint32_t type);
    LV2_URID urid(const char* uri) { return mapUri(this, uri); }
    const LV2_State_Interface* stateInterface(std::string& error) const;
    bool checkFeatures(std::string& error) const;
    bool connectPorts(int maxBlock, int maxEventsPerBlock, std::string& error);
    void writeEvents(const std::vector<TimedMidi>& events, int64_t blockStart);
    void resetAtomBuffer(size_t n);

    LilvWorld* world;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    bool active = false;

    std::vector<std::string> uris;
    LV2_URID_Map map;
    LV2_URID_Unmap unmap;
    int32_t minBlock = 0, maxBlockLength = 0, nominalBlock = 0;
    float rate = 0.0f;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureStore;
    std::vector<const LV2_Feature*> features;

    std::vector<float> values;  // one per port; the controls' values
    std::vector<ControlPort> controlPorts;
    std::vector<std::vector<float>> audioOut, silentIn;
    std::vector<float*> audioOutBuffers;  // the audio outputs in port order
    uint32_t eventPort = UINT32_MAX;
    std::vector<uint64_t> eventBuffer;  // 64-bit words keep the Atom sequence aligned
    struct AtomBuffer {
        std::vector<uint64_t> words;
        bool input;
    };
    std::vector<AtomBuffer> atomOther;
};

}  // namespace ostrel::render
