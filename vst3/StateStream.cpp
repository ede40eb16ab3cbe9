#include "vst3/StateStream.h"

namespace ostrel::vst3adapter {

namespace {

// A stream that answers ok and moves nothing would otherwise be asked for ever.
constexpr int kMostIdleCalls = 4;

}  // namespace

bool writeWhole(vst3::IBStream* stream, const void* data, int32_t size) {
    if (!stream || !data || size < 0) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t done = 0;
    int idle = 0;
    while (done < size) {
        vst3::int32 written = 0;
        if (stream->write(const_cast<uint8_t*>(bytes + done), size - done, &written) != vst3::kResultOk) return false;
        if (written <= 0 || written > size - done) {
            if (written < 0 || written > size - done || ++idle >= kMostIdleCalls) return false;
            continue;
        }
        done += written;
    }
    return true;
}

int32_t readWhole(vst3::IBStream* stream, uint8_t* buffer, int32_t capacity) {
    if (!stream || !buffer || capacity <= 0) return -1;
    int32_t done = 0;
    // One byte more than fits tells a state too large from one that fills the buffer.
    uint8_t probe = 0;
    while (true) {
        const bool full = done == capacity;
        uint8_t* into = full ? &probe : buffer + done;
        const vst3::int32 wanted = full ? 1 : capacity - done;
        vst3::int32 got = 0;
        const vst3::tresult result = stream->read(into, wanted, &got);
        if (got < 0 || got > wanted) return -1;
        if (full && got > 0) return -1;
        done += full ? 0 : got;
        if (result != vst3::kResultOk || got < wanted) return done;
    }
}

}  // namespace ostrel::vst3adapter
