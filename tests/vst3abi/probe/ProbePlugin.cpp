/*
 * Acts as a VST 3 instrument that outputs only silence and records how a host drives it. One class
 * plays component, controller or both, by the role given at construction, and queryInterface()
 * shows the host only the matching interfaces. process() fills record_ instead of logging, and
 * setProcessing() turns that into log lines when processing stops. Parameter values live in
 * values_, which process(), setParamNormalized() and a restored state all write. The test message
 * sent from connect() needs the host application kept by an earlier initialize call.
 */
#include "tests/vst3abi/probe/ProbePlugin.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/vst3abi/probe/ProbeLog.h"
#include "vst3/abi/LinuxRunLoop.h"
#include "vst3/abi/PlugView.h"
#include "vst3/abi/Stream.h"
#include "vst3/abi/Strings.h"

namespace probe {
namespace {

using namespace vst3;

// A fixed description of one parameter. A stepCount of 0 means continuous, and n means n + 1
// states, so Mode with 2 has three. defaultValue is normalized, from 0 to 1.
struct ParamSpec {
    ParamID id;
    const char* title;
    const char* units;
    int32 stepCount;
    double defaultValue;
    int32 flags;
};

constexpr int32 kAutomate = ParameterInfo::kCanAutomate;
// The position in this table is also the index into values_, the index a host passes to
// getParameterInfo() and the order of the saved doubles. The state log lines read positions 0 and
// 4 as gain and program, so moving a row affects all of these.
const ParamSpec params[kParamCount] = {
    {kGainId, "Gain", "dB", 0, 0.5, kAutomate},
    {kModeId, "Mode", "", 2, 0.0, kAutomate | ParameterInfo::kIsList},
    {kSwitchId, "Switch", "", 1, 0.0, kAutomate},
    {kFixedId, "Fixed", "", 0, 0.25, ParameterInfo::kNoFlags},
    {kProgramId, "Program", "", kProgramCount - 1, 0.0, ParameterInfo::kIsProgramChange | ParameterInfo::kIsList},
    {kModWheelId, "Mod Wheel", "", 0, 0.0, kAutomate | ParameterInfo::kIsHidden},
    {kPitchBendId, "Pitch Bend", "", 0, 0.5, kAutomate | ParameterInfo::kIsHidden},
    {kCcTitleId, "MIDI CC 7", "", 0, 0.0, kAutomate},
    {kPressureId, "Pressure", "", 0, 0.0, kAutomate | ParameterInfo::kIsHidden},
};

// One name for each of the three states that the Mode parameter's stepCount of 2 gives.
const char* modeNames[] = {"Saw", "Square", "Noise"};

// The first four bytes of a saved state tell which side wrote it. This lets the log show whose
// bytes a host hands back to which call.
constexpr char kComponentMagic[4] = {'O', 'P', 'R', 'B'};
constexpr char kControllerMagic[4] = {'O', 'P', 'R', 'C'};

// Shared by all roles, so each object in the module gets its own number in the log.
int instanceCounter = 0;

const char* mediaName(MediaType type) { return type == kAudio ? "audio" : type == kEvent ? "event" : "?"; }
const char* directionName(BusDirection dir) { return dir == kInput ? "in" : dir == kOutput ? "out" : "?"; }

// Rounds to the nearest program and then clamps. 0.5 gives 63.5, which rounds up to 64; 1.0 gives
// 127; an out-of-range 1.2 gives 152 and is cut to 127.
int programOf(double normalized) {
    int program = static_cast<int>(std::lround(normalized * (kProgramCount - 1)));
    return program < 0 ? 0 : program >= kProgramCount ? kProgramCount - 1 : program;
}

void programName(int program, bool renamed, char (&name)[32]) {
    std::snprintf(name, sizeof name, "%s %03d", renamed ? "Renamed" : "Probe", program);
}

// The host interfaces the log asks a host object about.
template <class Interface>
bool answers(FUnknown* object) {
    // Only the success of the query matters; the returned smart pointer is dropped at once, so no
    // reference is kept.
    return static_cast<bool>(queryAs<Interface>(object));
}

}  // namespace

// The tag starts every log line of this object. A split pair made in a fresh module could be P1
// and E2, as the number counts across roles.
ProbePlugin::ProbePlugin(Role role) : role_(role), number_(++instanceCounter) {
    const char* letter = role == Role::Combined ? "C" : role == Role::Component ? "P" : "E";
    std::snprintf(tag_, sizeof tag_, "%s%d", letter, number_);
    for (int i = 0; i < kParamCount; ++i) values_[i] = params[i].defaultValue;
    logLine("%s created", tag_);
}

ProbePlugin::~ProbePlugin() {
    // The counts show at the end whether a host initialized one object more than once, or a side
    // not at all.
    logLine("%s destroyed (component inits %d, controller inits %d)", tag_, componentInits_, controllerInits_);
}

// The object has several interface bases, so each answer must be cast to the right one before it
// goes out as void*. The component side is tried first, then the controller side, then the
// connection point.
tresult PLUGIN_API ProbePlugin::queryInterface(const TUID iid, void** obj) {
    char buffer[40];
    const char* name = uidName(iid, buffer);
    if (!obj) return kInvalidArgument;
    bool ok = false;
    // FUnknown is always given through the component side, whatever the role, because hosts may
    // compare these pointers to tell whether two interfaces belong to one object. IPluginBase
    // exists on both sides; a combined object answers with the component's.
    if (FUnknown::iid.matches(iid)) {
        *obj = static_cast<FUnknown*>(static_cast<ComponentSide*>(this));
        addRef();
        ok = true;
    } else if (IPluginBase::iid.matches(iid)) {
        *obj = isComponent() ? static_cast<IPluginBase*>(static_cast<ComponentSide*>(this))
                             : static_cast<IPluginBase*>(static_cast<ControllerSide*>(this));
        addRef();
        ok = true;
    } else if (isComponent()) {
        ok = answerInterface<IComponent>(iid, obj, static_cast<ComponentSide*>(this)) ||
             answerInterface<IAudioProcessor>(iid, obj, this);
    }
    // A combined object comes here when its component side had no match, which is how a host
    // reaches the controller in the same object.
    if (!ok && isController()) {
        ok = answerInterface<IEditController>(iid, obj, static_cast<ControllerSide*>(this)) ||
             answerInterface<IEditController2>(iid, obj, this) || answerInterface<IMidiMapping>(iid, obj, this) ||
             answerInterface<IUnitInfo>(iid, obj, this);
    }
    // A single object must not be a connection point: a host would connect it to itself.
    if (!ok && role_ != Role::Combined) ok = answerInterface<IConnectionPoint>(iid, obj, this);
    logLine("%s queryInterface %s -> %s", tag_, name, ok ? "ok" : "no");
    return ok ? kResultOk : refuseInterface(obj);
}

uint32 PLUGIN_API ProbePlugin::addRef() { return refs_.increment(); }

uint32 PLUGIN_API ProbePlugin::release() {
    // The count is kept in a local because no member may be touched after the delete.
    uint32 count = refs_.decrement();
    if (count == 0) delete this;
    return count;
}

// Logs which host interfaces the given object answers for. It serves both initialize contexts and
// the component handler, so the log shows which object a host puts each interface on.
void ProbePlugin::describeContext(const char* what, FUnknown* context) {
    if (!context) {
        logLine("%s %s: null", tag_, what);
        return;
    }
    // Stays empty when the object is no IHostApplication or getName() fails, so the log line below
    // still has a valid string.
    char hostName[64] = "";
    if (auto app = queryAs<IHostApplication>(context)) {
        String128 name{};
        if (app->getName(name) == kResultOk) narrowAscii(hostName, sizeof hostName, name);
    }
    logLine(
        "%s %s: IHostApplication %d name '%s', IComponentHandler %d, IComponentHandler2 %d, IUnitHandler %d, "
        "IPlugFrame %d, IRunLoop %d",
        tag_, what, answers<IHostApplication>(context), hostName, answers<IComponentHandler>(context),
        answers<IComponentHandler2>(context), answers<IUnitHandler>(context), answers<IPlugFrame>(context),
        answers<Linux::IRunLoop>(context));
}

tresult ProbePlugin::componentInitialize(FUnknown* context) {
    ++componentInits_;
    logLine("%s component.initialize #%d", tag_, componentInits_);
    describeContext("component context", context);
    // Both sides share one host_. The first initialize call that finds an application keeps it,
    // and a later one on the same object takes no second reference.
    if (!host_) {
        if (auto app = queryAs<IHostApplication>(context)) {
            host_ = app.get();
            // The smart pointer gives up its reference at the end of this block, so host_ needs
            // one of its own.
            host_->addRef();
        }
    }
    return kResultOk;
}

tresult ProbePlugin::componentTerminate() {
    logLine("%s component.terminate", tag_);
    // Clearing the pointer after the release matters in a combined object, where the other side's
    // terminate call also releases host_ and must find null.
    if (host_) host_->release();
    host_ = nullptr;
    return kResultOk;
}

tresult ProbePlugin::controllerInitialize(FUnknown* context) {
    ++controllerInits_;
    logLine("%s controller.initialize #%d", tag_, controllerInits_);
    describeContext("controller context", context);
    if (!host_) {
        if (auto app = queryAs<IHostApplication>(context)) {
            host_ = app.get();
            host_->addRef();
        }
    }
    return kResultOk;
}

tresult ProbePlugin::controllerTerminate() {
    logLine("%s controller.terminate", tag_);
    // Drops a handler the host did not take back with setComponentHandler(nullptr). If it did,
    // handler_ is already null.
    if (handler_) handler_->release();
    handler_ = nullptr;
    if (host_) host_->release();
    host_ = nullptr;
    return kResultOk;
}

// ---------------------------------------------------------------- component

tresult PLUGIN_API ProbePlugin::getControllerClassId(TUID classId) {
    logLine("%s getControllerClassId", tag_);
    // Only the split component has a separate controller class to name. For a combined object the
    // refusal sends the host to query the component itself for its controller.
    if (role_ != Role::Component) return kResultFalse;
    std::memcpy(classId, kSplitControllerClassId.data(), kTuidBytes);
    return kResultTrue;
}

tresult PLUGIN_API ProbePlugin::setIoMode(IoMode mode) {
    logLine("%s setIoMode %d", tag_, mode);
    return kResultOk;
}

int32 PLUGIN_API ProbePlugin::getBusCount(MediaType type, BusDirection dir) {
    // There is one audio output and one event input; any other pairing has no bus. getBusInfo()
    // and getBusArrangement() have to agree with this.
    int32 count = (type == kAudio && dir == kOutput) || (type == kEvent && dir == kInput) ? 1 : 0;
    logLine("%s getBusCount %s %s -> %d", tag_, mediaName(type), directionName(dir), count);
    return count;
}

tresult PLUGIN_API ProbePlugin::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    logLine("%s getBusInfo %s %s %d", tag_, mediaName(type), directionName(dir), index);
    if (index != 0) return kInvalidArgument;
    // The struct is filled before the type and direction are known to exist, so on
    // kInvalidArgument it may hold partial data and the caller must go by the result.
    std::memset(&bus, 0, sizeof bus);
    bus.mediaType = type;
    bus.direction = dir;
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    if (type == kAudio && dir == kOutput) {
        bus.channelCount = 2;
        copyUtf16(bus.name, "Output");
    } else if (type == kEvent && dir == kInput) {
        // For an event bus the count means MIDI channels, not audio channels.
        bus.channelCount = 16;
        copyUtf16(bus.name, "MIDI In");
    } else {
        return kInvalidArgument;
    }
    return kResultTrue;
}

