// MIDI controllers reach a plug-in as parameter changes: the host asks the
// controller which parameter each controller number drives.
#pragma once

#include "FUnknown.h"

namespace vst3 {

// Controller numbers 0..127 are the MIDI controllers; the channel-wide
// messages that are not controllers get numbers past them.
enum ControllerNumbers : CtrlNumber {
    kCtrlModWheel = 1,
    kCtrlVolume = 7,
    kCtrlExpression = 11,
    kCtrlSustainOnOff = 64,
    kCtrlAllSoundsOff = 120,
    kCtrlAllNotesOff = 123,
    kAfterTouch = 128,  // channel pressure
    kPitchBend = 129,
    kCountCtrlNumber = 130,
    kCtrlProgramChange = 130,
    kCtrlPolyPressure = 131,
};

class IMidiMapping : public FUnknown {
public:
    // kResultTrue and the parameter in id when the controller is mapped,
    // kResultFalse otherwise.
    virtual tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                           CtrlNumber midiControllerNumber, ParamID& id) = 0;

    static constexpr Uid iid = makeUid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

protected:
    ~IMidiMapping() = default;
};

}  // namespace vst3
