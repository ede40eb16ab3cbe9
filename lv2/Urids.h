// The URIs the plug-in meets at run time, mapped once at instantiation
// through the host's urid:map.
#pragma once

#include <lv2/urid/urid.h>

namespace ostrel::lv2 {

struct Urids {
    LV2_URID midiEvent = 0;
    LV2_URID atomSequence = 0;
    LV2_URID atomObject = 0;
    LV2_URID atomBlank = 0;
    LV2_URID atomChunk = 0;
    LV2_URID atomInt = 0;
    LV2_URID atomFloat = 0;
    LV2_URID beatTime = 0;
    LV2_URID bankState = 0;
    LV2_URID programState = 0;
    LV2_URID uiHello = 0;
    LV2_URID selectProgram = 0;
    LV2_URID loadFactoryBank = 0;
    LV2_URID snapshot = 0;
    LV2_URID programNumber = 0;
    LV2_URID channel = 0;
    LV2_URID sampleRate = 0;
    LV2_URID record = 0;
    LV2_URID names = 0;

    void map(const LV2_URID_Map& map);
};

}  // namespace ostrel::lv2
