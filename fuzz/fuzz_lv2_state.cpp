// Bytes as the LV2 build's restored state. The first byte picks the form:
// bit 0 the property (the bank, or a preset's program record), bit 1 the
// bytes as they are (any size) or laid over a program of a fresh instance's
// bank with its trailer (a realistic damage of one program, the sizes
// exact), bits 2-7 the program they damage. Whatever is taken must play
// with finite samples, and a state saved from it must restore into a second
// instance and save there as the same bytes; a refused one must leave the
// saved state as it was.
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "instrument/BankChunk.h"
#include "lv2/BundleFacts.h"
#include "lv2/Lv2Plugin.h"
#include "lv2/Messages.h"

namespace {

constexpr uint32_t kBlock = 128;

std::vector<std::string>& uris() {
    static std::vector<std::string> list;
    return list;
}

LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
    auto& list = uris();
    for (size_t n = 0; n < list.size(); ++n)
        if (list[n] == uri) return static_cast<LV2_URID>(n + 1);
    list.push_back(uri);
    return static_cast<LV2_URID>(list.size());
}

LV2_URID_Map theMap{nullptr, mapUri};

struct Property {
    LV2_URID key;
    std::vector<uint8_t> bytes;
};

LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t, uint32_t) {
    auto* p = static_cast<Property*>(handle);
    p->key = key;
    p->bytes.assign(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
    return LV2_STATE_SUCCESS;
}

const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
    auto* p = static_cast<Property*>(handle);
    if (key != p->key) return nullptr;
    *size = p->bytes.size();
    *type = mapUri(nullptr, LV2_ATOM__Chunk);
    *flags = LV2_STATE_IS_POD;
    return p->bytes.data();
}

// One instance with its ports on buffers of its own, the controls at their
// defaults as the plug-in expects them.
struct Instance {
    explicit Instance() : plugin(44100.0, theMap) {
        plugin.connectPort(ostrel::lv2::kEventsPort, events);
        plugin.connectPort(ostrel::lv2::kLeftOutputPort, left);
        plugin.connectPort(ostrel::lv2::kRightOutputPort, right);
        plugin.activate();
    }
    Property save() {
        Property p{0, {}};
        if (plugin.save(store, &p) != LV2_STATE_SUCCESS) std::abort();
        return p;
    }
    void play() {
        auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(events);
        seq->atom.type = mapUri(nullptr, LV2_ATOM__Sequence);
        seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
        seq->body.unit = 0;
        seq->body.pad = 0;
        for (int b = 0; b < 6; ++b) {
            plugin.run(kBlock);
            for (uint32_t i = 0; i < kBlock; ++i)
                if (!std::isfinite(left[i]) || !std::isfinite(right[i])) {
                    std::fprintf(stderr, "non-finite sample at block %d, sample %u\n", b, i);
                    std::abort();
                }
        }
    }
    ostrel::lv2::Lv2Plugin plugin;
    uint64_t events[64] = {};
    float left[kBlock] = {}, right[kBlock] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool programKey = (data[0] & 1) != 0;
    const bool raw = (data[0] & 2) != 0;
    const int target = (data[0] >> 2) % ostrel::kNumPrograms;
    auto first = std::make_unique<Instance>();
    const Property before = first->save();
    Property given{mapUri(nullptr, programKey ? ostrel::lv2::kProgramStateKey : ostrel::lv2::kBankStateKey), {}};
    if (raw) {
        given.bytes.assign(data + 1, data + size);
    } else if (programKey) {
        given.bytes.assign(before.bytes.begin(), before.bytes.begin() + ostrel::kProgramChunkSize);
        std::memcpy(given.bytes.data(), data + 1, std::min(size - 1, given.bytes.size()));
    } else {
        given.bytes = before.bytes;
        const size_t at = static_cast<size_t>(target) * ostrel::kProgramChunkSize;
        std::memcpy(given.bytes.data() + at, data + 1, std::min(size - 1, given.bytes.size() - at));
    }
    const bool taken = first->plugin.restore(retrieve, &given) == LV2_STATE_SUCCESS;
    if (!taken && first->save().bytes != before.bytes) {
        std::fprintf(stderr, "a refused state changed the saved one\n");
        std::abort();
    }
    first->play();
    const Property saved = first->save();
    auto second = std::make_unique<Instance>();
    Property moved = saved;
    if (second->plugin.restore(retrieve, &moved) != LV2_STATE_SUCCESS) {
        std::fprintf(stderr, "a saved state was refused\n");
        std::abort();
    }
    second->play();
    if (second->save().bytes != saved.bytes) {
        std::fprintf(stderr, "a saved state restored elsewhere saves other bytes\n");
        std::abort();
    }
    return 0;
}
