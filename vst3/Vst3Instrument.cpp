/*
 * Presents one object to the host as component, audio processor, controller, MIDI mapping and
 * program list, around one instrument and one editor. Beside the instrument's own values it keeps
 * a set of shown normalised values, which the controller calls and the editor read. Host changes
 * reach the instrument in process(), where the plan drives BlockSink, and the values the
 * instrument took are written back as shown. An edit in the editor goes the other way: it sets the
 * shown value and tells the host's handler. Restoring a state fills the instrument directly and
 * then refreshes the shown values.
 */
#include "vst3/Vst3Instrument.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "editor/COstrelEditor.h"
#include "params/ControllerMap.h"
#include "params/ParamCatalogue.h"
#include "params/ParamMapping.h"
#include "vst3/EditorLinkVst3.h"
#include "vst3/EditorView.h"
#include "vst3/NormalizedValue.h"
#include "vst3/StateStream.h"
#include "vst3/ValueText.h"
#include "vst3/abi/Strings.h"

namespace ostrel::vst3adapter {

using namespace vst3;

// Hosts save this ID in their projects and the factory matches it in createInstance(), so a
// changed value would leave saved projects without their instrument.
const Uid Vst3Instrument::kClassId = makeUid(0x4F73744C, 0x53796E33, 0x8A41D2C5, 0x0E6B9F17);

namespace {

constexpr int32 kStereoChannels = 2;
constexpr int32 kEventChannels = 16;
// The low four bits are left clear for the channel, which applyChange() adds.
constexpr uint8_t kControlChange = 0xB0;
constexpr const char* kOutputBusName = "Output";
constexpr const char* kEventBusName = "MIDI In";
constexpr const char* kRootUnitName = "Root";
constexpr const char* kProgramListName = "Programs";
constexpr const char* kProgramTitle = "Program";
// Controller 1 rests at its middle, where the engine's source starts.
constexpr double kModulationWheelRest = 64.0 / kControllerSteps;

// Rounds to the nearest program, so that a value from normalizedProgram() comes back as the same
// program despite floating-point error. 1.0 gives the last program, NaN the first.
int programOf(double normalized) {
    return static_cast<int>(std::floor(clampNormalized(normalized) * (kNumPrograms - 1) + 0.5));
}

double normalizedProgram(int program) { return static_cast<double>(program) / (kNumPrograms - 1); }

bool isMainBus(int32 index) { return index == 0; }

}  // namespace

// ---------------------------------------------------------------- the object

Vst3Instrument* Vst3Instrument::create() { return new (std::nothrow) Vst3Instrument(); }

// The hidden controllers have no value in the instrument to read, so their rest values are set
// here by hand; the others are read from the instrument. What is shown at the end of construction
// becomes the default reported by getParameterInfo().
Vst3Instrument::Vst3Instrument()
    : instrument(this), editor(std::make_unique<COstrelEditor>(std::make_unique<EditorLinkVst3>(*this))) {
    for (int slot = 0; slot < kNumControllerParams; ++slot) {
        const bool wheel = kControllerParams[static_cast<size_t>(slot)].controller == params::kModulationWheel;
        // Starting from the rest value also means that a glide pedal sent at 0 before it was ever
        // pressed counts as a repeat and is dropped by applyChange().
        lastControllerValue[slot] = wheel ? kModulationWheelRest : 0.0;
        defaults[kFirstControllerInfoIndex + slot] = lastControllerValue[slot];
        writeShown(kFirstControllerInfoIndex + slot, lastControllerValue[slot]);
    }
    refreshShownValues();
    // Must follow the refresh, which fills the values copied here. The loop stops at the program
    // because the controllers' defaults are set above.
    for (int n = 0; n <= kProgramInfoIndex; ++n) defaults[n] = readShown(n);
}

// The editor goes first, while the instrument and the handler its link can reach through this
// object still exist. The handler's reference is the one taken in setComponentHandler().
Vst3Instrument::~Vst3Instrument() {
    editor.reset();
    if (handler) handler->release();
}

uint32 PLUGIN_API Vst3Instrument::release() {
    // The count is kept in a local because refs is gone once the object is deleted.
    const uint32 count = refs.decrement();
    if (count == 0) delete this;
    return count;
}

// The object has several bases that each contain an FUnknown, so the casts pick one. FUnknown must
// always give the same pointer, since hosts compare it to tell whether two interfaces belong to
// one object.
tresult PLUGIN_API Vst3Instrument::queryInterface(const TUID iid, void** obj) {
    // One answer per interface: FUnknown and IPluginBase as the component.
    if (answerInterface<IComponent>(iid, obj, static_cast<ComponentSide*>(this)) ||
        answerInterface<IPluginBase>(iid, obj, static_cast<ComponentSide*>(this)) ||
        answerInterface<FUnknown>(iid, obj, static_cast<ComponentSide*>(this)) ||
        answerInterface<IAudioProcessor>(iid, obj, this) ||
        answerInterface<IEditController>(iid, obj, static_cast<ControllerSide*>(this)) ||
        answerInterface<IEditController2>(iid, obj, this) || answerInterface<IMidiMapping>(iid, obj, this) ||
        answerInterface<IUnitInfo>(iid, obj, this))
        return kResultOk;
    return refuseInterface(obj);
}

// Both halves are this object: a host initialises and terminates it once as
// each, and either call may come twice.
tresult Vst3Instrument::initializeComponent(FUnknown* context) {
    // A null context leaves in place the one given through the other half.
    if (context) hostContext = IPtr<FUnknown>::share(context);
    return kResultOk;
}

tresult Vst3Instrument::terminateComponent() {
    // The context is shared by both halves, so the first of them to be terminated drops it for
    // both.
    hostContext.reset();
    return kResultOk;
}

tresult Vst3Instrument::initializeController(FUnknown* context) { return initializeComponent(context); }

tresult Vst3Instrument::terminateController() {
    setComponentHandler(nullptr);
    return terminateComponent();
}

// ---------------------------------------------------------------- component

tresult PLUGIN_API Vst3Instrument::getControllerClassId(TUID classId) {
    // The controller is this very object: no class of its own.
    if (classId) std::memset(classId, 0, kTuidBytes);
    // With this answer a host asks the component itself for IEditController instead of creating a
    // second object from a class ID.
    return kResultFalse;
}

// Also the validity test for getBusInfo() and activateBus(): a media type and direction with a
// count of 0 has no bus to describe or activate.
int32 PLUGIN_API Vst3Instrument::getBusCount(MediaType type, BusDirection dir) {
    if (type == kAudio && dir == kOutput) return 1;
    if (type == kEvent && dir == kInput) return 1;
    return 0;
}

tresult PLUGIN_API Vst3Instrument::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    if (getBusCount(type, dir) == 0 || !isMainBus(index)) return kInvalidArgument;
    std::memset(&bus, 0, sizeof bus);
    bus.mediaType = type;
    bus.direction = dir;
    bus.channelCount = type == kAudio ? kStereoChannels : kEventChannels;
    copyUtf16(bus.name, type == kAudio ? kOutputBusName : kEventBusName);
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    return kResultTrue;
}

