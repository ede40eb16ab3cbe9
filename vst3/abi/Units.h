// Units and program lists: how a plug-in names its factory programs to a
// host, and the host's handler told when they change.
#pragma once

#include "FUnknown.h"

namespace vst3 {

// Only pointers to the stream appear below, so a forward declaration is enough; code that calls
// its methods needs the full definition.
class IBStream;

constexpr UnitID kRootUnitId = 0;
// Zero is already the root's id, so "no parent" needs a value outside the ids in use.
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

// Filled in by one binary and read by another, so field order, widths and packing must match on
// both sides.
struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    // Bounds programIndex in the calls below: a count of 3 allows 0 to 2.
    int32 programCount;
};

// Calls go through vtable slots, so adding, removing or reordering virtuals breaks binaries
// already built against this layout.
class IUnitInfo : public FUnknown {
public:
    virtual int32 PLUGIN_API getUnitCount() = 0;
    // Takes a position from 0 to getUnitCount() - 1, not a UnitID; the id comes back in info.
    virtual tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 PLUGIN_API getProgramListCount() = 0;
    virtual tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                              String128 attributeValue) = 0;
    // The answer is a tresult, whose success value is zero, so compare it with the result
    // constants rather than testing it as a bool.
    virtual tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                   String128 name) = 0;
    virtual UnitID PLUGIN_API getSelectedUnit() = 0;
    virtual tresult PLUGIN_API selectUnit(UnitID unitId) = 0;
    virtual tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                            UnitID& unitId) = 0;
    // programIndex decides how the first argument is read: 0 or above makes it a program list id,
    // -1 a unit id.
    virtual tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

    static constexpr Uid iid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

protected:
    // Protected, so outside code cannot delete through this interface; lifetime is governed by
    // FUnknown's reference count.
    ~IUnitInfo() = default;
};

// Has its own iid, so a host asks for it through queryInterface separately from IUnitInfo.
class IProgramListData : public FUnknown {
public:
    virtual tresult PLUGIN_API programDataSupported(ProgramListID listId) = 0;
    virtual tresult PLUGIN_API getProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
    virtual tresult PLUGIN_API setProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;

    static constexpr Uid iid = makeUid(0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF);

protected:
    ~IProgramListData() = default;
};

// The host's; programIndex -1 means the whole list changed.
class IUnitHandler : public FUnknown {
public:
    // Runs from plug-in to host, the reverse of IUnitInfo::selectUnit.
    virtual tresult PLUGIN_API notifyUnitSelection(UnitID unitId) = 0;
    virtual tresult PLUGIN_API notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;

    static constexpr Uid iid = makeUid(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);

protected:
    ~IUnitHandler() = default;
};

}  // namespace vst3
