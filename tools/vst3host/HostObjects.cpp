/*
 * Implements the objects a plug-in calls back into while hosted: attribute lists and messages it
 * asks for by class id, a handler that records what it reports, a byte stream for state, and the
 * event and parameter lists passed with a block. AttributeList and Message delete themselves when
 * their last reference goes; the others only count references and leave their lifetime to the
 * owner. Parameter changes go from ParameterChanges, which picks the queue for an id, to
 * ParamValueQueue, which keeps that parameter's points sorted. Bad arguments, missing entries and
 * full storage are reported through result codes or null returns.
 */
#include "tools/vst3host/HostObjects.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "vst3/abi/Strings.h"

namespace ostrel::vst3host {

using namespace vst3;

namespace {

// The host's attribute list: named numbers, texts and bytes a message carries.
class AttributeList final : public IAttributeList {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (answerInterface<IAttributeList>(iid, obj, this) || answerInterface<FUnknown>(iid, obj, this))
            return kResultOk;
        return refuseInterface(obj);
    }
    uint32 PLUGIN_API addRef() override { return refs_.increment(); }
    uint32 PLUGIN_API release() override {
        // The count is copied first because refs_ is gone once the object has deleted itself.
        const uint32 count = refs_.decrement();
        if (count == 0) delete this;
        return count;
    }
    tresult PLUGIN_API setInt(AttrID id, int64 value) override {
        if (!id) return kInvalidArgument;
        ints_[id] = value;
        return kResultOk;
    }
    tresult PLUGIN_API getInt(AttrID id, int64& value) override {
        // A null id goes straight to the not-found path, since building the std::string key from a
        // null pointer is undefined. On a miss the caller's value is left untouched.
        auto it = id ? ints_.find(id) : ints_.end();
        if (it == ints_.end()) return kResultFalse;
        value = it->second;
        return kResultOk;
    }
    tresult PLUGIN_API setFloat(AttrID id, double value) override {
        if (!id) return kInvalidArgument;
        floats_[id] = value;
        return kResultOk;
    }
    tresult PLUGIN_API getFloat(AttrID id, double& value) override {
        auto it = id ? floats_.find(id) : floats_.end();
        if (it == floats_.end()) return kResultFalse;
        value = it->second;
        return kResultOk;
    }
    tresult PLUGIN_API setString(AttrID id, const TChar* string) override {
        if (!id || !string) return kInvalidArgument;
        std::u16string text;
        // Copies up to the terminator; text beyond kLongestString units (1,048,576) is cut off and
        // the call still succeeds.
        for (size_t n = 0; string[n] && n < kLongestString; ++n) text += string[n];
        strings_[id] = text;
        return kResultOk;
    }
    // The size is read as bytes, the smaller of the two readings plug-ins
    // use, so the copy stays inside the buffer either way.
    tresult PLUGIN_API getString(AttrID id, TChar* string, uint32 sizeInBytes) override {
        auto it = id ? strings_.find(id) : strings_.end();
        if (it == strings_.end() || !string) return kResultFalse;
        const size_t units = sizeInBytes / sizeof(TChar);
        // Sizes of 0 and 1 byte hold no whole unit. They have to be refused here, because units -
        // 1 below would wrap around to a huge count.
        if (units == 0) return kResultFalse;
        // One unit is kept for the terminator: 256 bytes make 128 units, so at most 127 are
        // copied. Longer text is shortened and still reported as kResultOk.
        const size_t n = std::min(units - 1, it->second.size());
        std::copy(it->second.begin(), it->second.begin() + n, string);
        string[n] = 0;
        return kResultOk;
    }
    tresult PLUGIN_API setBinary(AttrID id, const void* data, uint32 size) override {
        // Null data is accepted with size 0 and stores an empty entry, which getBinary then finds
        // with size 0.
        if (!id || (!data && size)) return kInvalidArgument;
        auto* bytes = static_cast<const uint8_t*>(data);
        binaries_[id].assign(bytes, bytes + size);
        return kResultOk;
    }
    tresult PLUGIN_API getBinary(AttrID id, const void*& data, uint32& size) override {
        auto it = id ? binaries_.find(id) : binaries_.end();
        if (it == binaries_.end()) return kResultFalse;
        // Hands out a pointer into the stored vector, not a copy. It holds until the same id is
        // set again or the list is destroyed; setting other ids doesn't disturb it, as map entries
        // stay in place.
        data = it->second.data();
        size = (uint32)it->second.size();
        return kResultOk;
    }

private:
    static constexpr size_t kLongestString = 1 << 20;
    // Private, so that release() is the one way to destroy a list and none can be put on the
    // stack.
    ~AttributeList() = default;
    RefCount refs_;
    // Each kind of value has its own map, so one id can hold an integer, a float, a text and bytes
    // at the same time, and a getter sees just its own kind.
    std::map<std::string, int64> ints_;
    std::map<std::string, double> floats_;
    std::map<std::string, std::u16string> strings_;
    std::map<std::string, std::vector<uint8_t>> binaries_;
};

// A message and its attribute list are made together; the message holds one reference to the list
// for as long as it lives.
class Message final : public IMessage {
public:
    Message() : attributes_(new AttributeList) {}
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (answerInterface<IMessage>(iid, obj, this) || answerInterface<FUnknown>(iid, obj, this)) return kResultOk;
        return refuseInterface(obj);
    }
    uint32 PLUGIN_API addRef() override { return refs_.increment(); }
    uint32 PLUGIN_API release() override {
        const uint32 count = refs_.decrement();
        if (count == 0) delete this;
        return count;
    }
    FIDString PLUGIN_API getMessageID() override { return id_.c_str(); }
    // Null becomes an empty id, since assigning a null pointer to std::string is undefined.
    // Setting an id also invalidates the pointer an earlier getMessageID returned.
    void PLUGIN_API setMessageID(FIDString id) override { id_ = id ? id : ""; }
    // Lent without adding a reference: a caller that keeps the list longer than the message must
    // call addRef itself.
    IAttributeList* PLUGIN_API getAttributes() override { return attributes_; }

private:
    // Releases instead of deleting, so a list the plug-in still holds a reference to outlives the
    // message.
    ~Message() { attributes_->release(); }
    RefCount refs_;
    std::string id_;
    IAttributeList* attributes_;
};

}  // namespace