tresult PLUGIN_API Vst3Instrument::activateBus(MediaType type, BusDirection dir, int32 index, TBool) {
    // The requested state is not stored; the call only confirms that the bus exists.
    return getBusCount(type, dir) > 0 && isMainBus(index) ? kResultOk : kInvalidArgument;
}

// Only the step from inactive to active asks for a restart, so a repeated activation does not cut
// sounding notes. The flag is handed to the processing side, where BlockSink::blockStarts() takes
// it.
tresult PLUGIN_API Vst3Instrument::setActive(TBool state) {
    // The engine restarts at the first block, after the changes at its start:
    // as a VST 2 host sets values and then resumes.
    if (state && !active) resumePending.store(true, std::memory_order_release);
    active = state != 0;
    return kResultOk;
}

tresult Vst3Instrument::getComponentStateBytes(IBStream* state) {
    const void* data = nullptr;
    const int32_t size = instrument.saveState(&data, false);
    // writeWhole() goes on after partial writes and refuses a null stream, so a null state ends as
    // kResultFalse.
    return writeWhole(state, data, size) ? kResultOk : kResultFalse;
}

tresult Vst3Instrument::setComponentStateBytes(IBStream* state) {
    // The size is -1 for a failed stream or one holding more than the buffer, and 0 for an empty
    // one; both are turned away before the instrument is touched. setComponentState() reads into
    // the same buffer, so the two calls must not overlap.
    const int32_t size = readWhole(state, stateBytes, sizeof stateBytes);
    if (size <= 0 || instrument.restoreState(stateBytes, size, false) == 0) return kResultFalse;
    // Only after a successful restore, so that a refused state leaves the shown values alone.
    refreshShownValues();
    return kResultOk;
}

