// The bundle's binary loaded as a host loads it, its objects driven through
// their interfaces: reference counting over many lives, the interfaces one
// object answers, the parameters against the VST 2 binary's, the MIDI
// mapping, and process calls no sane host makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tools/common/PluginLibrary.h"
#include "tools/render/RenderHost.h"
#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Vst3Module.h"
#include "vst3/abi/AudioProcessor.h"
#include "vst3/abi/Component.h"
#include "vst3/abi/EditController.h"
#include "vst3/abi/Messages.h"
#include "vst3/abi/MidiMapping.h"
#include "vst3/abi/PlugView.h"
#include "vst3/abi/Strings.h"
#include "vst3/abi/Units.h"

namespace ostrel::test {
namespace {

using namespace vst3;

// Both paths are macros set by the build, so this file compiles only where the build defines them
// as string literals.
const std::string kBundle = OSTREL_VST3_BUNDLE;
const std::string kVst2 = OSTREL_VST2_PLUGIN;
// Parameters 0 to 93 share index and id with the VST 2 parameters, so one number serves both
// builds. The VST 3 build has four more behind them, 98 in all, which have no VST 2 counterpart to
// compare with.
constexpr int kInstrumentParams = 94;
constexpr int kBlock = 64;

// For texts of at most 128 characters, as a String128 holds; the buffer has room for twice that.
std::string narrow(const char16* text) {
    char out[256];
    narrowAscii(out, sizeof out, text);
    return out;
}

// googletest makes a new fixture for each test, so every test loads the module through its own
// SetUp and shares no instance with another.
class Vst3Module : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may use the factory and
    // the class id without checking them again. The id is copied out because info ends with this
    // function.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(module.load(kBundle, error)) << error;
        PClassInfo info{};
        ASSERT_EQ(module.factory()->countClasses(), 1);
        ASSERT_EQ(module.factory()->getClassInfo(0, &info), kResultOk);
        std::memcpy(cid, info.cid, sizeof cid);
    }

    // createInstance hands over one reference, and adopt takes it without adding another; a second
    // one would upset the counts checked below. ASSERT cannot be used in a function that returns a
    // value, so a failed creation gives an empty pointer that the caller has to check.
    IPtr<IComponent> create() {
        void* obj = nullptr;
        EXPECT_EQ(module.factory()->createInstance(cid, IComponent::iid.data(), &obj), kResultOk);
        return IPtr<IComponent>::adopt(static_cast<IComponent*>(obj));
    }

    // The code of every object made here lives in this module. It is a fixture member so that it
    // outlasts the pointers in a test body, whose last release still calls into the binary.
    vst3host::Vst3Module module;
    TUID cid{};
};

struct Answered {
    const char* name;
    const Uid* iid;
};