// ---------------------------------------------------------------- application

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** obj) {
    if (answerInterface<IHostApplication>(iid, obj, this) || answerInterface<FUnknown>(iid, obj, this))
        return kResultOk;
    return refuseInterface(obj);
}

tresult PLUGIN_API HostApplication::getName(String128 name) {
    if (!name) return kInvalidArgument;
    copyUtf16(name, kString128Units, name_.c_str());
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID cid, TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    FUnknown* made = nullptr;
    if (IMessage::iid.matches(cid))
        made = new Message;
    else if (IAttributeList::iid.matches(cid))
        made = new AttributeList;
    else
        return kNoInterface;
    // The new object starts with its creator's reference and a successful query adds the caller's.
    // The release that follows drops the first, leaving the caller as sole owner; if the query was
    // refused, that same release deletes the object.
    const tresult result = made->queryInterface(iid, obj);
    made->release();
    return result;
}

// ---------------------------------------------------------------- handler

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID iid, void** obj) {
    // FUnknown is reached through IComponentHandler because the class inherits it along several
    // bases and a direct conversion would be ambiguous. Keeping to one fixed base also gives the
    // same FUnknown pointer for each query.
    if (answerInterface<IComponentHandler>(iid, obj, this) || answerInterface<IComponentHandler2>(iid, obj, this) ||
        answerInterface<IUnitHandler>(iid, obj, this) ||
        answerInterface<FUnknown>(iid, obj, static_cast<IComponentHandler*>(this)))
        return kResultOk;
    return refuseInterface(obj);
}

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID) {
    // A plain balance of begins and ends over all parameters; the id is not tracked, so zero means
    // that as many edits were closed as opened.
    ++openEdits;
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue value) {
    // The edit is stamped with currentFrame, which nothing here advances: the owner must set it
    // before each block. The list grows until the owner empties it.
    edits.push_back({currentFrame, id, value});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(ParamID) {
    --openEdits;
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags) {
    // Requests are merged bit by bit: flags 2 and then 8 leave 10, and repeating a flag changes
    // nothing. The owner has to clear the field once it has acted.
    pendingRestart |= flags;
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::setDirty(TBool) { return kResultOk; }
// Refused, unlike the neighbouring notifications, which are acknowledged and otherwise ignored: no
// editor is opened here.
tresult PLUGIN_API ComponentHandler::requestOpenEditor(FIDString) { return kResultFalse; }
tresult PLUGIN_API ComponentHandler::startGroupEdit() { return kResultOk; }
tresult PLUGIN_API ComponentHandler::finishGroupEdit() { return kResultOk; }
tresult PLUGIN_API ComponentHandler::notifyUnitSelection(UnitID) { return kResultOk; }

tresult PLUGIN_API ComponentHandler::notifyProgramListChange(ProgramListID, int32) {
    ++programListChanges;
    return kResultOk;
}

// ---------------------------------------------------------------- stream

tresult PLUGIN_API MemoryStream::queryInterface(const TUID iid, void** obj) {
    if (answerInterface<IBStream>(iid, obj, this) || answerInterface<ISizeableStream>(iid, obj, this) ||
        answerInterface<FUnknown>(iid, obj, static_cast<IBStream*>(this)))
        return kResultOk;
    return refuseInterface(obj);
}

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    if (numBytesRead) *numBytesRead = 0;
    if (numBytes < 0 || (!buffer && numBytes > 0)) return kInvalidArgument;
    // The position can lie past the end after a seek or a shrinking setStreamSize; without this
    // test the unsigned subtraction would wrap. With 10 bytes and position 8, a request for 4
    // yields 2, still with kResultOk, so a caller learns of the end through numBytesRead.
    const size_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const size_t n = std::min<size_t>(left, (size_t)numBytes);
    if (n) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    if (numBytesRead) *numBytesRead = (int32)n;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytesWritten) *numBytesWritten = 0;
    if (numBytes < 0 || (!buffer && numBytes > 0)) return kInvalidArgument;
    // Grows only when the write passes the end; a write inside keeps the bytes after it. A gap
    // left by seeking is filled with zeros: size 4, position 6 and 3 bytes written give size 9,
    // with bytes 4 and 5 zero.
    if (position_ + (size_t)numBytes > bytes_.size()) bytes_.resize(position_ + (size_t)numBytes);
    if (numBytes) std::memcpy(bytes_.data() + position_, buffer, (size_t)numBytes);
    position_ += (size_t)numBytes;
    if (numBytesWritten) *numBytesWritten = numBytes;
    return kResultOk;
}