// ---------------------------------------------------------------- processor

tresult PLUGIN_API Vst3Instrument::setBusArrangements(SpeakerArrangement*, int32 numIns, SpeakerArrangement* outputs,
                                                      int32 numOuts) {
    // No inputs and one stereo output is the only layout accepted. After a refusal the host can
    // read the layout in force from getBusArrangement().
    if (numIns != 0 || numOuts != 1 || !outputs) return kResultFalse;
    return outputs[0] == SpeakerArr::kStereo ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Vst3Instrument::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    if (dir != kOutput || !isMainBus(index)) return kInvalidArgument;
    arr = SpeakerArr::kStereo;
    return kResultTrue;
}

tresult PLUGIN_API Vst3Instrument::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Vst3Instrument::setupProcessing(ProcessSetup& setup) {
    // Only while inactive; a rate a host could not mean keeps the rate in force.
    if (active) return kResultFalse;
    // Written as a negated comparison so that NaN fails it too; isfinite() then takes out
    // infinity.
    if (!(setup.sampleRate > 0.0) || !std::isfinite(setup.sampleRate)) return kInvalidArgument;
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    instrument.setSampleRate(static_cast<float>(setup.sampleRate));
    // The cutoff is kept in Hz: its normalised value follows the rate. Every
    // other shown value stays, a host's value not yet sent on included.
    writeShown(params::kCutoff, normalizedOf(params::kCutoff, instrument.getParameter(params::kCutoff)));
    return kResultOk;
}

// The steps that the plan calls while it walks through a block. Both channel pointers are null
// when the block cannot be rendered, and process() then gives the plan zero frames.
struct Vst3Instrument::BlockSink {
    Vst3Instrument& plugin;
    float* left;
    float* right;

    void apply(const PlannedChange& change) { plugin.applyChange(change, change.offset); }
    void blockStarts() {
        // The exchange reads and clears the flag in one step, so one activation leads to one
        // resume even if setActive() runs on another thread meanwhile.
        if (plugin.resumePending.exchange(false, std::memory_order_acq_rel)) plugin.instrument.resume();
    }
    void queue(const PlannedMidi& m, int32 offset) { plugin.instrument.midiEvent(m.status, m.data1, m.data2, offset); }
    void render(int32 from, int32 frames) {
        // Set before rendering because controllerMoved() may be called from within it: for a slice
        // that starts at frame 64, the values it reports to the host carry offset 64.
        plugin.outputOffset = from;
        plugin.instrument.render(left + from, right + from, frames, true);
    }
};

// The plan is taken and run even when there is nothing to render, because VST 3 hosts may call
// with no samples just to deliver parameter changes.
tresult PLUGIN_API Vst3Instrument::process(ProcessData& data) {
    const int32 frames = data.numSamples > 0 ? data.numSamples : 0;
    plan.take(data.inputParameterChanges, data.inputEvents, frames);
    // Set before the plan runs, since reportChange() writes to it from inside the run.
    outputChanges = data.outputParameterChanges;
    outputOffset = 0;

    AudioBusBuffers* out = data.numOutputs > 0 ? data.outputs : nullptr;
    // A bus with fewer than two channels counts as no output, which keeps the read of channels[1]
    // below within the array.
    float** channels = out && out->numChannels >= kStereoChannels ? out->channelBuffers32 : nullptr;
    const bool renders = frames > 0 && data.symbolicSampleSize == kSample32 && channels && channels[0] && channels[1];
    BlockSink sink{*this, renders ? channels[0] : nullptr, renders ? channels[1] : nullptr};
    plan.run(renders ? frames : 0, sink);
    // Zero marks no channel as silent, so the host does not skip the audio just written.
    if (renders) out->silenceFlags = 0;
    // The host's object is good for this call only; with null here, reportChange() does nothing
    // between blocks.
    outputChanges = nullptr;
    return kResultOk;
}