// Each successful queryInterface adds a reference that must be given back. The component starts
// with one and the identity makes two; each round of the loop adds two and drops two, so the
// closing checks see a leak or a release too many in any of them.
TEST_F(Vst3Module, OneObjectAnswersEachDeclaredInterfaceAndRefusesOthers) {
    IPtr<IComponent> component = create();
    ASSERT_TRUE(component);
    void* identity = nullptr;
    ASSERT_EQ(component->queryInterface(FUnknown::iid.data(), &identity), kResultOk);
    const Answered answered[] = {
        {"FUnknown", &FUnknown::iid},
        {"IPluginBase", &IPluginBase::iid},
        {"IComponent", &IComponent::iid},
        {"IAudioProcessor", &IAudioProcessor::iid},
        {"IEditController", &IEditController::iid},
        {"IEditController2", &IEditController2::iid},
        {"IMidiMapping", &IMidiMapping::iid},
        {"IUnitInfo", &IUnitInfo::iid},
    };
    for (const Answered& a : answered) {
        void* obj = nullptr;
        ASSERT_EQ(component->queryInterface(a.iid->data(), &obj), kResultOk) << a.name;
        ASSERT_NE(obj, nullptr) << a.name;
        auto* unknown = static_cast<FUnknown*>(obj);
        // Asked for FUnknown, every interface of the object names the same one.
        void* same = nullptr;
        // The interface pointers of one object may differ in address, so they cannot be compared
        // directly. COM's rule is that asking for FUnknown gives the same address whichever
        // interface is asked, and a host relies on it to tell whether two pointers are one object.
        ASSERT_EQ(unknown->queryInterface(FUnknown::iid.data(), &same), kResultOk) << a.name;
        EXPECT_EQ(same, identity) << a.name;
        static_cast<FUnknown*>(same)->release();
        unknown->release();
    }
    // A single object is no connection point: it would be connected to itself.
    const Answered refused[] = {
        {"IConnectionPoint", &IConnectionPoint::iid},
        {"IPluginFactory", &IPluginFactory::iid},
        {"IUnitHandler", &IUnitHandler::iid},
        {"IComponentHandler", &IComponentHandler::iid},
        {"IBStream", &IBStream::iid},
        {"IPlugViewContentScaleSupport", &IPlugViewContentScaleSupport::iid},
    };
    for (const Answered& r : refused) {
        // Starts as a non-null value, so the check below proves that a refusal writes null and
        // does not merely leave the pointer alone.
        void* obj = reinterpret_cast<void*>(1);
        EXPECT_EQ(component->queryInterface(r.iid->data(), &obj), kNoInterface) << r.name;
        EXPECT_EQ(obj, nullptr) << r.name;
    }
    // With nowhere to put the answer, even an interface the object does have is refused, and no
    // reference may be counted for it.
    EXPECT_EQ(component->queryInterface(IComponent::iid.data(), nullptr), kNoInterface);
    const char zeros[kTuidBytes] = {};
    void* obj = nullptr;
    EXPECT_EQ(component->queryInterface(zeros, &obj), kNoInterface);
    // Only the references handed out here and the identity remain.
    static_cast<FUnknown*>(identity)->release();
    // addRef and release return the new count: one reference is held by component, so this gives 2
    // and the release gives 1 again.
    EXPECT_EQ(component->addRef(), 2u);
    EXPECT_EQ(component->release(), 1u);
}

// A thousand lives as a host leads them, each with a view; LeakSanitizer (the sanitizer test
// run) finds anything one of them leaves behind.
TEST_F(Vst3Module, AThousandLivesOfFactoryComponentAndController) {
    // The host outlives all the lives, since each one passes its address to initialize.
    vst3host::HostApplication host("tests");
    for (int life = 0; life < 1000; ++life) {
        IPluginFactory* factory = module.factory();
        factory->addRef();
        void* obj = nullptr;
        ASSERT_EQ(factory->createInstance(cid, IComponent::iid.data(), &obj), kResultOk);
        auto* component = static_cast<IComponent*>(obj);
        ASSERT_EQ(component->initialize(&host), kResultOk);
        void* controllerObj = nullptr;
        ASSERT_EQ(component->queryInterface(IEditController::iid.data(), &controllerObj), kResultOk);
        auto* controller = static_cast<IEditController*>(controllerObj);
        // The controller is the same object as the component, so initialize reaches it twice in a
        // life, and terminate twice as well. Both calls have to succeed, because a host that
        // treats the two as separate makes them both.
        EXPECT_EQ(controller->initialize(&host), kResultOk);
        // Lives on the stack of this round, so the controller must be finished with it before the
        // round ends; the releases below see to that.
        vst3host::ComponentHandler handler;
        EXPECT_EQ(controller->setComponentHandler(&handler), kResultOk);
        IPlugView* view = controller->createView("editor");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(controller->createView("other"), nullptr);
        // The view has a count of its own and goes before the controller that made it. A result
        // above 0 would mean something still holds it.
        EXPECT_EQ(view->release(), 0u);
        controller->terminate();
        component->terminate();
        // One count serves both interfaces: the controller's reference goes and leaves the
        // component's, hence 1 here and 0 on the next release, which ends the object.
        EXPECT_EQ(controller->release(), 1u);
        ASSERT_EQ(component->release(), 0u) << "life " << life;
        factory->release();
    }
}

// The VST 2 binary, for the texts and names the VST 3 build must equal.
class Vst2Instance {
public:
    // A failed load is recorded but does not stop the constructor, so effect may be null
    // afterwards. The test checks it before calling text, which does not.
    Vst2Instance() {
        std::string error;
        EXPECT_TRUE(library.load(kVst2, error)) << error;
        effect = library.entry() ? library.entry()(render::renderHostCallback) : nullptr;
        EXPECT_NE(effect, nullptr);
    }
    // The destructor body runs before the members are destroyed, so effClose reaches the plug-in
    // while its library is still there.
    ~Vst2Instance() {
        if (effect) hosting::dispatch(effect, effClose);
    }
    std::string text(int opcode, int index) {
        // Zeroed first, so an opcode that writes nothing gives an empty text instead of leftover
        // bytes.
        char buffer[256] = {};
        hosting::dispatch(effect, opcode, index, 0, buffer);
        return buffer;
    }

