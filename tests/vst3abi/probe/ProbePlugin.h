// A silent instrument that answers every call a host makes and records it:
// the test fixture that shows what a real host does with a VST 3 plug-in.
// One class plays three roles: component and controller in one object, or
// either half of a split pair.
#pragma once

#include <atomic>

#include "tests/vst3abi/probe/ProbeIds.h"
#include "vst3/abi/AudioProcessor.h"
#include "vst3/abi/Component.h"
#include "vst3/abi/EditController.h"
#include "vst3/abi/Messages.h"
#include "vst3/abi/MidiMapping.h"
#include "vst3/abi/Units.h"

namespace probe {

// The role is passed to the constructor and kept in role_. Combined makes both isComponent() and
// isController() true, while the other two values make just one of them true.
enum class Role { Combined, Component, Controller };

// IComponent and IEditController share initialize, terminate, setState and
// getState by name; these two sides give each interface its own, so the log
// tells which one the host called.
class ComponentSide : public vst3::IComponent {
public:
    // IComponent and IEditController declare these four functions with identical signatures, so
    // one override in a class deriving from both would replace both at once. Forwarding to
    // differently named virtuals keeps the two calls apart, so ProbePlugin must override the
    // componentX names and not these four.
    vst3::tresult PLUGIN_API initialize(vst3::FUnknown* context) override { return componentInitialize(context); }
    vst3::tresult PLUGIN_API terminate() override { return componentTerminate(); }
    vst3::tresult PLUGIN_API setState(vst3::IBStream* state) override { return componentSetState(state); }
    vst3::tresult PLUGIN_API getState(vst3::IBStream* state) override { return componentGetState(state); }

protected:
    virtual vst3::tresult componentInitialize(vst3::FUnknown* context) = 0;
    virtual vst3::tresult componentTerminate() = 0;
    virtual vst3::tresult componentSetState(vst3::IBStream* state) = 0;
    virtual vst3::tresult componentGetState(vst3::IBStream* state) = 0;
    // Protected and not virtual: nobody can delete the object through a pointer to this side. Its
    // lifetime belongs to the reference count in ProbePlugin.
    ~ComponentSide() = default;
};

class ControllerSide : public vst3::IEditController {
public:
    // The same forwarding for the controller. In the Combined role a host that initializes both
    // interfaces reaches one object twice, once through each side.
    vst3::tresult PLUGIN_API initialize(vst3::FUnknown* context) override { return controllerInitialize(context); }
    vst3::tresult PLUGIN_API terminate() override { return controllerTerminate(); }
    vst3::tresult PLUGIN_API setState(vst3::IBStream* state) override { return controllerSetState(state); }
    vst3::tresult PLUGIN_API getState(vst3::IBStream* state) override { return controllerGetState(state); }

protected:
    virtual vst3::tresult controllerInitialize(vst3::FUnknown* context) = 0;
    virtual vst3::tresult controllerTerminate() = 0;
    virtual vst3::tresult controllerSetState(vst3::IBStream* state) = 0;
    virtual vst3::tresult controllerGetState(vst3::IBStream* state) = 0;
    ~ControllerSide() = default;
};

// What the processing thread saw, kept in fixed storage and written to the
// log from the UI thread when processing stops.
struct ProcessRecord {
    // Valid indexes into events are 0 to 31, so eventCount has to be tested before a store. The
    // storage is fixed because the processing thread must not allocate.
    static constexpr int kMaxEvents = 32;
    static constexpr int kMaxChanges = 64;
    // The absolute position of an event is projectTime plus its own sample offset: a block at 2048
    // with an offset of 452 puts a note off at frame 2500.
    struct EventSeen {
        long long block;
        long long projectTime;  // of the block, -1 without a context
        vst3::Event event;
    };
    // One entry condenses all points a block carries for one parameter. Two points at frames 750
    // and 900, in a block that starts at 512, become points 2, firstOffset 238 and the value of
    // the second; values before the last are not kept.
    struct ChangeSeen {
        long long block;
        vst3::ParamID id;
        int points;
        int firstOffset;
        double lastValue;
    };

