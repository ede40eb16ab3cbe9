// Hands parameter changes from any thread to the user-interface thread.
//
// The plug-in forwards every change to the editor on whatever thread made it,
// the audio thread included, while the window may be drawing or closing. So
// the editor's setParameter never touches a control: it leaves the value and
// the label text here, and the user-interface thread moves them onto the
// controls just before it redraws. Each slot's value is one atomic word and
// its text another: a label never holds more than 7 characters, so the whole
// text and its terminator fit one 64-bit word, and a reader can never see
// half of one text and half of another. Writers take no lock and never wait;
// when two threads post the same parameter, the later post wins, as it would
// on the plug-in's own record. The mailbox belongs to the editor object, which
// lives as long as the plug-in, so posting is safe whether or not a window
// (and its controls) exists.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#include "params/ParamIndex.h"

namespace ostrel::editor {

class ParameterMailbox {
public:
    static constexpr int kSlots = params::kNumParams;
    static constexpr int kTextChars = 7;
    static_assert(std::atomic<uint64_t>::is_always_lock_free, "texts travel as one atomic word");
    static_assert(std::atomic<float>::is_always_lock_free, "values travel as one atomic word");

    // Any thread. text: null for a switch, else the display text (cut to 7 characters).
    void post(int index, float value, const char* text) {
        values[index].store(value, std::memory_order_relaxed);
        texts[index].store(packText(text), std::memory_order_relaxed);
        pending[index / 32].fetch_or(1u << (index % 32), std::memory_order_release);
    }

    // User-interface thread: apply(index, value, text) for each slot posted
    // since the last collect, in index order.
    template <class Apply>
    void collect(Apply&& apply) {
        for (int word = 0; word < kWords; ++word) {
            uint32_t bits = pending[word].exchange(0, std::memory_order_acquire);
            while (bits) {
                int bit = std::countr_zero(bits);
                bits &= bits - 1;
                int index = word * 32 + bit;
                char text[kTextChars + 1];
                unpackText(texts[index].load(std::memory_order_relaxed), text);
                apply(index, values[index].load(std::memory_order_relaxed), text);
            }
        }
    }

    // User-interface thread: forgets every post not yet collected.
    void clear() {
        for (auto& word : pending) word.store(0, std::memory_order_relaxed);
    }

    static uint64_t packText(const char* text) {
        char bytes[8] = {};
        if (text)
            for (int i = 0; i < kTextChars && text[i]; ++i) bytes[i] = text[i];
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        return word;
    }

    static void unpackText(uint64_t word, char* text) {
        std::memcpy(text, &word, 8);
        text[kTextChars] = 0;
    }

private:
    static constexpr int kWords = (kSlots + 31) / 32;

    std::atomic<float> values[kSlots] = {};
    std::atomic<uint64_t> texts[kSlots] = {};
    std::atomic<uint32_t> pending[kWords] = {};
};

}  // namespace ostrel::editor