    hosting::PluginLibrary library;
    AEffect* effect = nullptr;
};

struct Vst3Instance {
    // The component is used at once, so it must not be empty. It is initialized without a host
    // context, which the plug-in has to accept, and the controller is then another interface of
    // the same object.
    explicit Vst3Instance(IPtr<IComponent> c) : component(std::move(c)) {
        component->initialize(nullptr);
        controller = queryAs<IEditController>(component.get());
    }
    std::string text(ParamID id, double value) {
        String128 s{};
        EXPECT_EQ(controller->getParamStringByValue(id, value, s), kResultOk);
        return narrow(s);
    }
    IPtr<IComponent> component;
    IPtr<IEditController> controller;
};

// For each shared parameter the VST 2 effect is set to a value and asked for its display, while
// the VST 3 controller formats a value passed to it and needs no setting. The texts must agree at
// every point tried.
TEST_F(Vst3Module, ParametersAndTextsAreTheVst2Builds) {
    Vst3Instance three(create());
    Vst2Instance two;
    ASSERT_TRUE(three.controller && two.effect);
    ASSERT_EQ(three.controller->getParameterCount(), kInstrumentParams + 4);
    int hidden = 0, program = 0;
    for (int n = 0; n < three.controller->getParameterCount(); ++n) {
        ParameterInfo info{};
        ASSERT_EQ(three.controller->getParameterInfo(n, info), kResultOk);
        if (n >= kInstrumentParams) {
            hidden += (info.flags & ParameterInfo::kIsHidden) != 0;
            program += (info.flags & ParameterInfo::kIsProgramChange) != 0;
            continue;
        }
        SCOPED_TRACE(narrow(info.title));
        EXPECT_EQ(info.id, (ParamID)n);
        EXPECT_EQ(narrow(info.title), two.text(effGetParamName, n));
        EXPECT_EQ(narrow(info.units), two.text(effGetParamLabel, n));
        EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate);
        const float original = two.effect->getParameter(two.effect, n);
        // The instance is fresh, so its current value must be the default it declares.
        EXPECT_DOUBLE_EQ(three.controller->getParamNormalized(info.id), info.defaultNormalizedValue);
        const bool list = info.flags & ParameterInfo::kIsList;
        // A list's step k of n sits at k / n for VST 3, k / (n + 1) for VST 2.
        const int points = list ? info.stepCount + 1 : 41;
        for (int k = 0; k < points; ++k) {
            const double normalized = list ? (double)k / info.stepCount : k / 40.0;
            // With a stepCount of 3 there are four entries; entry 2 is 2 / 3 for VST 3 but 2 / 4 =
            // 0.5 for VST 2. Passing the same number to both would pick different entries for some
            // steps.
            const float host = list ? (float)k / (float)(info.stepCount + 1) : (float)normalized;
            two.effect->setParameter(two.effect, n, host);
            const std::string shown = three.text(info.id, normalized);
            EXPECT_EQ(shown, two.text(effGetParamDisplay, n)) << "at " << normalized;
            char16 typed[128];
            copyUtf16(typed, 128, shown.c_str());
            double back = -1.0;
            ASSERT_EQ(three.controller->getParamValueByString(info.id, typed, back), kResultOk) << shown;
            // The text is compared and not the value, since a display rounds: the value read back
            // may differ from the one shown, but it must show the same text again.
            EXPECT_EQ(three.text(info.id, back), shown);
        }
        // Puts the effect back as it was, so the next parameter is compared with all others at
        // their first values.
        two.effect->setParameter(two.effect, n, original);
    }
    EXPECT_EQ(hidden, 3);
    EXPECT_EQ(program, 1);
}

