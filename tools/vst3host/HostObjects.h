// The objects a host hands a VST 3 plug-in: the application context, the
// component handler, a memory stream for state, messages, and the per-block
// event list and parameter-change queues. The tools host one plug-in on one
// thread; the per-block objects keep their storage between blocks, so a
// block after the first allocates nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vst3/abi/AudioProcessor.h"
#include "vst3/abi/EditController.h"
#include "vst3/abi/Events.h"
#include "vst3/abi/Messages.h"
#include "vst3/abi/ParameterChanges.h"
#include "vst3/abi/Stream.h"
#include "vst3/abi/Units.h"

namespace ostrel::vst3host {

// A host object that lives as long as its owner: it counts the references a
// plug-in takes but is never deleted through release().
class HostApplication final : public vst3::IHostApplication {
public:
    explicit HostApplication(std::string name) : name_(std::move(name)) {}
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return refs_.increment(); }
    vst3::uint32 PLUGIN_API release() override { return refs_.decrement(); }
    vst3::tresult PLUGIN_API getName(vst3::String128 name) override;
    // Messages and attribute lists, one reference handed over.
    vst3::tresult PLUGIN_API createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;

private:
    std::string name_;
    vst3::RefCount refs_;
};

// What the plug-in reports back: edits as automation, restarts asked for.
struct EditRecord {
    int64_t frame;  // the first frame of the block during which it was reported
    vst3::ParamID id;
    double value;
};

class ComponentHandler final : public vst3::IComponentHandler,
                               public vst3::IComponentHandler2,
                               public vst3::IUnitHandler {
public:
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return refs_.increment(); }
    vst3::uint32 PLUGIN_API release() override { return refs_.decrement(); }

    vst3::tresult PLUGIN_API beginEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::tresult PLUGIN_API endEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API restartComponent(vst3::int32 flags) override;

    vst3::tresult PLUGIN_API setDirty(vst3::TBool state) override;
    vst3::tresult PLUGIN_API requestOpenEditor(vst3::FIDString name) override;
    vst3::tresult PLUGIN_API startGroupEdit() override;
    vst3::tresult PLUGIN_API finishGroupEdit() override;

    vst3::tresult PLUGIN_API notifyUnitSelection(vst3::UnitID unitId) override;
    vst3::tresult PLUGIN_API notifyProgramListChange(vst3::ProgramListID listId, vst3::int32 programIndex) override;

    int64_t currentFrame = 0;
    std::vector<EditRecord> edits;
    int openEdits = 0;
    // Restart flags asked for and not yet acted on.
    vst3::int32 pendingRestart = 0;
    int programListChanges = 0;

private:
    vst3::RefCount refs_;
};

// A growable byte stream in memory, as hosts give to getState and setState.
class MemoryStream final : public vst3::IBStream, public vst3::ISizeableStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return refs_.increment(); }
    vst3::uint32 PLUGIN_API release() override { return refs_.decrement(); }

    vst3::tresult PLUGIN_API read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
    vst3::tresult PLUGIN_API write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
    vst3::tresult PLUGIN_API seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult PLUGIN_API tell(vst3::int64* pos) override;
    vst3::tresult PLUGIN_API getStreamSize(vst3::int64& size) override;
    vst3::tresult PLUGIN_API setStreamSize(vst3::int64 size) override;

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    void rewind() { position_ = 0; }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    vst3::RefCount refs_;
};

// A block's events, in sample-offset order.
class EventList final : public vst3::IEventList {
public:
    explicit EventList(size_t capacity) { events_.reserve(capacity); }
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return refs_.increment(); }
    vst3::uint32 PLUGIN_API release() override { return refs_.decrement(); }
    vst3::int32 PLUGIN_API getEventCount() override { return (vst3::int32)events_.size(); }
    vst3::tresult PLUGIN_API getEvent(vst3::int32 index, vst3::Event& e) override;
    vst3::tresult PLUGIN_API addEvent(vst3::Event& e) override;

    void clear() { events_.clear(); }

private:
    std::vector<vst3::Event> events_;
    vst3::RefCount refs_;
};

class ParamValueQueue final : public vst3::IParamValueQueue {
public:
    explicit ParamValueQueue(size_t capacity) { points_.reserve(capacity); }
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return refs_.increment(); }
    vst3::uint32 PLUGIN_API release() override { return refs_.decrement(); }
    vst3::ParamID PLUGIN_API getParameterId() override { return id_; }
    vst3::int32 PLUGIN_API getPointCount() override { return (vst3::int32)points_.size(); }
    vst3::tresult PLUGIN_API getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override;
    // Points stay in offset order; a second point at the same offset replaces the first.
    vst3::tresult PLUGIN_API addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) override;

    void reset(vst3::ParamID id) {
        id_ = id;
        points_.clear();
    }
    // The value at the end of the block, if there is a point.
    bool last(vst3::ParamValue& value) const;

private:
    struct Point {
        vst3::int32 offset;
        vst3::ParamValue value;
    };
    vst3::ParamID id_ = vst3::kNoParamId;
    std::vector<Point> points_;
    vst3::RefCount refs_;
};

// One queue per parameter changed in the block, from a pool made once.
class ParameterChanges final : public vst3::IParameterChanges {
public:
    ParameterChanges(size_t queues, size_t pointsPerQueue);
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return refs_.increment(); }
    vst3::uint32 PLUGIN_API release() override { return refs_.decrement(); }
    vst3::int32 PLUGIN_API getParameterCount() override { return (vst3::int32)used_; }
    vst3::IParamValueQueue* PLUGIN_API getParameterData(vst3::int32 index) override;
    // Null when the pool is used up.
    vst3::IParamValueQueue* PLUGIN_API addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

    // The host's own way in: a point for a parameter at an offset.
    bool add(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value);
    void clear() { used_ = 0; }

private:
    std::vector<std::unique_ptr<ParamValueQueue>> queues_;
    size_t used_ = 0;
    vst3::RefCount refs_;
};

}  // namespace ostrel::vst3host