    long long calls = 0;
    long long samples = 0;
    long long zeroSampleCalls = 0;
    long long nullOutputCalls = 0;
    int minSamples = 0;
    int maxSamples = 0;
    // The first... fields start at -1 because 0 is a real answer here: mode 0, sample size 0 and
    // no inputs are all things a host can pass. A -1 in the log means nothing was recorded.
    int firstMode = -1;
    int firstSampleSize = -1;
    int firstInputs = -1;
    int firstOutputs = -1;
    int firstOutputChannels = -1;
    unsigned contextStates = 0;
    long long contextCalls = 0;
    double lastTempo = 0;
    double lastContextRate = 0;
    // The int count is the number of array entries in use and can never pass kMaxEvents; the wider
    // total has no such limit. changeCount and changesTotal form the same pair for changes.
    int eventCount = 0;
    long long eventsTotal = 0;
    // The array has no initializer, so only entries below eventCount may be read.
    EventSeen events[kMaxEvents];
    int changeCount = 0;
    long long changesTotal = 0;
    ChangeSeen changes[kMaxChanges];
};

// Each interface base brings its own FUnknown, so the object has several addresses, one per
// interface. A plain conversion to FUnknown is ambiguous, and queryInterface must cast to the
// exact base that was asked for before it writes the pointer.
class ProbePlugin final : public ComponentSide,
                          public vst3::IAudioProcessor,
                          public ControllerSide,
                          public vst3::IEditController2,
                          public vst3::IMidiMapping,
                          public vst3::IUnitInfo,
                          public vst3::IConnectionPoint {
public:
    explicit ProbePlugin(Role role);

    // FUnknown
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    // This one override serves every FUnknown base, so references taken through different
    // interfaces all count in refs_.
    vst3::uint32 PLUGIN_API addRef() override;
    vst3::uint32 PLUGIN_API release() override;

    // IComponent
    vst3::tresult PLUGIN_API getControllerClassId(vst3::TUID classId) override;
    vst3::tresult PLUGIN_API setIoMode(vst3::IoMode mode) override;
    vst3::int32 PLUGIN_API getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult PLUGIN_API getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                        vst3::BusInfo& bus) override;
    vst3::tresult PLUGIN_API getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
    vst3::tresult PLUGIN_API activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                         vst3::TBool state) override;
    vst3::tresult PLUGIN_API setActive(vst3::TBool state) override;

    // IAudioProcessor
    vst3::tresult PLUGIN_API setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                                vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
    vst3::tresult PLUGIN_API getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                               vst3::SpeakerArrangement& arr) override;
    vst3::tresult PLUGIN_API canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 PLUGIN_API getLatencySamples() override;
    // VST 3 hosts call this while the component is inactive. Then follow setActive(1),
    // setProcessing(1) and the process calls, and the shutdown runs in reverse: setProcessing(0),
    // then setActive(0).
    vst3::tresult PLUGIN_API setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult PLUGIN_API setProcessing(vst3::TBool state) override;
    // Called on the processing thread, where file access could stall the audio. What it sees goes
    // into record_ for writeProcessRecord to log later.
    vst3::tresult PLUGIN_API process(vst3::ProcessData& data) override;
    vst3::uint32 PLUGIN_API getTailSamples() override;

    // IEditController
    vst3::tresult PLUGIN_API setComponentState(vst3::IBStream* state) override;
    vst3::int32 PLUGIN_API getParameterCount() override;
    // Takes a position from 0 to getParameterCount() - 1, not a ParamID. The two differ here:
    // position 0 has id 10.
    vst3::tresult PLUGIN_API getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult PLUGIN_API getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                   vst3::String128 string) override;
    vst3::tresult PLUGIN_API getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                   vst3::ParamValue& valueNormalized) override;
    // Normalized values run from 0 to 1. With 127 steps, program 7 is 7 / 127 = 0.055118.
    vst3::ParamValue PLUGIN_API normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue PLUGIN_API plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue PLUGIN_API getParamNormalized(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult PLUGIN_API setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* PLUGIN_API createView(vst3::FIDString name) override;

    // IEditController2
    vst3::tresult PLUGIN_API setKnobMode(vst3::int32 mode) override;
    vst3::tresult PLUGIN_API openHelp(vst3::TBool onlyCheck) override;
    vst3::tresult PLUGIN_API openAboutBox(vst3::TBool onlyCheck) override;

    // IMidiMapping
    vst3::tresult PLUGIN_API getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                                         vst3::CtrlNumber midiControllerNumber,
                                                         vst3::ParamID& id) override;

    // IUnitInfo
    vst3::int32 PLUGIN_API getUnitCount() override;
    vst3::tresult PLUGIN_API getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
    vst3::int32 PLUGIN_API getProgramListCount() override;
    vst3::tresult PLUGIN_API getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult PLUGIN_API getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                            vst3::String128 name) override;
    vst3::tresult PLUGIN_API getProgramInfo(vst3::ProgramListID listId, vst3::int32 programIndex,
                                            vst3::CString attributeId, vst3::String128 attributeValue) override;
    vst3::tresult PLUGIN_API hasProgramPitchNames(vst3::ProgramListID listId, vst3::int32 programIndex) override;
    vst3::tresult PLUGIN_API getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                                 vst3::int16 midiPitch, vst3::String128 name) override;
    vst3::UnitID PLUGIN_API getSelectedUnit() override;
    vst3::tresult PLUGIN_API selectUnit(vst3::UnitID unitId) override;
    vst3::tresult PLUGIN_API getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 busIndex,
                                          vst3::int32 channel, vst3::UnitID& unitId) override;
    vst3::tresult PLUGIN_API setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex,
                                                vst3::IBStream* data) override;

    // IConnectionPoint (split pair only)
    vst3::tresult PLUGIN_API connect(vst3::IConnectionPoint* other) override;
    vst3::tresult PLUGIN_API disconnect(vst3::IConnectionPoint* other) override;
    vst3::tresult PLUGIN_API notify(vst3::IMessage* message) override;