TEST_F(Vst3Module, ControllersOfTheListenedChannelAreMapped) {
    Vst3Instance three(create());
    auto mapping = queryAs<IMidiMapping>(three.component.get());
    ASSERT_TRUE(mapping);
    ParamID id = kNoParamId;
    const CtrlNumber hiddenOnes[] = {1, 65, 123};
    for (CtrlNumber c : hiddenOnes) {
        ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, c, id), kResultTrue) << c;
        ParameterInfo info{};
        bool found = false;
        for (int n = 0; n < three.controller->getParameterCount(); ++n)
            if (three.controller->getParameterInfo(n, info) == kResultOk && info.id == id) found = true;
        EXPECT_TRUE(found && (info.flags & ParameterInfo::kIsHidden)) << c;
    }
    // The arguments are bus, channel and controller, the first two counted from 0. Controller 7
    // leads straight to an instrument parameter, so a host can show and record it as such.
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, 7, id), kResultTrue);
    EXPECT_EQ(id, 1u);  // the volume itself
    // Refusals, one cause at a time: a controller without a mapping, pitch bend, a number below
    // the range, then controller 1, which is mapped on bus 0 and channel 0, on another channel and
    // on another bus.
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 64, id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, kPitchBend, id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, -3, id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 1, 1, id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(1, 0, 1, id), kResultFalse);
}

// Changes whose host lies about its counts: nothing is believed past what
// the plug-in can hold, and every call returns.
class LyingChanges final : public IParameterChanges, public IParamValueQueue {
public:
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override { return refuseInterface(obj); }
    // The object lives on the test's stack, so counting is left out and release deletes nothing.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    int32 PLUGIN_API getParameterCount() override { return std::numeric_limits<int32>::max(); }
    // The object is its own queue: even indices give it back, odd ones give null, so a reader has
    // to check each queue it is handed.
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override { return index % 2 ? nullptr : this; }
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override { return nullptr; }
    // Each call names another id, running 1 to 199 and then 0, so the ids change between two calls
    // on one queue and about half of them belong to no parameter.
    ParamID PLUGIN_API getParameterId() override { return (ParamID)(++calls % 200); }
    int32 PLUGIN_API getPointCount() override { return std::numeric_limits<int32>::max(); }
    tresult PLUGIN_API getPoint(int32 index, int32& offset, ParamValue& value) override {
        // Offsets start at -100000 and go from -4972 at index 12 to 2947 at index 13, so the early
        // points lie before the block or after it, and none inside its 64 frames.
        offset = index * 7919 - 100000;
        const double odd[] = {std::nan(""), -1e300, 1e300, 0.5, -0.0};
        value = odd[index % 5];
        // Every third point reports failure although offset and value were written. The cycles of
        // five values and three results differ in length, so each value comes both with success
        // and with failure: 0.5 fails at index 3 and succeeds at index 8.
        return index % 3 ? kResultOk : kResultFalse;
    }
    tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
    int calls = 0;
};

