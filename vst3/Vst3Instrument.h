// The VST 3 plug-in object: component, audio processor and edit controller
// in one, as hosts accept, over the format-neutral instrument. It translates
// the host's calls and nothing else; sound, programs, parameters and state
// all live in the instrument.
//
// The controller half keeps the normalised values a host has set or read
// (a host sets a value there first and sends it to the processor at its
// sample offset in a later block); the processor half applies the host's
// changes to the instrument at their offsets and updates those values.
//
// Threads: process, and the MIDI mapping and queryInterface a host may call
// beside it, on the processing thread: no allocation, no lock. Everything
// else on the host's user-interface thread; state may arrive while
// processing runs.
#pragma once

#include <atomic>
#include <memory>

#include "instrument/BankChunk.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentHost.h"
#include "vst3/BlockPlan.h"
#include "vst3/ParamIds.h"
#include "vst3/PluginSides.h"
#include "vst3/ValueText.h"
#include "vst3/abi/AudioProcessor.h"
#include "vst3/abi/LinuxRunLoop.h"
#include "vst3/abi/MidiMapping.h"
#include "vst3/abi/Units.h"

class COstrelEditor;

namespace ostrel::vst3adapter {

class Vst3Instrument final : public ComponentSide,
                             public vst3::IAudioProcessor,
                             public ControllerSide,
                             public vst3::IEditController2,
                             public vst3::IMidiMapping,
                             public vst3::IUnitInfo,
                             private InstrumentHost {
public:
    // The one class the factory makes.
    static const vst3::Uid kClassId;

    // A new object with one reference, or null when out of memory.
    static Vst3Instrument* create();

    // FUnknown
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return refs.increment(); }
    vst3::uint32 PLUGIN_API release() override;

    // IComponent
    vst3::tresult PLUGIN_API getControllerClassId(vst3::TUID classId) override;
    vst3::tresult PLUGIN_API setIoMode(vst3::IoMode) override { return vst3::kResultOk; }
    vst3::int32 PLUGIN_API getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult PLUGIN_API getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                        vst3::BusInfo& bus) override;
    vst3::tresult PLUGIN_API getRoutingInfo(vst3::RoutingInfo&, vst3::RoutingInfo&) override {
        return vst3::kNotImplemented;
    }
    vst3::tresult PLUGIN_API activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                         vst3::TBool state) override;
    vst3::tresult PLUGIN_API setActive(vst3::TBool state) override;

    // IAudioProcessor
    vst3::tresult PLUGIN_API setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                                vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
    vst3::tresult PLUGIN_API getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                               vst3::SpeakerArrangement& arr) override;
    vst3::tresult PLUGIN_API canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 PLUGIN_API getLatencySamples() override { return 0; }
    vst3::tresult PLUGIN_API setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult PLUGIN_API setProcessing(vst3::TBool) override { return vst3::kResultOk; }
    vst3::tresult PLUGIN_API process(vst3::ProcessData& data) override;
    vst3::uint32 PLUGIN_API getTailSamples() override { return vst3::kNoTail; }

    // IEditController
    vst3::tresult PLUGIN_API setComponentState(vst3::IBStream* state) override;
    vst3::int32 PLUGIN_API getParameterCount() override { return kNumParameterInfos; }
    vst3::tresult PLUGIN_API getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult PLUGIN_API getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                   vst3::String128 string) override;
    vst3::tresult PLUGIN_API getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                   vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue PLUGIN_API normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue PLUGIN_API plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue PLUGIN_API getParamNormalized(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult PLUGIN_API setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* PLUGIN_API createView(vst3::FIDString name) override;

    // IEditController2
    vst3::tresult PLUGIN_API setKnobMode(vst3::int32) override { return vst3::kResultOk; }
    vst3::tresult PLUGIN_API openHelp(vst3::TBool) override { return vst3::kResultFalse; }
    vst3::tresult PLUGIN_API openAboutBox(vst3::TBool) override { return vst3::kResultFalse; }

    // IMidiMapping: the controllers of the instrument's channel.
    vst3::tresult PLUGIN_API getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                                         vst3::CtrlNumber midiControllerNumber,
                                                         vst3::ParamID& id) override;

    // IUnitInfo: the root unit with the list of 128 programs.
    vst3::int32 PLUGIN_API getUnitCount() override { return 1; }
    vst3::tresult PLUGIN_API getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
    vst3::int32 PLUGIN_API getProgramListCount() override { return 1; }
    vst3::tresult PLUGIN_API getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult PLUGIN_API getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                            vst3::String128 name) override;
    vst3::tresult PLUGIN_API getProgramInfo(vst3::ProgramListID, vst3::int32, vst3::CString, vst3::String128) override {
        return vst3::kResultFalse;
    }
    vst3::tresult PLUGIN_API hasProgramPitchNames(vst3::ProgramListID, vst3::int32) override {
        return vst3::kResultFalse;
    }
    vst3::tresult PLUGIN_API getProgramPitchName(vst3::ProgramListID, vst3::int32, vst3::int16,
                                                 vst3::String128) override {
        return vst3::kResultFalse;
    }
    vst3::UnitID PLUGIN_API getSelectedUnit() override { return vst3::kRootUnitId; }
    vst3::tresult PLUGIN_API selectUnit(vst3::UnitID unitId) override;
    vst3::tresult PLUGIN_API getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 busIndex,
                                          vst3::int32 channel, vst3::UnitID& unitId) override;
    vst3::tresult PLUGIN_API setUnitProgramData(vst3::int32, vst3::int32, vst3::IBStream*) override {
        return vst3::kNotImplemented;
    }

    // For the editor's link and view (user-interface thread).
    Instrument& instrumentCore() { return instrument; }
    // The controller's values as the instrument's host values and texts.
    float shownHostValue(int index) const;
    void shownText(int index, char* text) const;
    int shownProgram() const;
    // A user's gesture: the controller shows the value, the host records it
    // and sends it on to the processor.
    void beginHostEdit(int index);
    void editParameter(int index, float hostValue);
    void endHostEdit(int index);
    // A program chosen, or a bank loaded, in the editor; the host reads every
    // value again.
    void chooseProgram(int program);
    void loadBank(const uint8_t* records, int32_t size);
    // The run loop of the host's context, if it lends one that way.
    vst3::IPtr<vst3::Linux::IRunLoop> hostRunLoop() const;