// Applies one planned change according to its ID: an instrument parameter, the program, or a
// hidden controller that becomes a MIDI message again. An unknown ID is ignored.
void Vst3Instrument::applyChange(const PlannedChange& change, int32 offset) {
    const double value = clampNormalized(change.value);
    if (isInstrumentParam(change.id)) {
        const int index = static_cast<int>(change.id);
        // The instrument reads list positions on the VST 2 scale. For a list with n = 3, step 2
        // arrives as 2/3; floor(2.667 + 0.0001) is 2, and the instrument gets 2/4 = 0.5.
        instrument.setParameter(index, hostValueOf(index, value));
        // The value as the instrument took it, a list or a range's step.
        writeShown(index, normalizedOf(index, instrument.getParameter(index)));
        return;
    }
    if (change.id == kProgramParamId) {
        instrument.setProgram(programOf(value));
        // The offset places the reported values at the same frame as the program change that
        // caused them.
        reportProgramValues(offset);
        return;
    }
    const int slot = controllerSlotOf(change.id);
    if (slot < 0) return;
    const int controller = kControllerParams[static_cast<size_t>(slot)].controller;
    // A host sends every value again after a restore: the glide pedal must
    // not switch glide off then; a pedal pressed twice does nothing more.
    if (controller == params::kPortamentoSwitch && value == lastControllerValue[slot]) return;
    lastControllerValue[slot] = value;
    writeShown(kFirstControllerInfoIndex + slot, value);
    // With getMidiChannel() at 2 the status is 0xB0 | 2 = 0xB2.
    const auto status = static_cast<uint8_t>(kControlChange | instrument.getMidiChannel());
    instrument.midiEvent(status, static_cast<uint8_t>(controller), static_cast<uint8_t>(controllerValueOf(value)), 0);
}

// Works only during process(); at other times there is no list to write to and the report is
// dropped. A host that gives no queue for the parameter loses just this point.
void Vst3Instrument::reportChange(ParamID id, double normalized, int32 offset) {
    if (!outputChanges) return;
    int32 index = 0;
    IParamValueQueue* queue = outputChanges->addParameterData(id, index);
    if (queue) queue->addPoint(offset, normalized, index);
}

// A new program changes every value: the host hears of each, as of values
// the processor itself changed.
void Vst3Instrument::reportProgramValues(int32 offset) {
    refreshShownValues();
    // Covers the instrument's parameters and the program, the same set the refresh rewrites. The
    // hidden controllers are not part of a program and keep their values.
    for (int n = 0; n <= kProgramInfoIndex; ++n) reportChange(idOfInfoIndex(n), readShown(n), offset);
}

// ---------------------------------------------------------------- the instrument's events

// Any thread: an open editor follows at its next idle.
void Vst3Instrument::parameterChanged(int index, float value) {
    if (editor->isOpen()) editor->setParameter(index, value);
}

// The value comes in on the VST 2 scale and is turned into a normalised one before it is shown and
// reported. Outside process() the shown value still follows, but the host gets no report.
void Vst3Instrument::controllerMoved(int index, float value) {
    const double normalized = normalizedOf(index, value);
    writeShown(index, normalized);
    reportChange(static_cast<ParamID>(index), normalized, outputOffset);
}

void Vst3Instrument::programSwitched() {
    if (editor->isOpen()) editor->programChanged();
}

// Taken from the shown value, not from the instrument, so a channel the host has just set counts
// before the processor has received it.
int Vst3Instrument::shownChannel() const {
    return params::channelFromHost(hostValueOf(params::kChannel, readShown(params::kChannel)));
}

// Builds the settings that texts and plain values are worked out against: the current program's
// record with the shown values laid over it. The channel has a field of its own, which is why the
// loop begins after kChannel.
ShownSettings Vst3Instrument::shownSettings() const {
    ShownSettings shown{{}, shownChannel(), instrument.nyquist()};
    copyFromShared(&shown.record, &instrument.program(instrument.getProgram()), sizeof shown.record);
    // Values the host has set and not yet sent to the processor count too.
    for (int index = params::kChannel + 1; index < kNumInstrumentParams; ++index) {
        // Where hostValueKeepsStored() answers true, the record's own value stands; otherwise the
        // shown value is stored over it.
        const float h = hostValueOf(index, readShown(index));
        if (!params::hostValueKeepsStored(index, h, shown.record, shown.nyquist))
            params::storeParameter(index, h, shown.record, shown.nyquist);
    }
    return shown;
}