TEST_F(Vst3Module, ProcessCallsNoSaneHostMakes) {
    Vst3Instance three(create());
    auto processor = queryAs<IAudioProcessor>(three.component.get());
    ASSERT_TRUE(processor);
    // The calls follow the order VST 3 asks for: setup while inactive, then setActive, then
    // setProcessing, undone in reverse at the end.
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    vst3host::MemoryStream before;
    ASSERT_EQ(three.component->getState(&before), kResultOk);
    // Writing left the stream at its end; it has to be read from the start when the state is
    // restored below.
    before.rewind();
    ASSERT_EQ(three.component->setActive(1), kResultOk);
    processor->setProcessing(1);

    std::vector<float> left(kBlock), right(kBlock);
    float* channels[2] = {left.data(), right.data()};
    AudioBusBuffers out{};
    out.numChannels = 2;
    out.channelBuffers32 = channels;
    // Room for the ten events the loop adds, two at each of five offsets, of which just 0 lies
    // inside a block of 64 frames.
    vst3host::EventList events(16);
    for (int32 offset : {std::numeric_limits<int32>::min(), -1, 0, kBlock, std::numeric_limits<int32>::max()}) {
        Event e{};
        e.sampleOffset = offset;
        e.type = Event::kNoteOnEvent;
        // A valid pitch with a velocity that is not a number; the second event has a channel and a
        // pitch out of range and a velocity above 1.
        e.noteOn = {0, 60, 0.0f, std::nanf(""), 0, -1};
        events.addEvent(e);
        e.noteOn = {-4, 300, 0.0f, 7.0f, 0, -1};
        events.addEvent(e);
    }
    LyingChanges lies;
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numOutputs = 1;
    data.outputs = &out;
    data.inputParameterChanges = &lies;
    data.outputParameterChanges = &lies;
    data.inputEvents = &events;
    struct Shape {
        int32 samples;
        int32 sampleSize;
        int32 channelsGiven;
    };
    // The buffers hold 64 floats each, so a call that took the kSample64 shape at its word would
    // write 64 doubles, twice their size. Every shape has to return kResultOk, the ones that
    // cannot be rendered included.
    for (const Shape s :
         {Shape{kBlock, kSample32, 2}, Shape{0, kSample32, 2}, Shape{1, kSample32, 2}, Shape{-5, kSample32, 2},
          Shape{kBlock, kSample64, 2}, Shape{kBlock, kSample32, 1}, Shape{kBlock, kSample32, 0}}) {
        data.numSamples = s.samples;
        data.symbolicSampleSize = s.sampleSize;
        out.numChannels = s.channelsGiven;
        EXPECT_EQ(processor->process(data), kResultOk);
    }
    ProcessData empty{};
    EXPECT_EQ(processor->process(empty), kResultOk);
    // The lies set parameters at random (the channel, the volume): the state
    // from before them is taken back while processing runs, as hosts do.
    ASSERT_EQ(three.component->setState(&before), kResultOk);
    // After all that, a plain block still plays a note and stays in bounds.
    out.numChannels = 2;
    // A new ProcessData drops the pointers to the lies and the odd events, so the blocks below get
    // one note and nothing else.
    data = ProcessData{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = kBlock;
    data.numOutputs = 1;
    data.outputs = &out;
    vst3host::EventList note(1);
    Event e{};
    e.type = Event::kNoteOnEvent;
    e.noteOn = {0, 64, 0.0f, 0.8f, 0, -1};
    note.addEvent(e);
    data.inputEvents = &note;
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block) {
        ASSERT_EQ(processor->process(data), kResultOk);
        // The note goes into the first block alone; left in place it would start again in each of
        // the 40 blocks, which make 2560 frames or about 53 ms at 48 kHz.
        data.inputEvents = nullptr;
        for (int i = 0; i < kBlock; ++i) {
            // Needed beside the peak: std::max keeps its first argument when the second is not a
            // number, so such a sample would leave the peak unchanged and pass the limits below.
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]));
            peak = std::max(peak, std::fabs(left[i]));
        }
    }
    EXPECT_GT(peak, 0.0f);
    EXPECT_LE(peak, 8.0f);
    processor->setProcessing(0);
    three.component->setActive(0);
}