tresult PLUGIN_API ProbePlugin::getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) {
    logLine("%s getRoutingInfo", tag_);
    return kNotImplemented;
}

tresult PLUGIN_API ProbePlugin::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
    logLine("%s activateBus %s %s %d %d", tag_, mediaName(type), directionName(dir), index, state);
    return kResultOk;
}

tresult PLUGIN_API ProbePlugin::setActive(TBool state) {
    // Logged before the update, so the line shows both the new and the old state and reveals
    // repeated or badly ordered calls.
    logLine("%s setActive %d (was %d, processing %d)", tag_, state, active_, processing_);
    active_ = state != 0;
    return kResultOk;
}

// Reads what either getState method wrote. A component state is 4 header bytes and then nine
// doubles in memory layout, 76 bytes with 8-byte doubles; a controller state is the header alone.
// Returns true for both kinds, but only the component kind changes values_.
bool ProbePlugin::readState(IBStream* state, const char* what) {
    char magic[4] = {};
    int32 got = 0;
    // A null stream is logged as -1, apart from 0 for a stream without ISizeableStream.
    logLine("%s %s: stream ISizeableStream %d", tag_, what, state ? answers<ISizeableStream>(state) : -1);
    // A stream may report success and still deliver fewer bytes, so the count is checked as well.
    if (!state || state->read(magic, 4, &got) != kResultOk || got != 4) {
        logLine("%s %s: no header (read %d)", tag_, what, got);
        return false;
    }
    bool component = std::memcmp(magic, kComponentMagic, 4) == 0;
    bool controller = std::memcmp(magic, kControllerMagic, 4) == 0;
    if (controller) {
        logLine("%s %s: the controller's own bytes", tag_, what);
        return true;
    }
    if (!component) {
        // The precision of 4 is needed because magic has no terminating NUL.
        logLine("%s %s: unknown header %.4s", tag_, what, magic);
        return false;
    }
    // Read into a local array first, so a short stream leaves the current values as they were.
    double values[kParamCount];
    if (state->read(values, sizeof values, &got) != kResultOk || got != static_cast<int32>(sizeof values)) {
        logLine("%s %s: short (read %d)", tag_, what, got);
        return false;
    }
    for (int i = 0; i < kParamCount; ++i) values_[i] = values[i];
    logLine("%s %s: component bytes, gain %.6f program %d", tag_, what, values_[0].load(), programOf(values_[4]));
    return true;
}