// Works out the base for the mode, then checks the target before moving, so a refused seek leaves
// the position as it was. From base 100, an offset of -100 reaches 0 and -101 is refused. A
// forward seek may not pass the largest int32; comparing base with that limit minus pos avoids
// overflowing the sum.
tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    int64 base = 0;
    switch (mode) {
        case kIBSeekSet:
            break;
        case kIBSeekCur:
            base = (int64)position_;
            break;
        case kIBSeekEnd:
            base = (int64)bytes_.size();
            break;
        default:
            return kInvalidArgument;
    }
    // Past the end is allowed, as in a file; before the start is not.
    if ((pos < 0 && base + pos < 0) || (pos > 0 && base > std::numeric_limits<int32>::max() - pos))
        return kInvalidArgument;
    position_ = (size_t)(base + pos);
    if (result) *result = (int64)position_;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos) {
    if (!pos) return kInvalidArgument;
    *pos = (int64)position_;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::getStreamSize(int64& size) {
    size = (int64)bytes_.size();
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::setStreamSize(int64 size) {
    if (size < 0 || size > std::numeric_limits<int32>::max()) return kInvalidArgument;
    // Growing adds zero bytes. Shrinking leaves the position alone, so it may end up past the end,
    // where read returns no bytes.
    bytes_.resize((size_t)size);
    return kResultOk;
}

// ---------------------------------------------------------------- events

tresult PLUGIN_API EventList::queryInterface(const TUID iid, void** obj) {
    if (answerInterface<IEventList>(iid, obj, this) || answerInterface<FUnknown>(iid, obj, this)) return kResultOk;
    return refuseInterface(obj);
}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e) {
    if (index < 0 || index >= (int32)events_.size()) return kInvalidArgument;
    e = events_[(size_t)index];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Event& e) {
    // The storage was made before processing; a full list refuses more.
    if (events_.size() == events_.capacity()) return kOutOfMemory;
    // Appended as it comes, without sorting: the list is in offset order only if events are added
    // in that order.
    events_.push_back(e);
    return kResultOk;
}

// ---------------------------------------------------------------- parameter changes

tresult PLUGIN_API ParamValueQueue::queryInterface(const TUID iid, void** obj) {
    if (answerInterface<IParamValueQueue>(iid, obj, this) || answerInterface<FUnknown>(iid, obj, this))
        return kResultOk;
    return refuseInterface(obj);
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    if (index < 0 || index >= (int32)points_.size()) return kInvalidArgument;
    sampleOffset = points_[(size_t)index].offset;
    value = points_[(size_t)index].value;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    if (sampleOffset < 0) return kInvalidArgument;
    // Finds the first point at or after the offset, which is where a new one belongs. With points
    // at 0 and 64, adding 32 inserts at index 1 and moves 64 to index 2, so an index returned
    // earlier may no longer fit.
    auto at = std::lower_bound(points_.begin(), points_.end(), sampleOffset,
                               [](const Point& p, int32 offset) { return p.offset < offset; });
    if (at != points_.end() && at->offset == sampleOffset) {
        at->value = value;
    } else {
        // Checked only for a new offset, so a full queue still accepts a new value for an offset
        // it already holds.
        if (points_.size() == points_.capacity()) return kOutOfMemory;
        at = points_.insert(at, {sampleOffset, value});
    }
    index = (int32)(at - points_.begin());
    return kResultOk;
}

bool ParamValueQueue::last(ParamValue& value) const {
    if (points_.empty()) return false;
    // The points are sorted by offset, so the last one is the latest in the block whatever order
    // they were added in.
    value = points_.back().value;
    return true;
}

ParameterChanges::ParameterChanges(size_t queues, size_t pointsPerQueue) {
    for (size_t n = 0; n < queues; ++n) queues_.push_back(std::make_unique<ParamValueQueue>(pointsPerQueue));
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** obj) {
    if (answerInterface<IParameterChanges>(iid, obj, this) || answerInterface<FUnknown>(iid, obj, this))
        return kResultOk;
    return refuseInterface(obj);
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
    // Queues from used_ onward may still hold points of an earlier block, so they are treated as
    // absent.
    if (index < 0 || (size_t)index >= used_) return nullptr;
    return queues_[(size_t)index].get();
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index) {
    // Looks for the id among the queues in use first, so a parameter never gets two queues in one
    // block.
    for (size_t n = 0; n < used_; ++n) {
        if (queues_[n]->getParameterId() == id) {
            index = (int32)n;
            return queues_[n].get();
        }
    }
    if (used_ == queues_.size()) return nullptr;
    // clear() only sets used_ back to zero, so the old id and points are wiped here, when the
    // queue is taken again. Its storage is kept.
    queues_[used_]->reset(id);
    index = (int32)used_;
    return queues_[used_++].get();
}

bool ParameterChanges::add(ParamID id, int32 offset, ParamValue value) {
    int32 index = 0;
    IParamValueQueue* queue = addParameterData(id, index);
    int32 point = 0;
    // False if no queue is left for a new id, or if the queue refuses the point because the offset
    // is negative or its storage is full.
    return queue && queue->addPoint(offset, value, point) == kResultOk;
}

}  // namespace ostrel::vst3host