// Overwrites whatever the host has set and not yet sent to the processor. Call it only when the
// instrument's values are to win, as after a restore or a program change; setupProcessing() avoids
// it for this reason.
void Vst3Instrument::refreshShownValues() {
    for (int index = 0; index < kNumInstrumentParams; ++index)
        writeShown(index, normalizedOf(index, instrument.getParameter(index)));
    writeShown(kProgramInfoIndex, normalizedProgram(instrument.getProgram()));
}

// ---------------------------------------------------------------- controller

tresult PLUGIN_API Vst3Instrument::setComponentState(IBStream* state) {
    // The component is this object and holds the state already; the stream
    // is read through all the same, as a host expects.
    if (readWhole(state, stateBytes, sizeof stateBytes) < 0) return kResultFalse;
    // Brings the shown values in line with what the instrument holds, whatever the stream
    // contained.
    refreshShownValues();
    return kResultOk;
}

// The controller keeps nothing of its own.
tresult Vst3Instrument::setControllerState(IBStream*) { return kResultOk; }
tresult Vst3Instrument::getControllerState(IBStream*) { return kResultOk; }

// The index is a place in the host's list, not an ID: the instrument's parameters come first, then
// the program, then the hidden controllers. idOfInfoIndex() and infoIndexOf() must keep to the
// same order.
tresult PLUGIN_API Vst3Instrument::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    if (paramIndex < 0 || paramIndex >= kNumParameterInfos) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = idOfInfoIndex(paramIndex);
    info.defaultNormalizedValue = defaults[paramIndex];
    info.unitId = kRootUnitId;
    if (paramIndex < kNumInstrumentParams) {
        const params::ParamDescriptor& d = params::kParamDescriptors[static_cast<size_t>(paramIndex)];
        copyUtf16(info.title, d.name);
        copyUtf16(info.shortTitle, d.name);
        copyUtf16(info.units, d.label);
        // 0 tells the host that the value is continuous.
        info.stepCount = stepCountOf(paramIndex);
        info.flags = ParameterInfo::kCanAutomate | (isListParam(paramIndex) ? ParameterInfo::kIsList : 0);
    } else if (paramIndex == kProgramInfoIndex) {
        copyUtf16(info.title, kProgramTitle);
        copyUtf16(info.shortTitle, kProgramTitle);
        // The step count is one less than the number of entries, matching the scale of programOf()
        // and normalizedProgram().
        info.stepCount = kNumPrograms - 1;
        info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
    } else {
        const char* title = kControllerParams[static_cast<size_t>(paramIndex - kFirstControllerInfoIndex)].title;
        copyUtf16(info.title, title);
        copyUtf16(info.shortTitle, title);
        info.stepCount = kControllerSteps;
        // Hidden because these stand for MIDI controllers, which the host reaches through
        // getMidiControllerAssignment(), and not for settings to be listed.
        info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsHidden;
    }
    return kResultTrue;
}

tresult PLUGIN_API Vst3Instrument::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
    if (!string) return kInvalidArgument;
    char text[kNumPrograms] = {};
    if (isInstrumentParam(id)) {
        // Formats the value the host asks about, which need not be the current one; the other
        // settings are taken as they are shown now.
        instrumentValueText(shownSettings(), static_cast<int>(id), valueNormalized, text);
    } else if (id == kProgramParamId) {
        instrument.getProgramNameIndexed(programOf(valueNormalized), text);
    } else if (controllerSlotOf(id) >= 0) {
        std::snprintf(text, sizeof text, "%d", controllerValueOf(valueNormalized));
    } else {
        return kInvalidArgument;
    }
    copyUtf16(string, kString128Units, text);
    return kResultTrue;
}

tresult PLUGIN_API Vst3Instrument::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    if (!string) return kInvalidArgument;
    char text[kNumPrograms];
    narrowAscii(text, sizeof text, string);
    if (isInstrumentParam(id))
        return instrumentValueFromText(shownSettings(), static_cast<int>(id), text, valueNormalized) ? kResultTrue
                                                                                                     : kResultFalse;
    if (id == kProgramParamId) {
        char name[kNumPrograms];
        // If several programs share a name, the first of them is the answer.
        for (int program = 0; program < kNumPrograms; ++program) {
            if (instrument.getProgramNameIndexed(program, name) && std::strcmp(name, text) == 0) {
                valueNormalized = normalizedProgram(program);
                return kResultTrue;
            }
        }
        return kResultFalse;
    }
    if (controllerSlotOf(id) < 0) return kInvalidArgument;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be a number from 0 to 127: an empty text, "12x" and "128" are refused,
    // while "127" gives 1.0.
    if (end == text || *end != 0 || value < 0 || value > kControllerSteps) return kResultFalse;
    valueNormalized = static_cast<double>(value) / kControllerSteps;
    return kResultTrue;
}

