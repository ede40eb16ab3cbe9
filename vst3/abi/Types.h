// Our own declarations of the VST 3 binary interface: the basic types, the
// result codes and the 16-byte class and interface IDs. Names are spelled as
// plug-in authors and hosts know them; every number is named.
#pragma once

#include <cstdint>
#include <cstring>

// Every interface method and exported entry uses the same convention. 32-bit
// Windows needs it spelled out on each method: a member function there would
// otherwise take its object in ECX, where a host does not put it.
#if defined(_WIN32)
#define PLUGIN_API __stdcall
#else
#define PLUGIN_API
#endif

namespace vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;

using tresult = int32;
using TBool = uint8;

using char8 = char;
// UTF-16 code units on every platform; wchar_t is 4 bytes on Linux.
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
constexpr int32 kString128Units = 128;

using FIDString = const char8*;
using CString = const char8*;

using ParamID = uint32;
using ParamValue = double;
using TSamples = int64;
using TQuarterNotes = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using CtrlNumber = int16;

// Windows answers with COM's HRESULTs, Linux with small integers. Success is 0
// on both and kResultFalse is 1 on both; failures have no common sign, so
// results are compared with these names only.
#if defined(_WIN32)
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif

// A class or interface ID travels as a pointer to 16 bytes.
constexpr int kTuidBytes = 16;
using TUID = char[kTuidBytes];

// An ID as our declarations hold it: the 16 bytes in memory order, built from
// the four 32-bit words it is written as.
struct Uid {
    char bytes[kTuidBytes];

    const char* data() const { return bytes; }
    bool matches(const void* other) const { return other && std::memcmp(bytes, other, kTuidBytes) == 0; }
};

// Windows lays the 16 bytes out like a COM GUID, other platforms do not.
#if defined(_WIN32)
constexpr bool kComUidOrder = true;
#else
constexpr bool kComUidOrder = false;
#endif

// Off Windows the four words are stored big-endian, one after the other. On
// Windows the first eight bytes are laid out like a GUID's first three fields
// (a 32-bit and two 16-bit little-endian numbers), the last eight stay
// big-endian.
constexpr Uid makeUidInOrder(bool comOrder, uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
    Uid uid{};
    auto put = [&uid](int at, uint32 word, int count, bool littleEndian) {
        for (int i = 0; i < count; ++i) {
            int shift = littleEndian ? 8 * i : 8 * (count - 1 - i);
            uid.bytes[at + i] = static_cast<char>((word >> shift) & 0xFFu);
        }
    };
    put(0, l1, 4, comOrder);
    put(4, l2 >> 16, 2, comOrder);
    put(6, l2 & 0xFFFFu, 2, comOrder);
    put(8, l3, 4, false);
    put(12, l4, 4, false);
    return uid;
}

constexpr Uid makeUid(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
    return makeUidInOrder(kComUidOrder, l1, l2, l3, l4);
}

// The four words read back out of the 16 bytes: what a host writes as the
// class's 32-digit text form, on every platform.
struct UidWords {
    uint32 l1, l2, l3, l4;
};

inline UidWords uidWordsInOrder(bool comOrder, const void* tuid) {
    auto* b = static_cast<const uint8*>(tuid);
    // count bytes from at, the first one most significant or least
    auto word = [b](int at, int count, bool littleEndian) {
        uint32 v = 0;
        for (int i = 0; i < count; ++i) v = (v << 8) | b[at + (littleEndian ? count - 1 - i : i)];
        return v;
    };
    uint32 l2 = (word(4, 2, comOrder) << 16) | word(6, 2, comOrder);
    return {word(0, 4, comOrder), l2, word(8, 4, false), word(12, 4, false)};
}

inline UidWords uidWords(const void* tuid) { return uidWordsInOrder(kComUidOrder, tuid); }

}  // namespace vst3