tresult ProbePlugin::componentSetState(IBStream* state) {
    logLine("%s component.setState", tag_);
    return readState(state, "component.setState") ? kResultOk : kResultFalse;
}

tresult ProbePlugin::componentGetState(IBStream* state) {
    int32 written = 0;
    double values[kParamCount];
    // The values are copied out one by one into plain doubles, because the stream needs one block
    // of raw bytes.
    for (int i = 0; i < kParamCount; ++i) values[i] = values_[i];
    // A null stream takes the same path as a failed write and ends in kResultFalse. The second
    // write is tried even if the first failed, and both must succeed.
    tresult r1 = state ? state->write(const_cast<char*>(kComponentMagic), 4, &written) : kInvalidArgument;
    tresult r2 = state ? state->write(values, sizeof values, &written) : kInvalidArgument;
    logLine("%s component.getState gain %.6f program %d -> %s", tag_, values_[0].load(), programOf(values_[4]),
            r1 == kResultOk && r2 == kResultOk ? "written" : "write failed");
    return r1 == kResultOk && r2 == kResultOk ? kResultTrue : kResultFalse;
}

// ---------------------------------------------------------------- processor

tresult PLUGIN_API ProbePlugin::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts) {
    // Only the first arrangement of each direction is logged, in hex, with 0 standing in when
    // there is none.
    logLine("%s setBusArrangements ins %d (%llx) outs %d (%llx)", tag_, numIns,
            numIns > 0 && inputs ? static_cast<unsigned long long>(inputs[0]) : 0ull, numOuts,
            numOuts > 0 && outputs ? static_cast<unsigned long long>(outputs[0]) : 0ull);
    // Accepts just the layout that getBusInfo() describes: no audio input and one stereo output.
    // Any other request is refused, and getBusArrangement() goes on reporting stereo.
    bool ours = numIns == 0 && numOuts == 1 && outputs && outputs[0] == SpeakerArr::kStereo;
    return ours ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API ProbePlugin::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    logLine("%s getBusArrangement %s %d", tag_, directionName(dir), index);
    if (dir != kOutput || index != 0) return kInvalidArgument;
    arr = SpeakerArr::kStereo;
    return kResultTrue;
}