ParamValue PLUGIN_API Vst3Instrument::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    if (isInstrumentParam(id)) return plainValueOf(shownSettings(), static_cast<int>(id), valueNormalized);
    // Plain program numbers count from 0.
    if (id == kProgramParamId) return programOf(valueNormalized);
    return controllerValueOf(valueNormalized);
}

ParamValue PLUGIN_API Vst3Instrument::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    if (isInstrumentParam(id)) return normalizedOfPlain(shownSettings(), static_cast<int>(id), plainValue);
    const double steps = id == kProgramParamId ? kNumPrograms - 1 : kControllerSteps;
    // Rounds to a whole step before dividing, then clamps: for a controller, 64.4 becomes 64 / 127
    // and 200 becomes 1.0.
    return clampNormalized(std::floor(plainValue + 0.5) / steps);
}

ParamValue PLUGIN_API Vst3Instrument::getParamNormalized(ParamID id) {
    const int infoIndex = infoIndexOf(id);
    // Answers the shown value, so a host reads back what it has just set even before a block has
    // been processed. An unknown ID reads as 0.
    return infoIndex >= 0 ? readShown(infoIndex) : 0.0;
}

tresult PLUGIN_API Vst3Instrument::setParamNormalized(ParamID id, ParamValue value) {
    // May come on the processing thread (a host's MIDI program change): stores only.
    const int infoIndex = infoIndexOf(id);
    if (infoIndex < 0) return kInvalidArgument;
    // The instrument is not touched: it takes the value from the parameter changes the host passes
    // to process().
    writeShown(infoIndex, clampNormalized(value));
    // An open editor is given the value on the VST 2 scale it works in. The hidden controllers are
    // not passed on to it.
    if (editor->isOpen()) {
        if (isInstrumentParam(id))
            editor->setParameter(infoIndex, hostValueOf(infoIndex, readShown(infoIndex)));
        else if (id == kProgramParamId)
            editor->programChanged();
    }
    return kResultOk;
}

tresult PLUGIN_API Vst3Instrument::setComponentHandler(IComponentHandler* newHandler) {
    // The same handler given again must leave its reference count as it is.
    if (newHandler == handler) return kResultOk;
    // The new reference is taken before the old one is dropped, in case the old handler is what
    // keeps the new one alive.
    if (newHandler) newHandler->addRef();
    if (handler) handler->release();
    handler = newHandler;
    return kResultOk;
}

IPlugView* PLUGIN_API Vst3Instrument::createView(FIDString name) {
    if (!name || std::strcmp(name, kEditorViewType) != 0) return nullptr;
    // The view is built around the object's one editor and does not get an editor of its own.
    return EditorView::create(*this, *editor);
}

// ---------------------------------------------------------------- the editor's link

float Vst3Instrument::shownHostValue(int index) const {
    return params::isParamIndex(index) ? hostValueOf(index, readShown(index)) : 0.0f;
}

void Vst3Instrument::shownText(int index, char* text) const {
    // An index that is no parameter leaves the caller's text as it was.
    if (params::isParamIndex(index)) instrumentValueText(shownSettings(), index, readShown(index), text);
}

int Vst3Instrument::shownProgram() const { return programOf(readShown(kProgramInfoIndex)); }

// Opens an edit that endHostEdit() must close; hosts group the performEdit() calls between the two
// into one gesture for automation and undo.
void Vst3Instrument::beginHostEdit(int index) {
    if (handler && params::isParamIndex(index)) handler->beginEdit(static_cast<ParamID>(index));
}

void Vst3Instrument::editParameter(int index, float hostValue) {
    if (!params::isParamIndex(index)) return;
    const double normalized = normalizedOf(index, hostValue);
    // Stored before the host is told, so that a host asking getParamNormalized() from inside
    // performEdit() already gets the new value.
    writeShown(index, normalized);
    if (handler) handler->performEdit(static_cast<ParamID>(index), normalized);
}

void Vst3Instrument::endHostEdit(int index) {
    if (handler && params::isParamIndex(index)) handler->endEdit(static_cast<ParamID>(index));
}

