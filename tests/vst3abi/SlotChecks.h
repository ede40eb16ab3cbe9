// Vtable slot checks for every interface we declare. Each case calls one
// method through our declaration on a stand-in object whose vtable holds, at
// the slot the interface fixes, a plain function with the host's view of the
// call: the object pointer first, then the arguments, in the platform's
// convention. The case holds when that function, and no other, is reached
// with the object and every argument intact. On 32-bit Windows a method
// declared without the convention would hand over its object in a register
// and fail here. No test framework: the Windows runner shares it.
#pragma once

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "vst3/abi/AudioProcessor.h"
#include "vst3/abi/Component.h"
#include "vst3/abi/EditController.h"
#include "vst3/abi/Factory.h"
#include "vst3/abi/LinuxRunLoop.h"
#include "vst3/abi/Messages.h"
#include "vst3/abi/MidiMapping.h"
#include "vst3/abi/PlugView.h"
#include "vst3/abi/Stream.h"
#include "vst3/abi/Units.h"

namespace slotcheck {

constexpr int kMaxSlots = 24;
// Bounds the argument arrays. Recording does no range check of its own and relies on the
// static_assert in Call::check, so a method with more parameters needs this raised first.
constexpr int kMaxArgs = 8;

// The outcome of one check. Slot, object and arguments are kept apart, so a failing case can
// report which of the three went wrong.
struct SlotCase {
    const char* method;
    int expectedSlot;
    // Stays -1 when the call reached none of the recording functions.
    int reachedSlot;
    bool objectIntact;
    bool argumentsIntact;

    bool holds() const { return reachedSlot == expectedSlot && objectIntact && argumentsIntact; }
};

// What the function reached by a call saw. The defaults describe a call that never arrived: slot
// -1, no object, no arguments.
struct Reached {
    int slot = -1;
    const void* object = nullptr;
    // Doubles as the write index while recording; entries of args from this position on are still
    // zero.
    int argCount = 0;
    // Holds fingerprints rather than the arguments themselves, so integers, pointers,
    // floating-point values and references all fit one comparable type.
    uint64_t args[kMaxArgs] = {};
};

// The recorders have exactly the signature of the method under test, with no room for a context
// pointer, so they report through this global. It holds one call at a time: check clears it,
// calls, and reads it before the next check may start. Checks must not run concurrently.
inline Reached reached;
// Supplies a distinct non-null address for each pointer argument. Only the addresses matter; the
// recorders compare them and never read through them.
inline char pointerTargets[kMaxArgs];

// What identifies an argument: a reference by the address it refers to,
// anything else by its value.
template <class Declared, class Value>
uint64_t fingerprint(const Value& value) {
    using Plain = std::remove_cvref_t<Declared>;
    // Declared has to be given explicitly, because deduction from value would lose the reference.
    // This test comes first so that a reference to a pointer or number is also identified by its
    // address: value then refers to the caller's own variable, and its address is the same before
    // the call and inside the recorder.
    if constexpr (std::is_reference_v<Declared>)
        return reinterpret_cast<uintptr_t>(&value);
    else if constexpr (std::is_pointer_v<Plain>)
        return reinterpret_cast<uintptr_t>(value);
    else if constexpr (std::is_floating_point_v<Plain>) {
        // A float is widened to double so both types fill all eight bytes copied below. Widening
        // is exact, so equal floats give equal bits on both sides of the comparison.
        double wide = value;
        uint64_t bits;
        std::memcpy(&bits, &wide, sizeof bits);
        return bits;
    } else
        return static_cast<uint64_t>(static_cast<int64_t>(value));
}

// A distinct value for argument i, so that swapped or shifted arguments show.
template <class T>
void fill(T& slot, int i) {
    // Numbers start from i + 2, so none is zero and looks like an unset argument. A method taking
    // an int, a double and a pointer gets 2, 1.5 and &pointerTargets[2]. Other types, such as
    // records, keep their value-initialised content, which is enough when they are passed by
    // reference, since their address identifies them.
    if constexpr (std::is_pointer_v<T>)
        slot = reinterpret_cast<T>(&pointerTargets[i]);
    else if constexpr (std::is_floating_point_v<T>)
        slot = static_cast<T>((i + 2) * 0.5);
    else if constexpr (std::is_integral_v<T>)
        slot = static_cast<T>(i + 2);
}

// Occupies the slots that should not be reached. Each slot gets its own instantiation, so a
// misdirected call reports where it landed instead of jumping through an unset entry. It takes no
// arguments beyond the object, which leaves argCount at 0.
template <int Slot>
void PLUGIN_API wrongSlot(void* object) {
    reached = {};
    reached.slot = Slot;
    reached.object = object;
}

// Has no general definition: only the member function pointers matched by the specialisation below
// can be checked, and anything else fails to compile.
template <auto Method>
struct Call;

// Splits the method's type into result R, class C and parameters A, from which both the recorder
// and the call are built. For an inherited method C is the base that declares it, not the
// interface being tested, which is why check takes Interface separately.
template <class R, class C, class... A, R (PLUGIN_API C::*M)(A...)>
struct Call<M> {
    // The method as a plain function: the object becomes an explicit first parameter and the
    // others keep their declared types, references included. One instantiation per slot lets the
    // function know its own position.
    template <int Slot>
    static R PLUGIN_API record(void* object, A... args) {
        // Cleared first so that argCount starts at 0. The comma fold below runs left to right, so
        // the fingerprints land in declaration order.
        reached = {};
        reached.slot = Slot;
        reached.object = object;
        ((reached.args[reached.argCount++] = fingerprint<A>(args)), ...);
        // The caller ignores the result, but a non-void function must return something; R{} gives
        // zero or null.
        if constexpr (!std::is_void_v<R>) return R{};
    }