private:
    // Private, so a host can neither delete the object nor place one on the stack; destruction has
    // to come from inside the class.
    ~ProbePlugin();

    // These eight overrides are private but still reachable, because the forwarders in the two
    // sides call them virtually.
    vst3::tresult componentInitialize(vst3::FUnknown* context) override;
    vst3::tresult componentTerminate() override;
    vst3::tresult componentSetState(vst3::IBStream* state) override;
    vst3::tresult componentGetState(vst3::IBStream* state) override;
    vst3::tresult controllerInitialize(vst3::FUnknown* context) override;
    vst3::tresult controllerTerminate() override;
    vst3::tresult controllerSetState(vst3::IBStream* state) override;
    vst3::tresult controllerGetState(vst3::IBStream* state) override;

    bool isComponent() const { return role_ != Role::Controller; }
    bool isController() const { return role_ != Role::Component; }
    // Maps a ParamID to its position in the parameter list, such as id 15 to 5.
    int paramIndex(vst3::ParamID id) const;
    void describeContext(const char* what, vst3::FUnknown* context);
    void writeProcessRecord();
    void sendTestMessage();
    bool readState(vst3::IBStream* state, const char* what);

    Role role_;
    int number_;
    char tag_[16];
    vst3::RefCount refs_;
    vst3::IComponentHandler* handler_ = nullptr;
    vst3::IHostApplication* host_ = nullptr;
    vst3::IConnectionPoint* peer_ = nullptr;
    // Written by the controller and by the processor's parameter changes.
    std::atomic<double> values_[kParamCount];
    // Separate counters for each side, since a Combined object receives both initialize calls and
    // a shared one would number them 1 and 2.
    int componentInits_ = 0;
    int controllerInits_ = 0;
    bool active_ = false;
    bool processing_ = false;
    bool restartPending_ = false;
    bool programsRenamed_ = false;
    // Plain fields without atomics or a lock. Reading them while process runs would be a data
    // race, so the log is written when processing has stopped.
    ProcessRecord record_;
};

}  // namespace probe