tresult PLUGIN_API ProbePlugin::canProcessSampleSize(int32 symbolicSampleSize) {
    logLine("%s canProcessSampleSize %d", tag_, symbolicSampleSize);
    // process() only writes the 32-bit buffers, so 64-bit samples have to be refused here.
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API ProbePlugin::getLatencySamples() {
    logLine("%s getLatencySamples", tag_);
    return 0;
}

// Nothing is stored, as silence depends on neither rate nor block size. The active flag is logged
// to show whether the host calls this before or after activation.
tresult PLUGIN_API ProbePlugin::setupProcessing(ProcessSetup& setup) {
    logLine("%s setupProcessing mode %d size %d max %d rate %.1f (active %d)", tag_, setup.processMode,
            setup.symbolicSampleSize, setup.maxSamplesPerBlock, setup.sampleRate, active_);
    return kResultOk;
}

tresult PLUGIN_API ProbePlugin::setProcessing(TBool state) {
    logLine("%s setProcessing %d (active %d)", tag_, state, active_);
    // The summary is written only on the change from processing to stopped, so a repeated stop
    // adds no empty one. It must come before the flag is updated.
    if (processing_ && !state) writeProcessRecord();
    processing_ = state != 0;
    return kResultOk;
}

// Collects into the fixed arrays of record_, so it needs no memory allocation.
// writeProcessRecord() reads and clears the same record without a lock, which relies on the host
// not processing while it stops.
tresult PLUGIN_API ProbePlugin::process(ProcessData& data) {
    ProcessRecord& r = record_;
    // The first block sets both limits, as comparing against initial zeros would leave the minimum
    // at 0. A channel count of -1 means the host gave no output bus.
    if (r.calls == 0) {
        r.firstMode = data.processMode;
        r.firstSampleSize = data.symbolicSampleSize;
        r.firstInputs = data.numInputs;
        r.firstOutputs = data.numOutputs;
        r.firstOutputChannels = data.numOutputs > 0 && data.outputs ? data.outputs[0].numChannels : -1;
        r.minSamples = r.maxSamples = data.numSamples;
    }
    // Blocks are numbered from 0 since the last summary; events and parameter changes carry this
    // number.
    long long block = r.calls++;
    r.samples += data.numSamples;
    if (data.numSamples == 0) ++r.zeroSampleCalls;
    if (data.numSamples < r.minSamples) r.minSamples = data.numSamples;
    if (data.numSamples > r.maxSamples) r.maxSamples = data.numSamples;
    if (data.processContext) {
        ++r.contextCalls;
        // Flags from all blocks are joined, so a bit that was set even once shows in the summary.
        // Tempo and rate keep only the last value.
        r.contextStates |= data.processContext->state;
        r.lastTempo = data.processContext->tempo;
        r.lastContextRate = data.processContext->sampleRate;
    }
    if (IEventList* events = data.inputEvents) {
        int32 count = events->getEventCount();
        for (int32 i = 0; i < count; ++i) {
            Event e{};
            if (events->getEvent(i, e) != kResultOk) continue;
            // Counts on after the array is full, so a total above the number of listed events
            // shows that some were left out.
            ++r.eventsTotal;
            // A time of -1 marks an event from a block without a process context.
            long long time = data.processContext ? data.processContext->projectTimeSamples : -1;
            if (r.eventCount < ProcessRecord::kMaxEvents) r.events[r.eventCount++] = {block, time, e};
        }
    }
    if (IParameterChanges* changes = data.inputParameterChanges) {
        int32 count = changes->getParameterCount();
        for (int32 i = 0; i < count; ++i) {
            IParamValueQueue* queue = changes->getParameterData(i);
            if (!queue) continue;
            int32 points = queue->getPointCount();
            int32 firstOffset = -1, offset = 0;
            ParamValue value = -1;
            // After the loop, value is that of the last point read, while firstOffset belongs to
            // point 0. Points of 0.2 at offset 0 and 0.7 at offset 64 give a first offset of 0 and
            // a last value of 0.7.
            for (int32 p = 0; p < points; ++p) {
                if (queue->getPoint(p, offset, value) != kResultOk) continue;
                if (p == 0) firstOffset = offset;
            }
            ++r.changesTotal;
            // An ID the probe does not know gives -1; the change is still recorded but stored
            // nowhere. Values stored here skip the side effects of setParamNormalized(), so a
            // program change arriving this way does not move the gain.
            int index = paramIndex(queue->getParameterId());
            if (index >= 0 && points > 0) values_[index] = value;
            if (r.changeCount < ProcessRecord::kMaxChanges)
                r.changes[r.changeCount++] = {block, queue->getParameterId(), points, firstOffset, value};
        }
    }
    // Checked only after events and parameters were taken, so a call without audio buffers, as
    // hosts use to flush parameters, still has its effect.
    if (data.numOutputs < 1 || !data.outputs || !data.outputs[0].channelBuffers32) {
        ++r.nullOutputCalls;
        return kResultOk;
    }
    AudioBusBuffers& out = data.outputs[0];
    for (int32 c = 0; c < out.numChannels; ++c)
        if (out.channelBuffers32[c]) std::memset(out.channelBuffers32[c], 0, sizeof(float) * data.numSamples);
    // Sets one bit for each channel to declare it silent: two channels give (1 << 2) - 1 = 3.
    out.silenceFlags = (uint64{1} << out.numChannels) - 1;
    return kResultOk;
}

uint32 PLUGIN_API ProbePlugin::getTailSamples() {
    logLine("%s getTailSamples", tag_);
    return kNoTail;
}

// Turns the collected record into log lines. The totals count everything seen, while the lists
// hold only what fitted the arrays.
void ProbePlugin::writeProcessRecord() {
    const ProcessRecord& r = record_;
    logLine(
        "%s process summary: calls %lld samples %lld block %d..%d zero-sample %lld null-output %lld mode %d "
        "sample-size %d inputs %d outputs %d channels %d",
        tag_, r.calls, r.samples, r.minSamples, r.maxSamples, r.zeroSampleCalls, r.nullOutputCalls, r.firstMode,
        r.firstSampleSize, r.firstInputs, r.firstOutputs, r.firstOutputChannels);
    logLine("%s process context: %lld of %lld calls, states %#x, tempo %.3f, rate %.1f", tag_, r.contextCalls, r.calls,
            r.contextStates, r.lastTempo, r.lastContextRate);
    logLine("%s process events: %lld", tag_, r.eventsTotal);
    for (int i = 0; i < r.eventCount; ++i) {
        const Event& e = r.events[i].event;
        if (e.type == Event::kNoteOnEvent)
            logLine(
                "%s   block %lld at %lld bus %d offset %d flags %d note-on ch %d pitch %d velocity %.6f tuning %.3f "
                "length %d noteId %d",
                tag_, r.events[i].block, r.events[i].projectTime, e.busIndex, e.sampleOffset, e.flags, e.noteOn.channel,
                e.noteOn.pitch, e.noteOn.velocity, e.noteOn.tuning, e.noteOn.length, e.noteOn.noteId);
        else if (e.type == Event::kNoteOffEvent)
            logLine(
                "%s   block %lld at %lld bus %d offset %d flags %d note-off ch %d pitch %d velocity %.6f tuning %.3f "
                "noteId %d",
                tag_, r.events[i].block, r.events[i].projectTime, e.busIndex, e.sampleOffset, e.flags,
                e.noteOff.channel, e.noteOff.pitch, e.noteOff.velocity, e.noteOff.tuning, e.noteOff.noteId);
        else
            logLine("%s   block %lld bus %d offset %d type %d", tag_, r.events[i].block, e.busIndex, e.sampleOffset,
                    e.type);
    }
    logLine("%s process parameter changes: %lld", tag_, r.changesTotal);
    for (int i = 0; i < r.changeCount; ++i)
        logLine("%s   block %lld id %u points %d first-offset %d last %.6f", tag_, r.changes[i].block, r.changes[i].id,
                r.changes[i].points, r.changes[i].firstOffset, r.changes[i].lastValue);
    // Clears the call count too, so the first block after the next start sets the first values and
    // limits afresh.
    record_ = ProcessRecord{};
}

// ---------------------------------------------------------------- controller

int ProbePlugin::paramIndex(ParamID id) const {
    for (int i = 0; i < kParamCount; ++i)
        if (params[i].id == id) return i;
    return -1;
}

// Takes component bytes as well, since readState() accepts either header; the log then shows which
// kind the host passed.
tresult ProbePlugin::controllerSetState(IBStream* state) {
    logLine("%s controller.setState", tag_);
    return readState(state, "controller.setState") ? kResultOk : kResultFalse;
}

// Writes only the four header bytes and no values, which is enough to recognize them when they
// come back.
tresult ProbePlugin::controllerGetState(IBStream* state) {
    int32 written = 0;
    tresult r = state ? state->write(const_cast<char*>(kControllerMagic), 4, &written) : kInvalidArgument;
    logLine("%s controller.getState -> %s", tag_, r == kResultOk ? "written" : "write failed");
    return r == kResultOk ? kResultTrue : kResultFalse;
}

// In a split pair this is how the controller gets the component's saved values, since each object
// has its own values_.
tresult PLUGIN_API ProbePlugin::setComponentState(IBStream* state) {
    logLine("%s setComponentState", tag_);
    return readState(state, "setComponentState") ? kResultOk : kResultFalse;
}

int32 PLUGIN_API ProbePlugin::getParameterCount() {
    logLine("%s getParameterCount -> %d", tag_, kParamCount);
    return kParamCount;
}

tresult PLUGIN_API ProbePlugin::getParameterInfo(int32 index, ParameterInfo& info) {
    logLine("%s getParameterInfo %d", tag_, index);
    if (index < 0 || index >= kParamCount) return kInvalidArgument;
    const ParamSpec& p = params[index];
    // Clearing first also sets any field that is not assigned below to zero.
    std::memset(&info, 0, sizeof info);
    info.id = p.id;
    copyUtf16(info.title, p.title);
    copyUtf16(info.shortTitle, p.title);
    copyUtf16(info.units, p.units);
    info.stepCount = p.stepCount;
    info.defaultNormalizedValue = p.defaultValue;
    info.unitId = kRootUnitId;
    info.flags = p.flags;
    return kResultTrue;
}

tresult PLUGIN_API ProbePlugin::getParamStringByValue(ParamID id, ParamValue value, String128 string) {
    int i = paramIndex(id);
    logLine("%s getParamStringByValue %u %.6f", tag_, id, value);
    if (i < 0 || !string) return kInvalidArgument;
    char text[32];
    if (id == kProgramId)
        programName(programOf(value), programsRenamed_, text);
    else if (id == kModeId)
        std::snprintf(text, sizeof text, "%s", modeNames[value < 1.0 / 3 ? 0 : value < 2.0 / 3 ? 1 : 2]);
    else if (id == kSwitchId)
        std::snprintf(text, sizeof text, "%s", value >= 0.5 ? "On" : "Off");
    else
        std::snprintf(text, sizeof text, "%.3f", value);
    copyUtf16(string, kString128Units, text);
    return kResultTrue;
}

tresult PLUGIN_API ProbePlugin::getParamValueByString(ParamID id, TChar* string, ParamValue& value) {
    char text[64];
    narrowAscii(text, sizeof text, string);
    logLine("%s getParamValueByString %u '%s'", tag_, id, text);
    char* end = nullptr;
    double parsed = std::strtod(text, &end);
    // strtod() leaves end at the start when it finds no number, so texts such as "Saw" or "On" are
    // refused. Text after a number is ignored: "0.5 dB" gives 0.5.
    if (paramIndex(id) < 0 || end == text) return kResultFalse;
    // The number is taken as already normalized, for stepped parameters too, and clamped to 0 to
    // 1.
    value = parsed < 0 ? 0 : parsed > 1 ? 1 : parsed;
    return kResultTrue;
}

ParamValue PLUGIN_API ProbePlugin::normalizedParamToPlain(ParamID id, ParamValue value) {
    int i = paramIndex(id);
    logLine("%s normalizedParamToPlain %u %.6f", tag_, id, value);
    // Rounds to the nearest step: Mode at 0.5 gives floor(1.5) = 1, and Program at 0.5 gives
    // floor(64.0) = 64. Continuous parameters and unknown IDs pass through unchanged.
    return i >= 0 && params[i].stepCount > 0 ? std::floor(value * params[i].stepCount + 0.5) : value;
}

ParamValue PLUGIN_API ProbePlugin::plainParamToNormalized(ParamID id, ParamValue plain) {
    int i = paramIndex(id);
    logLine("%s plainParamToNormalized %u %.6f", tag_, id, plain);
    // The reverse for stepped parameters: Mode step 1 gives 1 / 2 = 0.5. Nothing is clamped.
    return i >= 0 && params[i].stepCount > 0 ? plain / params[i].stepCount : plain;
}

ParamValue PLUGIN_API ProbePlugin::getParamNormalized(ParamID id) {
    int i = paramIndex(id);
    logLine("%s getParamNormalized %u -> %.6f", tag_, id, i >= 0 ? values_[i].load() : 0.0);
    return i >= 0 ? values_[i].load() : 0.0;
}

// Stores the value and then plays out what a plugin may tell its host in return: a renamed program
// list, or other values moved by a program change. Each callback is logged before and after, so a
// host that hangs inside one leaves the first line as the last in the log.
tresult PLUGIN_API ProbePlugin::setParamNormalized(ParamID id, ParamValue value) {
    int i = paramIndex(id);
    logLine("%s setParamNormalized %u %.6f", tag_, id, value);
    if (i < 0) return kInvalidArgument;
    // Must be worked out before the new value is stored. Program numbers are compared, not raw
    // values, so going from 0.500 to 0.501 stays on program 64 and counts as no change.
    bool programChanged = id == kProgramId && programOf(value) != programOf(values_[i]);
    values_[i] = value;
    // Switching on renames every program and tells the host the list changed.
    if (id == kSwitchId && value >= 0.5 && !programsRenamed_) {
        // Set before the host is told, so names it asks for during the callback are already the
        // new ones. The flag is not cleared when the switch goes off, so this happens once.
        programsRenamed_ = true;
        // The unit handler is looked for on the component handler. Without one the result is
        // logged as kNoInterface and the rename still stands.
        auto units = queryAs<IUnitHandler>(handler_);
        logLine("%s programs renamed; notifyProgramListChange", tag_);
        tresult r = units ? units->notifyProgramListChange(kProgramListId, -1) : kNoInterface;
        logLine("%s notifyProgramListChange -> %d", tag_, r);
    }
    // OSTREL_PROBE_RESTART_LATER=1: a restart left over from a program change
    // is sent with the next change of another parameter, outside the host's
    // program call.
    const char* laterRestart = std::getenv("OSTREL_PROBE_RESTART_LATER");
    if (restartPending_ && id != kProgramId && laterRestart && *laterRestart == '1') {
        // Cleared before the call, so a host that sets parameters from within the restart does not
        // trigger a second one.
        restartPending_ = false;
        logLine("%s restartComponent(kParamValuesChanged) later", tag_);
        tresult r = handler_ ? handler_->restartComponent(kParamValuesChanged) : kNotInitialized;
        logLine("%s restartComponent(kParamValuesChanged) later -> %d", tag_, r);
    }
    // Program 64 moves the gain to 64 / 127, about 0.504. This runs after the program value itself
    // has been stored.
    if (programChanged) {
        // A program sets the other values: the gain follows the program number,
        // so the host must re-read it to see the change.
        values_[paramIndex(kGainId)] = programOf(value) / double(kProgramCount - 1);
        // Telling the host from inside this call hangs a host that holds its
        // own lock around it; OSTREL_PROBE_RESTART_INLINE=1 shows that.
        const char* inlineRestart = std::getenv("OSTREL_PROBE_RESTART_INLINE");
        if (inlineRestart && *inlineRestart == '1') {
            logLine("%s restartComponent(kParamValuesChanged) from inside setParamNormalized", tag_);
            tresult r = handler_ ? handler_->restartComponent(kParamValuesChanged) : kNotInitialized;
            logLine("%s restartComponent(kParamValuesChanged) -> %d", tag_, r);
        } else {
            // A single flag, so several program changes in a row lead to one later restart.
            restartPending_ = true;
            logLine("%s program %d: restart left for later", tag_, programOf(value));
        }
    }
    return kResultOk;
}

tresult PLUGIN_API ProbePlugin::setComponentHandler(IComponentHandler* handler) {
    logLine("%s setComponentHandler %s", tag_, handler ? "set" : "null");
    // The new handler is referenced before the old one is released, so passing the same handler
    // again cannot drop its last reference. Null simply clears the held one.
    if (handler) handler->addRef();
    if (handler_) handler_->release();
    handler_ = handler;
    if (handler) describeContext("component handler", handler);
    return kResultOk;
}

IPlugView* PLUGIN_API ProbePlugin::createView(FIDString name) {
    logLine("%s createView %s", tag_, name ? name : "(null)");
    // A null view tells the host that there is no editor.
    return nullptr;
}

tresult PLUGIN_API ProbePlugin::setKnobMode(int32 mode) {
    logLine("%s setKnobMode %d", tag_, mode);
    return kResultOk;
}

tresult PLUGIN_API ProbePlugin::openHelp(TBool onlyCheck) {
    logLine("%s openHelp %d", tag_, onlyCheck);
    return kResultFalse;
}

tresult PLUGIN_API ProbePlugin::openAboutBox(TBool onlyCheck) {
    logLine("%s openAboutBox %d", tag_, onlyCheck);
    return kResultFalse;
}

tresult PLUGIN_API ProbePlugin::getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber number,
                                                            ParamID& id) {
    // Pitch bend and channel pressure are no real MIDI controllers; VST 3 gives them controller
    // numbers past 127, so they are mapped like the mod wheel.
    ParamID mapped = number == kCtrlModWheel ? kModWheelId
                     : number == kPitchBend  ? kPitchBendId
                     : number == kAfterTouch ? kPressureId
                                             : kNoParamId;
    logLine("%s getMidiControllerAssignment bus %d channel %d controller %d -> %d", tag_, busIndex, channel, number,
            mapped == kNoParamId ? -1 : static_cast<int>(mapped));
    // The channel is not checked, so all channels of bus 0 lead to the same parameter. On refusal
    // id is left untouched.
    if (busIndex != 0 || mapped == kNoParamId) return kResultFalse;
    id = mapped;
    return kResultTrue;
}

