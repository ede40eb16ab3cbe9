// The root interface every object of the binary interface answers, and the
// pieces our objects use to count their references.
#pragma once

#include <atomic>

#include "Types.h"

namespace vst3 {

// Our interfaces are abstract classes with one vtable pointer and no virtual
// destructor: the slots are exactly the methods, in declaration order, base
// interface first. Objects are destroyed through release(), never by delete on
// an interface pointer, hence the protected destructors.
class FUnknown {
public:
    virtual tresult PLUGIN_API queryInterface(const TUID iid, void** obj) = 0;
    // Both return the new count.
    virtual uint32 PLUGIN_API addRef() = 0;
    virtual uint32 PLUGIN_API release() = 0;

    static constexpr Uid iid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
    ~FUnknown() = default;
};

// An atomic count for an object that may be shared between the UI and the
// processing thread. The object deletes itself when release() answers 0.
class RefCount {
public:
    uint32 increment() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32 decrement() { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    uint32 value() const { return count_.load(std::memory_order_relaxed); }

private:
    std::atomic<uint32> count_{1};
};

// The answer to queryInterface for one interface an object implements: sets
// the pointer and takes a reference, as the caller will release it. Nowhere
// to put the answer is no answer.
template <class Interface, class Object>
bool answerInterface(const TUID iid, void** obj, Object* self) {
    if (!obj || !Interface::iid.matches(iid)) return false;
    *obj = static_cast<Interface*>(self);
    self->addRef();
    return true;
}

// What an object answers for an interface it does not have.
inline tresult refuseInterface(void** obj) {
    if (obj) *obj = nullptr;
    return kNoInterface;
}

// Holds one reference to an interface pointer and releases it when it goes.
template <class Interface>
class IPtr {
public:
    IPtr() = default;
    // Takes over a reference the caller already holds (from createInstance or
    // queryInterface).
    static IPtr adopt(Interface* p) {
        IPtr ptr;
        ptr.p_ = p;
        return ptr;
    }
    // Takes a reference of its own.
    static IPtr share(Interface* p) {
        if (p) p->addRef();
        return adopt(p);
    }
    IPtr(const IPtr& other) : p_(other.p_) {
        if (p_) p_->addRef();
    }
    IPtr(IPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    IPtr& operator=(IPtr other) noexcept {
        Interface* old = p_;
        p_ = other.p_;
        other.p_ = old;
        return *this;
    }
    ~IPtr() { reset(); }

    void reset() {
        if (p_) p_->release();
        p_ = nullptr;
    }
    Interface* get() const { return p_; }
    Interface* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    Interface* p_ = nullptr;
};

// Asks any object for another of its interfaces; an empty pointer if it has none.
template <class Interface>
IPtr<Interface> queryAs(FUnknown* unknown) {
    void* obj = nullptr;
    if (!unknown || unknown->queryInterface(Interface::iid.data(), &obj) != kResultOk || !obj) return {};
    return IPtr<Interface>::adopt(static_cast<Interface*>(obj));
}

}  // namespace vst3
