/*
 * Runs one VST 3 instrument from the choice of its class to its teardown. load must have succeeded
 * before values, states or blocks are asked for, and start must come before process, because it
 * creates the output queues that process clears. Values reach the processor through pending_,
 * which setValue and rereadValues fill and takePending empties into a block's changes; what the
 * processor reports back, process hands to the controller. lastValues_ runs parallel to
 * parameters_ by index and tells rereadValues which values have moved.
 */
#include "tools/vst3host/Vst3Plugin.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "vst3/abi/Factory.h"
#include "vst3/abi/Strings.h"

namespace ostrel::vst3host {

using namespace vst3;

namespace {

const char* const kHostName = "OstrelSynth tools";
const char* const kInstrumentCategory = "Instrument";
// Room for the output changes and events a plug-in may report in a block.
constexpr size_t kOutputQueues = 256;
constexpr size_t kPointsPerQueue = 64;
constexpr size_t kOutputEvents = 512;
// More output channels than any speaker arrangement has is a broken answer.
constexpr int32 kMostOutputChannels = 64;

// UTF-16 from a plug-in's fixed field to UTF-8, stopping at the field's end.
std::string utf8Of(const char16* text, size_t capacity) {
    std::string out;
    for (size_t n = 0; n < capacity && text[n]; ++n) {
        uint32 cp = text[n];
        if (cp >= 0xD800 && cp < 0xDC00 && n + 1 < capacity && text[n + 1] >= 0xDC00 && text[n + 1] < 0xE000) {
            // Each half of a surrogate pair carries ten bits: D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600. The extra ++n steps over the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[n + 1] - 0xDC00);
            ++n;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            // Half a pair on its own has no valid UTF-8 form, so the replacement character stands
            // in for it.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += (char)cp;
        } else if (cp < 0x800) {
            // The lead byte takes the top bits and each following byte six more: 0xE9 becomes C3
            // A9.
            out += (char)(0xC0 | (cp >> 6));
            out += (char)(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += (char)(0xE0 | (cp >> 12));
            out += (char)(0x80 | ((cp >> 6) & 0x3F));
            out += (char)(0x80 | (cp & 0x3F));
        } else {
            out += (char)(0xF0 | (cp >> 18));
            out += (char)(0x80 | ((cp >> 12) & 0x3F));
            out += (char)(0x80 | ((cp >> 6) & 0x3F));
            out += (char)(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// An 8-bit field that a plug-in may have left unterminated.
std::string textOf(const char* field, size_t capacity) { return std::string(field, strnlen(field, capacity)); }

// Works byte by byte, so in the default C locale only ASCII letters match across case; the bytes
// of other characters must be equal.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t n = 0; n < a.size(); ++n)
        if (std::tolower((unsigned char)a[n]) != std::tolower((unsigned char)b[n])) return false;
    return true;
}

// Strict: any other code counts as failure, kNotImplemented included, which is why start tests for
// that one separately.
bool succeeded(tresult result) { return result == kResultOk; }

}  // namespace

Vst3Plugin::Vst3Plugin() : application_(kHostName) {}

// module_ is destroyed after this body has run, so the plug-in's objects are released while their
// library is still loaded.
Vst3Plugin::~Vst3Plugin() { teardown(); }

// The first flagged parameter wins. The pointer leads into parameters_ and is stale after the next
// load.
const ParameterEntry* Vst3Plugin::programParameter() const {
    for (const ParameterEntry& p : parameters_)
        if (p.flags & ParameterInfo::kIsProgramChange) return &p;
    return nullptr;
}

bool Vst3Plugin::load(const std::string& path, const std::string& wanted, std::string& error) {
    // Objects of the previous plug-in run code from its library, so they must go before
    // module_.load unloads it.
    teardown();
    if (!module_.load(path, error)) return false;
    IPluginFactory* factory = module_.factory();
    PFactoryInfo info{};
    if (!succeeded(factory->getFactoryInfo(&info))) {
        error = "'" + path + "': the factory gives no information about itself";
        return false;
    }
    TUID cid;
    // Also sets className_, which the messages from here on quote.
    if (!chooseClass(wanted, cid, error)) return false;

    void* object = nullptr;
    if (!succeeded(factory->createInstance(cid, IComponent::iid.data(), &object)) || !object) {
        error = "the factory of '" + path + "' could not create '" + className_ + "'";
        return false;
    }
    // createInstance returns an object with a reference already counted for the caller, so it is
    // adopted here.
    component_ = IPtr<IComponent>::adopt(static_cast<IComponent*>(object));
    // On failure componentInitialized_ is still false, so teardown releases the component without
    // calling terminate on it.
    if (!succeeded(component_->initialize(&application_))) {
        error = "'" + className_ + "' failed to initialize";
        teardown();
        return false;
    }
    componentInitialized_ = true;
    processor_ = queryAs<IAudioProcessor>(component_.get());
    if (!processor_) {
        error = "'" + className_ + "' has no audio processor";
        teardown();
        return false;
    }
    if (!succeeded(processor_->canProcessSampleSize(kSample32))) {
        error = "'" + className_ + "' cannot process 32-bit samples";
        teardown();
        return false;
    }
    // The order matters: readParameters asks the controller that buildController makes. The first
    // step to fail has set error and keeps the later ones from running.
    if (!buildController(error) || !readParameters(error) || !setUpBuses(error)) {
        teardown();
        return false;
    }
    // The controller starts from the component's state, as after a restore.
    MemoryStream state;
    if (succeeded(component_->getState(&state))) {
        // Writing left the position at the end of the stream; the controller has to read from the
        // start.
        state.rewind();
        controller_->setComponentState(&state);
    }
    // Read only after the controller took the state, which may have moved its values; otherwise
    // rereadValues would later take those moves for changes.
    lastValues_.clear();
    for (const ParameterEntry& p : parameters_) lastValues_.push_back(controller_->getParamNormalized(p.id));
    readPrograms();
    return true;
}

// Collects every instrument class first, so that instrumentClasses and the error text can list
// them all, then picks one and copies its id into cid.
bool Vst3Plugin::chooseClass(const std::string& wanted, TUID cid, std::string& error) {
    IPluginFactory* factory = module_.factory();
    auto factory2 = queryAs<IPluginFactory2>(factory);
    const int32 count = factory->countClasses();
    std::vector<std::vector<char>> ids;
    for (int32 n = 0; n < count; ++n) {
        PClassInfo info{};
        // One class that cannot be described is passed over and does not spoil the others.
        if (!succeeded(factory->getClassInfo(n, &info))) continue;
        if (textOf(info.category, sizeof info.category) != kVstAudioEffectClass) continue;
        // Without the second factory there are no subcategories to tell an
        // instrument by.
        PClassInfo2 info2{};
        if (!factory2 || !succeeded(factory2->getClassInfo2(n, &info2))) continue;
        const std::string subCategories = textOf(info2.subCategories, sizeof info2.subCategories);
        // Subcategories are a single string joined with bars, such as "Instrument|Synth", so the
        // word is searched for anywhere in it.
        if (subCategories.find(kInstrumentCategory) == std::string::npos) continue;
        instruments_.push_back({textOf(info.name, sizeof info.name), subCategories});
        // info lasts for one round only, so the id bytes are copied. ids[n] must stay the id of
        // instruments_[n]: both are pushed together or not at all.
        ids.emplace_back(info.cid, info.cid + kTuidBytes);
    }
    if (instruments_.empty()) {
        error = "'" + module_.binaryPath() +
                "' offers no instrument (an \"Audio Module Class\" with \"Instrument\" among its subcategories)";
        return false;
    }
    size_t chosen = 0;
    if (!wanted.empty()) {
        // The size serves as the "not found" mark. With three instruments chosen starts at 3, and
        // a match at index 1 sets it to 1 and ends the loop, so the first of several equal names
        // wins. Names must match exactly, case included.
        chosen = instruments_.size();
        for (size_t n = 0; n < instruments_.size() && chosen == instruments_.size(); ++n)
            if (instruments_[n].name == wanted) chosen = n;
        if (chosen == instruments_.size()) {
            error = "'" + module_.binaryPath() + "' has no instrument named '" + wanted + "' (it has";
            for (size_t n = 0; n < instruments_.size(); ++n) error += (n ? ", '" : " '") + instruments_[n].name + "'";
            error += ")";
            return false;
        }
    }
    className_ = instruments_[chosen].name;
    std::memcpy(cid, ids[chosen].data(), kTuidBytes);
    return true;
}

bool Vst3Plugin::buildController(std::string& error) {
    // A component that answers for IEditController itself is a one-object plug-in. Otherwise the
    // component names the class of its controller and the factory makes it.
    controller_ = queryAs<IEditController>(component_.get());
    separateController_ = !controller_;
    if (separateController_) {
        TUID controllerId;
        void* object = nullptr;
        if (!succeeded(component_->getControllerClassId(controllerId)) ||
            !succeeded(module_.factory()->createInstance(controllerId, IEditController::iid.data(), &object)) ||
            !object) {
            error = "'" + className_ + "' has no edit controller";
            return false;
        }
        controller_ = IPtr<IEditController>::adopt(static_cast<IEditController*>(object));
    }
    // A host initializes the controller in either case: one object must take
    // a second initialize.
    const tresult initialized = controller_->initialize(&application_);
    // A single object has already been initialized as the component and may turn down the second
    // call, so the result counts only for a separate controller.
    if (separateController_ && !succeeded(initialized)) {
        error = "the edit controller of '" + className_ + "' failed to initialize";
        return false;
    }
    // Set for a single object too, so teardown then calls terminate through both pointers,
    // matching the two initialize calls.
    controllerInitialized_ = true;
    if (!succeeded(controller_->setComponentHandler(&handler_))) {
        error = "the edit controller of '" + className_ + "' refused the component handler";
        return false;
    }
    if (separateController_) {
        componentPoint_ = queryAs<IConnectionPoint>(component_.get());
        controllerPoint_ = queryAs<IConnectionPoint>(controller_.get());
        if (componentPoint_ && controllerPoint_) {
            componentPoint_->connect(controllerPoint_.get());
            controllerPoint_->connect(componentPoint_.get());
        } else {
            // One connection point without the other is no use; dropping both leaves teardown
            // either a connected pair or nothing to disconnect.
            componentPoint_.reset();
            controllerPoint_.reset();
        }
    }
    // Optional interface: a controller without it is left as it is, and the answer is not checked.
    if (auto controller2 = queryAs<IEditController2>(controller_.get())) controller2->setKnobMode(kLinearMode);
    return true;
}

bool Vst3Plugin::readParameters(std::string& error) {
    parameters_.clear();
    const int32 count = controller_->getParameterCount();
    for (int32 n = 0; n < count; ++n) {
        ParameterInfo info{};
        // One parameter without information fails the whole load, so parameters_ has an entry for
        // every index the controller counts.
        if (!succeeded(controller_->getParameterInfo(n, info))) {
            error = "'" + className_ + "' gives no information about parameter " + std::to_string(n) + " of " +
                    std::to_string(count);
            return false;
        }
        parameters_.push_back({info.id, utf8Of(info.title, kString128Units), utf8Of(info.units, kString128Units),
                               info.stepCount, info.defaultNormalizedValue, info.unitId, info.flags});
    }
    return true;
}

// Follows a chain from the program parameter to its unit, from the unit to its program list and
// from the list to its length. Any missing link leaves the count at 0, which is not an error.
void Vst3Plugin::readPrograms() {
    programCount_ = 0;
    const ParameterEntry* program = programParameter();
    if (!program) return;
    // The component is asked first, then the controller, as hosts do.
    auto units = queryAs<IUnitInfo>(component_.get());
    if (!units) units = queryAs<IUnitInfo>(controller_.get());
    if (!units) return;
    ProgramListID list = kNoProgramListId;
    for (int32 n = 0, count = units->getUnitCount(); n < count; ++n) {
        UnitInfo unit{};
        // The search runs through all units, so if several share the id the last one decides.
        if (succeeded(units->getUnitInfo(n, unit)) && unit.id == program->unitId) list = unit.programListId;
    }
    if (list == kNoProgramListId) return;
    for (int32 n = 0, count = units->getProgramListCount(); n < count; ++n) {
        ProgramListInfo info{};
        if (succeeded(units->getProgramListInfo(n, info)) && info.id == list)
            programCount_ = std::max(0, info.programCount);
    }
}

// Only the first audio output and the first event input are used. Both must exist, or load fails.
bool Vst3Plugin::setUpBuses(std::string& error) {
    if (component_->getBusCount(kAudio, kOutput) < 1) {
        error = "'" + className_ + "' has no audio outputs";
        return false;
    }
    BusInfo bus{};
    if (!succeeded(component_->getBusInfo(kAudio, kOutput, 0, bus)) || bus.channelCount < 1 ||
        bus.channelCount > kMostOutputChannels) {
        error = "'" + className_ + "' describes no usable channel count on its audio output";
        return false;
    }
    // process passes this number to the plug-in, so the outputs it is given need that many channel
    // pointers.
    outputChannels_ = bus.channelCount;
    if (component_->getBusCount(kEvent, kInput) < 1) {
        error = "'" + className_ + "' has no event input: it takes no notes, so it cannot be played";
        return false;
    }
    // VST 3 buses start out inactive, so the host has to switch on those it uses.
    component_->activateBus(kEvent, kInput, 0, 1);
    component_->activateBus(kAudio, kOutput, 0, 1);
    SpeakerArrangement output = outputChannels_ == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    // Only mono and stereo are requested; an output with more channels keeps the arrangement the
    // plug-in chose. The answer is not checked, so a refusal does not fail the load.
    if (outputChannels_ <= 2) processor_->setBusArrangements(nullptr, 0, &output, 1);
    return true;
}

std::string Vst3Plugin::valueText(ParamID id, double normalized) {
    String128 text{};
    // A value the controller cannot put into words gives an empty string.
    if (!succeeded(controller_->getParamStringByValue(id, normalized, text))) return "";
    text[kString128Units - 1] = 0;
    return utf8Of(text, kString128Units);
}

bool Vst3Plugin::valueFromText(ParamID id, const std::string& text, double& normalized) {
    String128 wide{};
    copyUtf16(wide, text.c_str());
    double value = 0.0;
    // A parsed value outside 0 to 1 is not taken, and the search below gets its turn. normalized
    // is written only when the function returns true.
    if (succeeded(controller_->getParamValueByString(id, wide, value)) && value >= 0.0 && value <= 1.0) {
        normalized = value;
        return true;
    }
    // A plug-in that reads no texts back still shows them: a list is searched
    // step by step.
    for (const ParameterEntry& p : parameters_) {
        // A step count of 0 marks a continuous parameter, which has no list to search and would
        // divide by zero below.
        if (p.id != id || p.stepCount <= 0) continue;
        for (int32 step = 0; step <= p.stepCount; ++step) {
            // A step count of 4 means five positions: 0, 0.25, 0.5, 0.75 and 1. The first whose
            // text matches is taken.
            const double candidate = (double)step / p.stepCount;
            if (sameIgnoringCase(valueText(id, candidate), text)) {
                normalized = candidate;
                return true;
            }
        }
    }
    return false;
}

double Vst3Plugin::value(ParamID id) { return controller_->getParamNormalized(id); }

void Vst3Plugin::setValue(ParamID id, double normalized) {
    controllerTakes(id, normalized);
    // Entries are appended, not merged: setting one parameter twice before a block queues both
    // values in order.
    pending_.emplace_back(id, normalized);
}

void Vst3Plugin::controllerTakes(ParamID id, double normalized) {
    controller_->setParamNormalized(id, normalized);
    // The value is read back because the controller may have rounded it. Recording what it reports
    // keeps rereadValues from taking this call for a change and queuing it again.
    for (size_t n = 0; n < parameters_.size(); ++n)
        if (parameters_[n].id == id) lastValues_[n] = controller_->getParamNormalized(id);
}

bool Vst3Plugin::mappedParameter(int channel, CtrlNumber controller, ParamID& id) {
    auto mapping = queryAs<IMidiMapping>(controller_.get());
    ParamID mapped = kNoParamId;
    // Asks for event bus 0, the one setUpBuses activates. id stays untouched unless an assignment
    // is found.
    if (!mapping || !succeeded(mapping->getMidiControllerAssignment(0, (int16)channel, controller, mapped)))
        return false;
    id = mapped;
    return true;
}

void Vst3Plugin::rereadValues() {
    for (size_t n = 0; n < parameters_.size(); ++n) {
        const double now = controller_->getParamNormalized(parameters_[n].id);
        // Exact comparison is enough, since both numbers come from the same getter. Storing the
        // new one means a change is queued once and not again on the next call.
        if (now != lastValues_[n]) {
            pending_.emplace_back(parameters_[n].id, now);
            lastValues_[n] = now;
        }
    }
}

bool Vst3Plugin::restoreState(const std::vector<uint8_t>& bytes, std::string& error) {
    MemoryStream stream(bytes);
    if (!succeeded(component_->setState(&stream))) {
        error = "'" + className_ + "' refused the state";
        return false;
    }
    // The component has read the stream forward, and the controller needs the same bytes from the
    // start.
    stream.rewind();
    if (!succeeded(controller_->setComponentState(&stream))) {
        error = "the edit controller of '" + className_ + "' refused the state its component took";
        return false;
    }
    // The processor already has these values through the component's state. Taking them as the new
    // baseline stops rereadValues from sending them a second time.
    for (size_t n = 0; n < parameters_.size(); ++n) lastValues_[n] = controller_->getParamNormalized(parameters_[n].id);
    return true;
}

bool Vst3Plugin::saveState(std::vector<uint8_t>& bytes, std::string& error) {
    MemoryStream stream;
    if (!succeeded(component_->getState(&stream))) {
        error = "'" + className_ + "' gave no state";
        return false;
    }
    // bytes is replaced only on success; after a failure it holds what it held before.
    bytes = stream.bytes();
    return true;
}

// Follows the VST 3 order: setup while the component is inactive, then activation, then
// processing. stop undoes the last two in reverse.
bool Vst3Plugin::start(int sampleRate, int maxBlock, std::string& error) {
    sampleRate_ = sampleRate;
    ProcessSetup setup{kRealtime, kSample32, maxBlock, (double)sampleRate};
    if (!succeeded(processor_->setupProcessing(setup))) {
        error = "'" + className_ + "' refused to process blocks of " + std::to_string(maxBlock) + " at " +
                std::to_string(sampleRate) + " Hz";
        return false;
    }
    // Created here with their full capacity, so that process only has to clear them for each
    // block.
    outputChanges_ = std::make_unique<ParameterChanges>(kOutputQueues, kPointsPerQueue);
    outputEvents_ = std::make_unique<EventList>(kOutputEvents);
    if (!succeeded(component_->setActive(1))) {
        error = "'" + className_ + "' refused to become active";
        return false;
    }
    // Set before the next step so that stop, called when processing is refused, deactivates the
    // component again.
    active_ = true;
    const tresult processing = processor_->setProcessing(1);
    // Many plug-ins do not implement setProcessing, so that answer counts as agreement.
    if (!succeeded(processing) && processing != kNotImplemented) {
        error = "'" + className_ + "' refused to start processing";
        stop();
        return false;
    }
    processing_ = true;
    return true;
}

void Vst3Plugin::takePending(ParameterChanges& changes) {
    for (const auto& [id, value] : pending_) changes.add(id, 0, value);
    // Emptied so that each queued value goes out with one block only.
    pending_.clear();
}

bool Vst3Plugin::process(int64_t startFrame, int frames, EventList& events, ParameterChanges& changes,
                         float** outputs) {
    // Set before the plug-in runs, so that the handler already has this block's start if it is
    // called during processing.
    handler_.currentFrame = startFrame;
    AudioBusBuffers output{};
    output.numChannels = outputChannels_;
    output.channelBuffers32 = outputs;
    ProcessContext context{};
    // The flags tell the plug-in which fields below are filled in. The transport always plays, at
    // a fixed 120 beats per minute in 4/4.
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                    ProcessContext::kContTimeValid | ProcessContext::kProjectTimeMusicValid;
    context.sampleRate = sampleRate_;
    context.projectTimeSamples = startFrame;
    context.continousTimeSamples = startFrame;
    context.tempo = 120.0;
    // Position in quarter notes: frame 44100 at 44100 Hz is one second, and 1 * 120 / 60 gives
    // 2.0. The cast keeps the division from dropping the fraction.
    context.projectTimeMusic = (double)startFrame / sampleRate_ * context.tempo / 60.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    // Both are reused for every block, so the last block's reports must go first, or the loop
    // below would apply them again.
    outputChanges_->clear();
    outputEvents_->clear();
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 0;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputParameterChanges = &changes;
    data.outputParameterChanges = outputChanges_.get();
    data.inputEvents = &events;
    data.outputEvents = outputEvents_.get();
    data.processContext = &context;
    const bool ok = succeeded(processor_->process(data));
    // What the processor changed itself, the controller shows.
    for (int32 n = 0, count = outputChanges_->getParameterCount(); n < count; ++n) {
        IParamValueQueue* queue = outputChanges_->getParameterData(n);
        ParamValue value;
        int32 offset;
        const int32 points = queue ? queue->getPointCount() : 0;
        // Only the last point of each queue counts, because the controller shows where the
        // parameter stood at the end of the block. Missing or empty queues are skipped.
        if (points > 0 && succeeded(queue->getPoint(points - 1, offset, value)))
            controller_->setParamNormalized(queue->getParameterId(), value);
    }
    return ok;
}

// Reverse of start. The flags limit it to what was actually switched on, so a second call does
// nothing.
void Vst3Plugin::stop() {
    if (processing_) processor_->setProcessing(0);
    processing_ = false;
    if (active_) component_->setActive(0);
    active_ = false;
}

// Works from any stage of a load, since each step checks what exists. Processing ends first, then
// the two halves are disconnected, and only then are they terminated and released.
void Vst3Plugin::teardown() {
    if (component_) stop();
    if (componentPoint_ && controllerPoint_) {
        componentPoint_->disconnect(controllerPoint_.get());
        controllerPoint_->disconnect(componentPoint_.get());
    }
    componentPoint_.reset();
    controllerPoint_.reset();
    if (controller_) {
        if (controllerInitialized_) {
            // Takes the handler away before terminate, so the controller no longer holds a pointer
            // to it.
            controller_->setComponentHandler(nullptr);
            controller_->terminate();
        }
        controller_.reset();
    }
    processor_.reset();
    if (component_) {
        if (componentInitialized_) component_->terminate();
        component_.reset();
    }
    controllerInitialized_ = componentInitialized_ = false;
    separateController_ = false;
    parameters_.clear();
    instruments_.clear();
    // Queued values name parameters of the plug-in just removed and must not reach the next one.
    pending_.clear();
    outputChanges_.reset();
    outputEvents_.reset();
}

}  // namespace ostrel::vst3host