// ---------------------------------------------------------------- units

int32 PLUGIN_API ProbePlugin::getUnitCount() {
    logLine("%s getUnitCount", tag_);
    return 1;
}

tresult PLUGIN_API ProbePlugin::getUnitInfo(int32 unitIndex, UnitInfo& info) {
    logLine("%s getUnitInfo %d", tag_, unitIndex);
    if (unitIndex != 0) return kInvalidArgument;
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    copyUtf16(info.name, "Root");
    // Ties the program list to the root unit, the same unit that getParameterInfo() gives for the
    // Program parameter.
    info.programListId = kProgramListId;
    return kResultTrue;
}

int32 PLUGIN_API ProbePlugin::getProgramListCount() {
    logLine("%s getProgramListCount", tag_);
    return 1;
}

tresult PLUGIN_API ProbePlugin::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
    logLine("%s getProgramListInfo %d", tag_, listIndex);
    if (listIndex != 0) return kInvalidArgument;
    info.id = kProgramListId;
    copyUtf16(info.name, "Probe Programs");
    info.programCount = kProgramCount;
    return kResultTrue;
}

tresult PLUGIN_API ProbePlugin::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
    // Hosts ask for every name in a row; one line for the first and the last.
    if (programIndex == 0 || programIndex == kProgramCount - 1)
        logLine("%s getProgramName list %d program %d", tag_, listId, programIndex);
    if (listId != kProgramListId || programIndex < 0 || programIndex >= kProgramCount) return kInvalidArgument;
    char text[32];
    // Built on each request from the current rename flag, so a host sees the new names only when
    // it asks again.
    programName(programIndex, programsRenamed_, text);
    copyUtf16(name, kString128Units, text);
    return kResultTrue;
}