private:
    Vst3Instrument();
    ~Vst3Instrument();

    vst3::tresult initializeComponent(vst3::FUnknown* context) override;
    vst3::tresult terminateComponent() override;
    vst3::tresult setComponentStateBytes(vst3::IBStream* state) override;
    vst3::tresult getComponentStateBytes(vst3::IBStream* state) override;
    vst3::tresult initializeController(vst3::FUnknown* context) override;
    vst3::tresult terminateController() override;
    vst3::tresult setControllerState(vst3::IBStream* state) override;
    vst3::tresult getControllerState(vst3::IBStream* state) override;

    // InstrumentHost
    void parameterChanged(int index, float value) override;
    void valuesChangedByUs();
    void controllerMoved(int index, float value) override;
    void programSwitched() override;

    // Processing thread.
    struct BlockSink;
    void applyChange(const PlannedChange& change, vst3::int32 offset);
    void reportChange(vst3::ParamID id, double normalized, vst3::int32 offset);
    void reportProgramValues(vst3::int32 offset);

    // Any thread: the shown values of the instrument's parameters and program
    // read again from the instrument.
    void refreshShownValues();
    int shownChannel() const;
    ShownSettings shownSettings() const;
    double readShown(int infoIndex) const { return shown[infoIndex].load(std::memory_order_relaxed); }
    void writeShown(int infoIndex, double value) { shown[infoIndex].store(value, std::memory_order_relaxed); }

    vst3::RefCount refs;
    Instrument instrument;
    std::atomic<double> shown[kNumParameterInfos];
    double defaults[kNumParameterInfos] = {};
    // Processing thread: what each controller parameter last played.
    double lastControllerValue[kNumControllerParams] = {};
    vst3::IComponentHandler* handler = nullptr;
    vst3::IPtr<vst3::FUnknown> hostContext;
    // Made with the object, opened and closed by its views: values are posted
    // to it from any thread, so it lives as long as the object.
    std::unique_ptr<COstrelEditor> editor;
    bool active = false;
    // Set on activation, taken by the first block that renders (a host may
    // activate from another thread than the one it processes on).
    std::atomic<bool> resumePending{false};
    BlockPlan plan;
    // Processing thread, during process: where controller moves are reported.
    vst3::IParameterChanges* outputChanges = nullptr;
    vst3::int32 outputOffset = 0;
    // User-interface thread: a state as read from the host's stream.
    uint8_t stateBytes[kBankStateChunkSize] = {};
};

}  // namespace ostrel::vst3adapter