void Vst3Instrument::chooseProgram(int program) {
    if (program < 0 || program >= kNumPrograms) return;
    const double value = normalizedProgram(program);
    writeShown(kProgramInfoIndex, value);
    // The controller shows the program's values at once; the processor takes
    // the program when the host sends it on.
    SynthProgram record;
    copyFromShared(&record, &instrument.program(program), sizeof record);
    // Until the processor takes the program, shownSettings() still starts from the old program's
    // record; these values laid over it make the texts match the new one. The channel belongs to
    // no program and is left out.
    for (int index = params::kChannel + 1; index < kNumInstrumentParams; ++index)
        writeShown(index, normalizedOf(index, params::readParameter(index, record, instrument.nyquist())));
    if (handler) {
        // The whole gesture is sent at once, since a choice from the list is a single step and not
        // a drag.
        handler->beginEdit(kProgramParamId);
        handler->performEdit(kProgramParamId, value);
        handler->endEdit(kProgramParamId);
    } else {
        // With no handler, no host would send the program back through process(), so it is set
        // directly.
        instrument.setProgram(program);
    }
    valuesChangedByUs();
}

void Vst3Instrument::loadBank(const uint8_t* records, int32_t size) {
    if (instrument.restoreState(records, size, false) == 0) return;
    // The shown values must be up to date before the host is told, because it reads them again in
    // answer.
    refreshShownValues();
    valuesChangedByUs();
    // The index -1 means that the whole list has changed and not one program. Hosts without
    // IUnitHandler give a null pointer here and are not told.
    if (auto units = queryAs<IUnitHandler>(handler)) units->notifyProgramListChange(kProgramListId, -1);
}

// From our own user-interface calls only, never from inside a host's call
// (a host may hold a lock there that its restart waits for).
void Vst3Instrument::valuesChangedByUs() {
    // Asks the host to read all parameter values again, which it does through
    // getParamNormalized().
    if (handler) handler->restartComponent(kParamValuesChanged);
    editor->programChanged();
}

// Available only between initialisation and termination, while the host's context is held.
IPtr<Linux::IRunLoop> Vst3Instrument::hostRunLoop() const { return queryAs<Linux::IRunLoop>(hostContext.get()); }

// ---------------------------------------------------------------- MIDI mapping

tresult PLUGIN_API Vst3Instrument::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                               CtrlNumber midiControllerNumber, ParamID& id) {
    // The instrument hears one channel; a VST 2 host's other channels are dropped too.
    if (!isMainBus(busIndex) || channel != shownChannel()) return kResultFalse;
    // The controllers the engine answers itself are looked up first, so they win over a parameter
    // mapped to the same number.
    for (int slot = 0; slot < kNumControllerParams; ++slot) {
        if (kControllerParams[static_cast<size_t>(slot)].controller == midiControllerNumber) {
            id = controllerParamId(slot);
            return kResultTrue;
        }
    }
    const int index = params::parameterOfController(midiControllerNumber);
    if (index == params::kNoParameter) return kResultFalse;
    id = static_cast<ParamID>(index);
    return kResultTrue;
}

// ---------------------------------------------------------------- units and programs

tresult PLUGIN_API Vst3Instrument::getUnitInfo(int32 unitIndex, UnitInfo& info) {
    // There is a single unit, the root, and it owns the program list; a host follows programListId
    // from here to getProgramListInfo().
    if (unitIndex != 0) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    copyUtf16(info.name, kRootUnitName);
    info.programListId = kProgramListId;
    return kResultTrue;
}

tresult PLUGIN_API Vst3Instrument::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
    if (listIndex != 0) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = kProgramListId;
    copyUtf16(info.name, kProgramListName);
    info.programCount = kNumPrograms;
    return kResultTrue;
}

tresult PLUGIN_API Vst3Instrument::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
    char text[kNumPrograms] = {};
    if (listId != kProgramListId || !name || !instrument.getProgramNameIndexed(programIndex, text))
        return kInvalidArgument;
    copyUtf16(name, kString128Units, text);
    return kResultTrue;
}

tresult PLUGIN_API Vst3Instrument::selectUnit(UnitID unitId) {
    return unitId == kRootUnitId ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API Vst3Instrument::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unitId) {
    // Every bus belongs to the root unit, so the arguments make no difference.
    unitId = kRootUnitId;
    return kResultOk;
}

}  // namespace ostrel::vst3adapter