tresult PLUGIN_API ProbePlugin::getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                               String128 attributeValue) {
    logLine("%s getProgramInfo list %d program %d %s", tag_, listId, programIndex, attributeId ? attributeId : "");
    return kResultFalse;
}

tresult PLUGIN_API ProbePlugin::hasProgramPitchNames(ProgramListID listId, int32 programIndex) {
    logLine("%s hasProgramPitchNames list %d program %d", tag_, listId, programIndex);
    return kResultFalse;
}

tresult PLUGIN_API ProbePlugin::getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                    String128 name) {
    logLine("%s getProgramPitchName list %d program %d pitch %d", tag_, listId, programIndex, midiPitch);
    return kResultFalse;
}

UnitID PLUGIN_API ProbePlugin::getSelectedUnit() {
    logLine("%s getSelectedUnit", tag_);
    return kRootUnitId;
}

tresult PLUGIN_API ProbePlugin::selectUnit(UnitID unitId) {
    logLine("%s selectUnit %d", tag_, unitId);
    return kResultOk;
}

tresult PLUGIN_API ProbePlugin::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                             UnitID& unitId) {
    logLine("%s getUnitByBus", tag_);
    return kResultFalse;
}

tresult PLUGIN_API ProbePlugin::setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) {
    logLine("%s setUnitProgramData %d %d", tag_, listOrUnitId, programIndex);
    return kNotImplemented;
}