    // Builds a fake object, calls Method on it through Interface, and compares what the recorder
    // saw with what was sent. Nothing here aborts on a mismatch; the result carries it to the
    // caller.
    template <class Interface, int Slot>
    static SlotCase check(const char* name) {
        static_assert(sizeof...(A) <= kMaxArgs);
        void* vtable[kMaxSlots];
        // A lambda with its own template parameters, because the slot numbers must be compile-time
        // constants to instantiate wrongSlot<I>.
        auto fillWithWrongSlots = [&vtable]<int... I>(std::integer_sequence<int, I...>) {
            ((vtable[I] = reinterpret_cast<void*>(&wrongSlot<I>)), ...);
        };
        fillWithWrongSlots(std::make_integer_sequence<int, kMaxSlots>{});
        // Must come after the fill, which would otherwise overwrite it. With Slot 5, entry 5 holds
        // record<5> and the other 23 hold wrongSlot.
        vtable[Slot] = reinterpret_cast<void*>(&record<Slot>);
        // Only the vtable pointer exists, at the start of the object, where a virtual call looks
        // for it. There is no room for data members, so nothing reached through this object may
        // touch any.
        struct StandIn {
            void** vptr;
        } standIn{vtable};
        auto* object = reinterpret_cast<Interface*>(&standIn);

        // Holds a plain value for each parameter, with references and const stripped, so that a
        // reference parameter has a real variable to bind to. The same storage serves the expected
        // fingerprints and the call; with separate copies the addresses of reference arguments
        // would not match.
        std::tuple<std::remove_cvref_t<A>...> storage{};
        uint64_t expected[kMaxArgs + 1] = {};
        std::apply(
            [&expected](auto&... a) {
                int i = 0;
                ((fill(a, i), ++i), ...);
                // The index restarts for the second pass, which takes the fingerprints from the
                // values just filled in.
                i = 0;
                ((expected[i] = fingerprint<A>(a), ++i), ...);
            },
            storage);
        // Drops the previous check's record, so that a call reaching no recorder shows up as slot
        // -1 and not as an old success.
        reached = {};
        // Calling through the member pointer makes the compiler do its normal virtual dispatch, so
        // the slot used is the one our declaration gives the method.
        std::apply([object](auto&... a) { (object->*M)(a...); }, storage);

        // The count is compared before the values. A call that lands in wrongSlot has count 0, so
        // a method with parameters reports its arguments lost, while one without parameters is
        // caught by its slot number alone.
        bool argumentsIntact = reached.argCount == static_cast<int>(sizeof...(A));
        // Stops at the first difference, because argumentsIntact is part of the loop condition.
        for (int i = 0; argumentsIntact && i < reached.argCount; ++i) argumentsIntact = reached.args[i] == expected[i];
        // Comparing against the address of standIn shows whether the object pointer arrived
        // unchanged.
        return {name, Slot, reached.slot, reached.object == &standIn, argumentsIntact};
    }
};

// Lets the table name interface, slot and method together, leaving Call to deduce the signature
// from the method.
template <class Interface, int Slot, auto Method>
SlotCase slot(const char* name) {
    // The template keyword is required because Call<Method> depends on a template parameter;
    // without it the < would be read as less-than.
    return Call<Method>::template check<Interface, Slot>(name);
}

// Every interface, every method, in the order the binary interface fixes.
inline std::vector<SlotCase> allSlotCases() {
    using namespace vst3;
    using namespace vst3::Linux;
    // The checks run while this list is being built, one after another in the order written, as a
    // braced list guarantees; that keeps the shared record valid. Slots 0 to 2 are the FUnknown
    // methods, checked once through IComponent. Other interfaces start at 3, and IComponent's own
    // methods at 5, after the inherited initialize and terminate. Inserting or reordering a
    // virtual method in a declaration shifts the slots behind it and fails here.
    return {
        slot<IComponent, 0, &IComponent::queryInterface>("FUnknown::queryInterface"),
        slot<IComponent, 1, &IComponent::addRef>("FUnknown::addRef"),
        slot<IComponent, 2, &IComponent::release>("FUnknown::release"),

        slot<IPluginFactory3, 3, &IPluginFactory3::getFactoryInfo>("IPluginFactory::getFactoryInfo"),
        slot<IPluginFactory3, 4, &IPluginFactory3::countClasses>("IPluginFactory::countClasses"),
        slot<IPluginFactory3, 5, &IPluginFactory3::getClassInfo>("IPluginFactory::getClassInfo"),
        slot<IPluginFactory3, 6, &IPluginFactory3::createInstance>("IPluginFactory::createInstance"),
        slot<IPluginFactory3, 7, &IPluginFactory3::getClassInfo2>("IPluginFactory2::getClassInfo2"),
        slot<IPluginFactory3, 8, &IPluginFactory3::getClassInfoUnicode>("IPluginFactory3::getClassInfoUnicode"),
        slot<IPluginFactory3, 9, &IPluginFactory3::setHostContext>("IPluginFactory3::setHostContext"),

        slot<IComponent, 3, &IComponent::initialize>("IPluginBase::initialize"),
        slot<IComponent, 4, &IComponent::terminate>("IPluginBase::terminate"),
        slot<IComponent, 5, &IComponent::getControllerClassId>("IComponent::getControllerClassId"),
        slot<IComponent, 6, &IComponent::setIoMode>("IComponent::setIoMode"),
        slot<IComponent, 7, &IComponent::getBusCount>("IComponent::getBusCount"),
        slot<IComponent, 8, &IComponent::getBusInfo>("IComponent::getBusInfo"),
        slot<IComponent, 9, &IComponent::getRoutingInfo>("IComponent::getRoutingInfo"),
        slot<IComponent, 10, &IComponent::activateBus>("IComponent::activateBus"),
        slot<IComponent, 11, &IComponent::setActive>("IComponent::setActive"),
        slot<IComponent, 12, &IComponent::setState>("IComponent::setState"),
        slot<IComponent, 13, &IComponent::getState>("IComponent::getState"),

        slot<IAudioProcessor, 3, &IAudioProcessor::setBusArrangements>("IAudioProcessor::setBusArrangements"),
        slot<IAudioProcessor, 4, &IAudioProcessor::getBusArrangement>("IAudioProcessor::getBusArrangement"),
        slot<IAudioProcessor, 5, &IAudioProcessor::canProcessSampleSize>("IAudioProcessor::canProcessSampleSize"),
        slot<IAudioProcessor, 6, &IAudioProcessor::getLatencySamples>("IAudioProcessor::getLatencySamples"),
        slot<IAudioProcessor, 7, &IAudioProcessor::setupProcessing>("IAudioProcessor::setupProcessing"),
        slot<IAudioProcessor, 8, &IAudioProcessor::setProcessing>("IAudioProcessor::setProcessing"),
        slot<IAudioProcessor, 9, &IAudioProcessor::process>("IAudioProcessor::process"),
        slot<IAudioProcessor, 10, &IAudioProcessor::getTailSamples>("IAudioProcessor::getTailSamples"),
        slot<IProcessContextRequirements, 3, &IProcessContextRequirements::getProcessContextRequirements>(
            "IProcessContextRequirements::getProcessContextRequirements"),

        slot<IEditController, 3, &IEditController::initialize>("IEditController: IPluginBase::initialize"),
        slot<IEditController, 4, &IEditController::terminate>("IEditController: IPluginBase::terminate"),
        slot<IEditController, 5, &IEditController::setComponentState>("IEditController::setComponentState"),
        slot<IEditController, 6, &IEditController::setState>("IEditController::setState"),
        slot<IEditController, 7, &IEditController::getState>("IEditController::getState"),
        slot<IEditController, 8, &IEditController::getParameterCount>("IEditController::getParameterCount"),
        slot<IEditController, 9, &IEditController::getParameterInfo>("IEditController::getParameterInfo"),
        slot<IEditController, 10, &IEditController::getParamStringByValue>("IEditController::getParamStringByValue"),
        slot<IEditController, 11, &IEditController::getParamValueByString>("IEditController::getParamValueByString"),
        slot<IEditController, 12, &IEditController::normalizedParamToPlain>("IEditController::normalizedParamToPlain"),
        slot<IEditController, 13, &IEditController::plainParamToNormalized>("IEditController::plainParamToNormalized"),
        slot<IEditController, 14, &IEditController::getParamNormalized>("IEditController::getParamNormalized"),
        slot<IEditController, 15, &IEditController::setParamNormalized>("IEditController::setParamNormalized"),
        slot<IEditController, 16, &IEditController::setComponentHandler>("IEditController::setComponentHandler"),
        slot<IEditController, 17, &IEditController::createView>("IEditController::createView"),
        slot<IEditController2, 3, &IEditController2::setKnobMode>("IEditController2::setKnobMode"),
        slot<IEditController2, 4, &IEditController2::openHelp>("IEditController2::openHelp"),
        slot<IEditController2, 5, &IEditController2::openAboutBox>("IEditController2::openAboutBox"),
        slot<IMidiMapping, 3, &IMidiMapping::getMidiControllerAssignment>("IMidiMapping::getMidiControllerAssignment"),

        slot<IComponentHandler, 3, &IComponentHandler::beginEdit>("IComponentHandler::beginEdit"),
        slot<IComponentHandler, 4, &IComponentHandler::performEdit>("IComponentHandler::performEdit"),
        slot<IComponentHandler, 5, &IComponentHandler::endEdit>("IComponentHandler::endEdit"),
        slot<IComponentHandler, 6, &IComponentHandler::restartComponent>("IComponentHandler::restartComponent"),
        slot<IComponentHandler2, 3, &IComponentHandler2::setDirty>("IComponentHandler2::setDirty"),
        slot<IComponentHandler2, 4, &IComponentHandler2::requestOpenEditor>("IComponentHandler2::requestOpenEditor"),
        slot<IComponentHandler2, 5, &IComponentHandler2::startGroupEdit>("IComponentHandler2::startGroupEdit"),
        slot<IComponentHandler2, 6, &IComponentHandler2::finishGroupEdit>("IComponentHandler2::finishGroupEdit"),

        slot<IUnitInfo, 3, &IUnitInfo::getUnitCount>("IUnitInfo::getUnitCount"),
        slot<IUnitInfo, 4, &IUnitInfo::getUnitInfo>("IUnitInfo::getUnitInfo"),
        slot<IUnitInfo, 5, &IUnitInfo::getProgramListCount>("IUnitInfo::getProgramListCount"),
        slot<IUnitInfo, 6, &IUnitInfo::getProgramListInfo>("IUnitInfo::getProgramListInfo"),
        slot<IUnitInfo, 7, &IUnitInfo::getProgramName>("IUnitInfo::getProgramName"),
        slot<IUnitInfo, 8, &IUnitInfo::getProgramInfo>("IUnitInfo::getProgramInfo"),
        slot<IUnitInfo, 9, &IUnitInfo::hasProgramPitchNames>("IUnitInfo::hasProgramPitchNames"),
        slot<IUnitInfo, 10, &IUnitInfo::getProgramPitchName>("IUnitInfo::getProgramPitchName"),
        slot<IUnitInfo, 11, &IUnitInfo::getSelectedUnit>("IUnitInfo::getSelectedUnit"),
        slot<IUnitInfo, 12, &IUnitInfo::selectUnit>("IUnitInfo::selectUnit"),
        slot<IUnitInfo, 13, &IUnitInfo::getUnitByBus>("IUnitInfo::getUnitByBus"),
        slot<IUnitInfo, 14, &IUnitInfo::setUnitProgramData>("IUnitInfo::setUnitProgramData"),
        slot<IProgramListData, 3, &IProgramListData::programDataSupported>("IProgramListData::programDataSupported"),
        slot<IProgramListData, 4, &IProgramListData::getProgramData>("IProgramListData::getProgramData"),
        slot<IProgramListData, 5, &IProgramListData::setProgramData>("IProgramListData::setProgramData"),
        slot<IUnitHandler, 3, &IUnitHandler::notifyUnitSelection>("IUnitHandler::notifyUnitSelection"),
        slot<IUnitHandler, 4, &IUnitHandler::notifyProgramListChange>("IUnitHandler::notifyProgramListChange"),

        slot<IConnectionPoint, 3, &IConnectionPoint::connect>("IConnectionPoint::connect"),
        slot<IConnectionPoint, 4, &IConnectionPoint::disconnect>("IConnectionPoint::disconnect"),
        slot<IConnectionPoint, 5, &IConnectionPoint::notify>("IConnectionPoint::notify"),
        slot<IMessage, 3, &IMessage::getMessageID>("IMessage::getMessageID"),
        slot<IMessage, 4, &IMessage::setMessageID>("IMessage::setMessageID"),
        slot<IMessage, 5, &IMessage::getAttributes>("IMessage::getAttributes"),
        slot<IAttributeList, 3, &IAttributeList::setInt>("IAttributeList::setInt"),
        slot<IAttributeList, 4, &IAttributeList::getInt>("IAttributeList::getInt"),
        slot<IAttributeList, 5, &IAttributeList::setFloat>("IAttributeList::setFloat"),
        slot<IAttributeList, 6, &IAttributeList::getFloat>("IAttributeList::getFloat"),
        slot<IAttributeList, 7, &IAttributeList::setString>("IAttributeList::setString"),
        slot<IAttributeList, 8, &IAttributeList::getString>("IAttributeList::getString"),
        slot<IAttributeList, 9, &IAttributeList::setBinary>("IAttributeList::setBinary"),
        slot<IAttributeList, 10, &IAttributeList::getBinary>("IAttributeList::getBinary"),
        slot<IHostApplication, 3, &IHostApplication::getName>("IHostApplication::getName"),
        slot<IHostApplication, 4, &IHostApplication::createInstance>("IHostApplication::createInstance"),

        slot<IBStream, 3, &IBStream::read>("IBStream::read"),
        slot<IBStream, 4, &IBStream::write>("IBStream::write"),
        slot<IBStream, 5, &IBStream::seek>("IBStream::seek"),
        slot<IBStream, 6, &IBStream::tell>("IBStream::tell"),
        slot<ISizeableStream, 3, &ISizeableStream::getStreamSize>("ISizeableStream::getStreamSize"),
        slot<ISizeableStream, 4, &ISizeableStream::setStreamSize>("ISizeableStream::setStreamSize"),

        slot<IParamValueQueue, 3, &IParamValueQueue::getParameterId>("IParamValueQueue::getParameterId"),
        slot<IParamValueQueue, 4, &IParamValueQueue::getPointCount>("IParamValueQueue::getPointCount"),
        slot<IParamValueQueue, 5, &IParamValueQueue::getPoint>("IParamValueQueue::getPoint"),
        slot<IParamValueQueue, 6, &IParamValueQueue::addPoint>("IParamValueQueue::addPoint"),
        slot<IParameterChanges, 3, &IParameterChanges::getParameterCount>("IParameterChanges::getParameterCount"),
        slot<IParameterChanges, 4, &IParameterChanges::getParameterData>("IParameterChanges::getParameterData"),
        slot<IParameterChanges, 5, &IParameterChanges::addParameterData>("IParameterChanges::addParameterData"),
        slot<IEventList, 3, &IEventList::getEventCount>("IEventList::getEventCount"),
        slot<IEventList, 4, &IEventList::getEvent>("IEventList::getEvent"),
        slot<IEventList, 5, &IEventList::addEvent>("IEventList::addEvent"),

        slot<IPlugView, 3, &IPlugView::isPlatformTypeSupported>("IPlugView::isPlatformTypeSupported"),
        slot<IPlugView, 4, &IPlugView::attached>("IPlugView::attached"),
        slot<IPlugView, 5, &IPlugView::removed>("IPlugView::removed"),
        slot<IPlugView, 6, &IPlugView::onWheel>("IPlugView::onWheel"),
        slot<IPlugView, 7, &IPlugView::onKeyDown>("IPlugView::onKeyDown"),
        slot<IPlugView, 8, &IPlugView::onKeyUp>("IPlugView::onKeyUp"),
        slot<IPlugView, 9, &IPlugView::getSize>("IPlugView::getSize"),
        slot<IPlugView, 10, &IPlugView::onSize>("IPlugView::onSize"),
        slot<IPlugView, 11, &IPlugView::onFocus>("IPlugView::onFocus"),
        slot<IPlugView, 12, &IPlugView::setFrame>("IPlugView::setFrame"),
        slot<IPlugView, 13, &IPlugView::canResize>("IPlugView::canResize"),
        slot<IPlugView, 14, &IPlugView::checkSizeConstraint>("IPlugView::checkSizeConstraint"),
        slot<IPlugFrame, 3, &IPlugFrame::resizeView>("IPlugFrame::resizeView"),
        slot<IRunLoop, 3, &IRunLoop::registerEventHandler>("IRunLoop::registerEventHandler"),
        slot<IRunLoop, 4, &IRunLoop::unregisterEventHandler>("IRunLoop::unregisterEventHandler"),
        slot<IRunLoop, 5, &IRunLoop::registerTimer>("IRunLoop::registerTimer"),
        slot<IRunLoop, 6, &IRunLoop::unregisterTimer>("IRunLoop::unregisterTimer"),
        slot<IEventHandler, 3, &IEventHandler::onFDIsSet>("IEventHandler::onFDIsSet"),
        slot<ITimerHandler, 3, &ITimerHandler::onTimer>("ITimerHandler::onTimer"),
    };
}

}  // namespace slotcheck
