// The reference-counting pieces every object of the interface is built from:
// queryInterface answers through answerInterface and refuseInterface, the
// count lives in RefCount, IPtr holds one reference.
#include <gtest/gtest.h>

#include "vst3/abi/Component.h"
#include "vst3/abi/MidiMapping.h"

namespace {

using namespace vst3;

// Counts destructor runs across the tests in this program. Each test sets it to 0 before the
// release it measures, so an earlier test leaves no trace.
int destroyed = 0;

// Inherits FUnknown twice, once through each interface, so the object has two FUnknown subobjects
// and the two interface pointers have different addresses.
class TwoInterfaces final : public IPluginBase, public IMidiMapping {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        // FUnknown goes through IPluginBase because a direct conversion from this would be
        // ambiguous, and fixing one path gives the same address for each FUnknown query.
        if (answerInterface<FUnknown>(iid, obj, static_cast<IPluginBase*>(this)) ||
            answerInterface<IPluginBase>(iid, obj, this) || answerInterface<IMidiMapping>(iid, obj, this))
            return kResultOk;
        return refuseInterface(obj);
    }
    uint32 PLUGIN_API addRef() override { return refs.increment(); }
    uint32 PLUGIN_API release() override {
        uint32 count = refs.decrement();
        // The count was copied to a local first, since refs no longer exists once the object has
        // deleted itself.
        if (count == 0) delete this;
        return count;
    }
    tresult PLUGIN_API initialize(FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }
    tresult PLUGIN_API getMidiControllerAssignment(int32, int16, CtrlNumber, ParamID&) override { return kResultFalse; }

    RefCount refs;

private:
    ~TwoInterfaces() { ++destroyed; }
};

TEST(Vst3RefCount, AnsweredInterfacesTakeAReferenceRefusedOnesClearTheResult) {
    auto* object = new TwoInterfaces;
    struct Case {
        const char* what;
        const Uid& iid;
        void* expected;
    };
    const Case cases[] = {
        {"FUnknown", FUnknown::iid, static_cast<FUnknown*>(static_cast<IPluginBase*>(object))},
        {"IPluginBase", IPluginBase::iid, static_cast<IPluginBase*>(object)},
        {"IMidiMapping", IMidiMapping::iid, static_cast<IMidiMapping*>(object)},
        {"IComponent, not implemented", IComponent::iid, nullptr},
    };
    for (const auto& c : cases) {
        // Starts non-null so that a refusal passes only if it really writes null.
        void* obj = reinterpret_cast<void*>(0x1);
        uint32 before = object->refs.value();
        tresult result = object->queryInterface(c.iid.data(), &obj);
        EXPECT_EQ(obj, c.expected) << c.what;
        EXPECT_EQ(result, c.expected ? kResultOk : kNoInterface) << c.what;
        EXPECT_EQ(object->refs.value(), before + (c.expected ? 1 : 0)) << c.what;
        // Gives back the reference the query took, so the next case starts from the same count.
        if (c.expected) static_cast<FUnknown*>(obj)->release();
    }
    EXPECT_EQ(object->queryInterface(IMidiMapping::iid.data(), nullptr), kNoInterface);
    EXPECT_EQ(object->refs.value(), 1u);
    destroyed = 0;
    EXPECT_EQ(object->release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(Vst3RefCount, IPtrHoldsExactlyOneReference) {
    auto* object = new TwoInterfaces;
    destroyed = 0;
    {
        auto adopted = IPtr<IPluginBase>::adopt(object);
        EXPECT_EQ(object->refs.value(), 1u);
        auto shared = IPtr<IPluginBase>::share(object);
        EXPECT_EQ(object->refs.value(), 2u);
        IPtr<IPluginBase> copy = shared;
        EXPECT_EQ(object->refs.value(), 3u);
        // Moving hands the reference over: the count stays at 3 and copy ends up empty.
        IPtr<IPluginBase> moved = std::move(copy);
        EXPECT_EQ(object->refs.value(), 3u);
        EXPECT_FALSE(copy);
        // Both pointers hold the same object, so one reference is taken, one dropped, and the
        // count stays 3.
        shared = adopted;
        EXPECT_EQ(object->refs.value(), 3u);
        auto mapping = queryAs<IMidiMapping>(adopted.get());
        ASSERT_TRUE(mapping);
        EXPECT_EQ(object->refs.value(), 4u);
        EXPECT_FALSE(queryAs<IComponent>(adopted.get()));
        EXPECT_EQ(object->refs.value(), 4u);
    }
    // The four references of adopted, shared, moved and mapping ended with the block, and only the
    // last of them destroyed the object.
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