// ---------------------------------------------------------------- connection

tresult PLUGIN_API ProbePlugin::connect(IConnectionPoint* other) {
    logLine("%s connect %s", tag_, other ? "peer" : "null");
    if (!other) return kInvalidArgument;
    // Taken before the old peer is released, so connecting the same peer twice keeps it alive.
    other->addRef();
    if (peer_) peer_->release();
    peer_ = other;
    // Sent only by the component, so a pair yields one message. It has to follow the assignment
    // above, as sendTestMessage() uses peer_.
    if (role_ == Role::Component) sendTestMessage();
    return kResultOk;
}

tresult PLUGIN_API ProbePlugin::disconnect(IConnectionPoint* other) {
    logLine("%s disconnect", tag_);
    // Releases whichever peer is held, without looking at the argument; a second disconnect finds
    // null and does nothing.
    if (peer_) peer_->release();
    peer_ = nullptr;
    return kResultOk;
}

// The component tells its controller hello through a message the host makes:
// shows whether the host can create messages and how it counts a string
// buffer's size.
void ProbePlugin::sendTestMessage() {
    // host_ comes from componentInitialize(), so a host that connects the two before initializing
    // them gets only this log line.
    if (!host_ || !peer_) {
        logLine("%s message: no host application to create one", tag_);
        return;
    }
    void* obj = nullptr;
    // The class wanted and the interface wanted are both IMessage, so the same ID is passed twice,
    // as raw bytes behind a char pointer.
    tresult r =
        host_->createInstance(const_cast<char*>(IMessage::iid.data()), const_cast<char*>(IMessage::iid.data()), &obj);
    logLine("%s message: host createInstance(IMessage) -> %d", tag_, r);
    if (r != kResultOk || !obj) return;
    // Takes over the reference that createInstance() handed out without adding another, and
    // releases it when the function ends.
    auto message = IPtr<IMessage>::adopt(static_cast<IMessage*>(obj));
    message->setMessageID("probe-hello");
    // The attribute list is used as borrowed from the message, so it is not released here.
    if (IAttributeList* attributes = message->getAttributes()) {
        String128 text{};
        copyUtf16(text, "hello world");
        attributes->setString("text", text);
        attributes->setInt("number", 42);
    }
    logLine("%s message: notify peer -> %d", tag_, peer_->notify(message.get()));
    // The pair leaves the count as it was and makes it visible. With this function as the only
    // owner the results are 2 and 1; higher numbers mean somebody kept the message after notify().
    // Two statements fix the order, which function arguments would not.
    uint32 added = message->addRef();
    uint32 released = message->release();
    logLine("%s message: references %u after addRef, %u after release", tag_, added, released);
}