// A host's stream that moves at most `piece` bytes a call and answers each
// call as told: a result, and a count that may be a lie.
class OddStream final : public IBStream {
public:
    // A piece of 0 moves nothing, 1 << 30 sets no practical limit, and a lie of 0 means that the
    // true count is reported.
    OddStream(std::vector<uint8_t> bytes, int32 piece, tresult result = kResultOk, int32 lie = 0)
        : bytes(std::move(bytes)), piece(piece), result(result), lie(lie) {}
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
        if (obj) *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override {
        // The least of what is asked, what a call may move and what is left. With 2500 bytes and a
        // piece of 1000, large requests get 1000, 1000, 500 and then 0, which is the end of the
        // stream.
        const int32 n = std::min<int32>({numBytes, piece, static_cast<int32>(bytes.size() - position)});
        if (n > 0) {
            std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
            position += static_cast<size_t>(n);
        }
        // The lie changes the reported count alone; the bytes moved and the position stay true, so
        // a reader that trusts the count believes in bytes it never got.
        if (numBytesRead) *numBytesRead = lie ? lie : n;
        ++calls;
        return result;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override {
        const int32 n = std::min(numBytes, piece);
        const auto* from = static_cast<const uint8_t*>(buffer);
        // A negative request would put the end of the range before its start, so it is held at 0
        // and adds nothing.
        bytes.insert(bytes.end(), from, from + std::max<int32>(n, 0));
        if (numBytesWritten) *numBytesWritten = lie ? lie : n;
        ++calls;
        return result;
    }
    // Neither seek nor tell works, so a state has to be read and written in sequence, without
    // asking for the size first.
    tresult PLUGIN_API seek(int64, int32, int64*) override { return kResultFalse; }
    tresult PLUGIN_API tell(int64*) override { return kResultFalse; }

    std::vector<uint8_t> bytes;
    size_t position = 0;
    int32 piece;
    tresult result;
    int32 lie;
    int calls = 0;
};

TEST_F(Vst3Module, StateStreamsThatFailOrLieAreRefused) {
    Vst3Instance three(create());
    vst3host::MemoryStream fresh;
    ASSERT_EQ(three.component->getState(&fresh), kResultOk);
    const std::vector<uint8_t> before = fresh.bytes();
    // A different state to offer: the bank with another current program.
    ParamID program = 0;
    for (int32 n = 0; n < three.controller->getParameterCount(); ++n) {
        ParameterInfo info{};
        ASSERT_EQ(three.controller->getParameterInfo(n, info), kResultTrue);
        if (info.flags & ParameterInfo::kIsProgramChange) program = info.id;
    }
    vst3host::MemoryStream chosen;
    {
        Vst3Instance o(create());
        auto p = queryAs<IAudioProcessor>(o.component.get());
        ASSERT_TRUE(p);
        // One change on the program parameter, at 1.0 the top of its range. ProcessData brings no
        // audio buffers: the change must be taken from a call that is there for parameters alone,
        // on an instance that was not activated.
        vst3host::ParameterChanges changes(1, 1);
        ASSERT_TRUE(changes.add(program, 0, 1.0));
        ProcessData data{};
        data.inputParameterChanges = &changes;
        ASSERT_EQ(p->process(data), kResultOk);
        ASSERT_EQ(o.component->getState(&chosen), kResultOk);
    }
    const std::vector<uint8_t> other = chosen.bytes();
    // If the two states were equal, the checks below could not tell a refused state from an
    // accepted one.
    ASSERT_NE(other, before);
    auto state = [&] {
        vst3host::MemoryStream out;
        EXPECT_EQ(three.component->getState(&out), kResultOk);
        return out.bytes();
    };

    EXPECT_NE(three.component->setState(nullptr), kResultOk);
    std::vector<uint8_t> tooLarge = other;
    tooLarge.push_back(0);
    // Each stream offers a state that differs from the current one or is cut, overlong or wrongly
    // counted. It must be refused and leave the current state as it was, so nothing may be applied
    // before the whole stream has been read and checked.
    struct Case {
        const char* what;
        OddStream stream;
    } refused[] = {
        {"a read that fails at once", OddStream(other, 0, kResultFalse)},
        {"nothing to read", OddStream({}, 1 << 30)},
        {"one byte more than a state", OddStream(tooLarge, 1000)},
        {"a count below zero", OddStream(other, 1000, kResultOk, -1)},
        {"a count above what was asked", OddStream(other, 1 << 30, kResultOk, std::numeric_limits<int32>::max())},
        {"half a state", OddStream(std::vector<uint8_t>(other.begin(), other.begin() + other.size() / 2), 1 << 30)},
    };
    for (Case& c : refused) {
        EXPECT_NE(three.component->setState(&c.stream), kResultOk) << c.what;
        EXPECT_EQ(state(), before) << c.what;
    }
    // The same bytes from an honest stream are accepted, so the refusals above came from the
    // streams and not from the state itself.
    OddStream whole(other, 1 << 30);
    EXPECT_EQ(three.component->setState(&whole), kResultOk);
    EXPECT_EQ(state(), other);

    // Writes: a failure, a stream that takes nothing, one that claims more
    // than it was given are failures; one taking pieces gets the whole state.
    struct Write {
        const char* what;
        OddStream stream;
        bool ok;
    } writes[] = {
        {"a write that fails", OddStream({}, 0, kResultFalse), false},
        {"a stream that takes nothing", OddStream({}, 0), false},
        {"a count above what was given", OddStream({}, 1 << 30, kResultOk, std::numeric_limits<int32>::max()), false},
        {"a count below zero", OddStream({}, 1 << 30, kResultOk, -1), false},
        {"pieces", OddStream({}, 333), true},
    };
    for (Write& w : writes) {
        EXPECT_EQ(three.component->getState(&w.stream) == kResultOk, w.ok) << w.what;
        // Bounds the retries on a stream that makes no progress. In pieces of 333 bytes it still
        // leaves room for a state of over 300000 bytes.
        EXPECT_LT(w.stream.calls, 1000) << w.what;
        if (w.ok) {
            EXPECT_EQ(w.stream.bytes, other) << w.what;  // the state taken above
        }
    }
    EXPECT_NE(three.component->getState(nullptr), kResultOk);
}

}  // namespace
}  // namespace ostrel::test