tresult PLUGIN_API ProbePlugin::notify(IMessage* message) {
    if (!message) return kInvalidArgument;
    const char* id = message->getMessageID();
    IAttributeList* attributes = message->getAttributes();
    int64 number = 0;
    tresult numberResult = attributes ? attributes->getInt("number", number) : kResultFalse;
    // A buffer of 64 units, of which the host is told 8 are free: 3 characters
    // and a NUL if it counts bytes, 7 and a NUL if it counts units, the whole
    // text if it looks at no size at all.
    char16 text[64];
    // The marker value shows later which units the host wrote.
    for (auto& unit : text) unit = 0xAAAA;
    tresult textResult = attributes ? attributes->getString("text", text, 8) : kResultFalse;
    // Counts the units up to the first untouched marker, the NUL included. For "hello world" that
    // is 4 if the host counts bytes, 8 if it counts units and 12 if it ignores the size.
    int written = 0;
    while (written < 64 && text[written] != 0xAAAA) ++written;
    char narrow[64];
    narrowAscii(narrow, sizeof narrow, text);
    logLine("%s notify '%s': number %d (%lld), text %d '%s', units touched %d", tag_, id ? id : "(null)", numberResult,
            static_cast<long long>(number), textResult, narrow, written);
    return kResultOk;
}

}  // namespace probe
