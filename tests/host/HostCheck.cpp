// ostrel-hostcheck PLUGIN: loads the plug-in binary through its exported
// entry, as a host does, and checks every identity answer the host sees. Runs
// natively and, for the Windows builds, under Wine.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/PluginLibrary.h"
#include "vst2/abi/aeffectx.h"

namespace {

using ostrel::hosting::dispatch;

constexpr VstInt32 kExpectedId = 0x507A6C6B;  // 'Pzlk'

// The host callback is a bare function pointer with no user data, so what it observes has to go
// into a global that main reads afterwards.
struct VersionQuery {
    int calls = 0;
    bool argumentsAsExpected = true;
};

VersionQuery versionQuery;

// The entry asks for the version before any effect exists, so a null effect is the expected
// argument here and not an error.
bool versionArgumentsExpected(AEffect* effect, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect == nullptr && index == 0 && value == 0 && ptr == nullptr && opt == 0.0f;
}

// Plays a host that knows one opcode: every other request gets 0, and only version queries are
// recorded.
VstIntPtr VSTCALLBACK modernHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) {
    if (opcode != audioMasterVersion) return 0;
    ++versionQuery.calls;
    // The flag is sticky: one query with unexpected arguments leaves it false, whatever later
    // queries pass.
    versionQuery.argumentsAsExpected &= versionArgumentsExpected(effect, index, value, ptr, opt);
    return kVstVersion;
}

// A host too old to drive a VST 2 plug-in.
VstIntPtr VSTCALLBACK ancientHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) { return 0; }

// Collects results without stopping, so one run reports every failure. The three typed helpers
// only build the detail text and pass on to expect, which alone prints and counts.
class Checks {
public:
    void expect(bool ok, const std::string& what, const std::string& detail = "") {
        std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
        (ok ? passed : failed)++;
    }

    // Taking long long lets pointer-sized dispatcher answers and 32-bit record fields share one
    // comparison without being cut short.
    void expectEqual(long long got, long long want, const std::string& what) {
        expect(got == want, what, "got " + std::to_string(got) + ", want " + std::to_string(want));
    }

    void expectHex(uint32_t got, uint32_t want, const std::string& what) {
        char detail[64];
        std::snprintf(detail, sizeof(detail), "got 0x%08X, want 0x%08X", (unsigned)got, (unsigned)want);
        expect(got == want, what, detail);
    }

    void expectText(const std::string& got, const std::string& want, const std::string& what) {
        expect(got == want, what, "got \"" + got + "\", want \"" + want + "\"");
    }

    int finish() {
        std::printf("%d passed, %d failed\n", passed, failed);
        return failed ? 1 : 0;
    }

private:
    int passed = 0;
    int failed = 0;
};

// A buffer filled with a marker, so that a missing terminator or an overlong
// answer shows.
struct TextAnswer {
    VstIntPtr result;
    std::string text;
    bool terminated;
};

// The buffer is larger than the limits checked, so an answer that is somewhat too long is still
// seen whole. "OstrelSynth" with its terminator gives 11 characters; without one, the marker bytes
// follow and the text becomes 256 characters long.
TextAnswer askText(AEffect* effect, VstInt32 opcode) {
    char buffer[256];
    std::memset(buffer, 'x', sizeof(buffer));
    const VstIntPtr result = dispatch(effect, opcode, 0, 0, buffer);
    const void* end = std::memchr(buffer, 0, sizeof(buffer));
    // Without a zero in the buffer, the plain string constructor would read past its end, so the
    // length is given explicitly.
    return {result, end ? std::string(buffer) : std::string(buffer, sizeof(buffer)), end != nullptr};
}

// Makes three separate checks per opcode, so a right text with a wrong return value still shows as
// one failure and not three.
void checkText(Checks& checks, AEffect* effect, VstInt32 opcode, const char* what, const char* want, size_t limit) {
    const TextAnswer answer = askText(effect, opcode);
    checks.expectText(answer.text, want, what);
    checks.expect(answer.terminated && answer.text.size() <= limit, std::string(what) + " fits its buffer",
                  std::to_string(answer.text.size()) + " characters, limit " + std::to_string(limit));
    checks.expectEqual(answer.result, 1, std::string(what) + " answer");
}

// Reads the fields of the effect record directly, with no dispatcher call, as a host may do once
// it holds the pointer.
void checkRecord(Checks& checks, AEffect* effect) {
    checks.expectHex((uint32_t)effect->magic, (uint32_t)kEffectMagic, "magic 'VstP'");
    checks.expectHex((uint32_t)effect->uniqueID, (uint32_t)kExpectedId, "unique ID 'Pzlk'");
    checks.expectEqual(effect->numPrograms, 128, "programs");
    checks.expectEqual(effect->numParams, 94, "parameters");
    checks.expectEqual(effect->numInputs, 0, "inputs");
    checks.expectEqual(effect->numOutputs, 2, "outputs");
    checks.expectEqual(effect->version, 1, "version");
    const VstInt32 flags = effect->flags;
    checks.expect((flags & effFlagsCanReplacing) != 0, "flag can replace");
    checks.expect((flags & effFlagsProgramChunks) != 0, "flag programs are chunks");
    checks.expect((flags & effFlagsIsSynth) != 0, "flag is synth");
    // Printed for information and not counted, so a plug-in without an editor can still pass.
    std::printf("info has editor: %s\n", (flags & effFlagsHasEditor) ? "yes" : "no");
}

void checkIdentity(Checks& checks, AEffect* effect) {
    checkText(checks, effect, effGetEffectName, "effect name", "OstrelSynth", kVstMaxEffectNameLen);
    checkText(checks, effect, effGetVendorString, "vendor", "Quarid Software", kVstMaxVendorStrLen);
    checkText(checks, effect, effGetProductString, "product", "OstrelSynth", kVstMaxProductStrLen);
    checks.expectEqual(dispatch(effect, effGetVendorVersion), 1000, "vendor version");
    checks.expectEqual(dispatch(effect, effGetNumMidiInputChannels), 1, "MIDI input channels");
    checks.expectEqual(dispatch(effect, effGetNumMidiOutputChannels), 0, "MIDI output channels");
    checks.expectEqual(dispatch(effect, effGetPlugCategory), kPlugCategSynth, "category synth");
    checks.expectEqual(dispatch(effect, effGetVstVersion), kVstVersion, "VST version");
}

// The answers are 1 for yes and -1 for no. A 0, which means "don't know" in VST 2, fails in every
// case.
void checkCanDo(Checks& checks, AEffect* effect) {
    struct Case {
        const char* text;
        VstIntPtr answer;
    };
    // Many refused texts are near misses that demand an exact comparison: "receiveVstEvent" would
    // pass a prefix test, "receiveVstMidiEvents" a test that stops at the end of the known text,
    // and others differ only in case or by a trailing space.
    const Case cases[] = {
        {"receiveVstEvents", 1},      {"receiveVstMidiEvent", 1},
        {"receiveVstEvent", -1},      {"ReceiveVstEvents", -1},
        {"receiveVstEvents ", -1},    {"", -1},
        {"receiveVstMidiEvents", -1}, {"RECEIVEVSTMIDIEVENT", -1},
        {"sendVstEvents", -1},        {"sendVstMidiEvent", -1},
        {"receiveVstTimeInfo", -1},   {"offline", -1},
        {"midiProgramNames", -1},     {"bypass", -1},
    };
    for (const Case& c : cases) {
        // dispatch takes a non-const pointer, so each literal is copied into a writable buffer;
        // the longest has 20 characters and fits.
        char text[64];
        std::snprintf(text, sizeof(text), "%s", c.text);
        checks.expectEqual(dispatch(effect, effCanDo, 0, 0, text), c.answer, std::string("canDo \"") + c.text + "\"");
    }
}

// Gathers the refusals into one check, so the output gets a single line instead of one per
// parameter. If 3 and 17 refuse, the detail reads "2 refused 3 17".
void checkAutomatable(Checks& checks, AEffect* effect) {
    std::vector<int> refused;
    for (VstInt32 i = 0; i < effect->numParams; ++i)
        if (dispatch(effect, effCanBeAutomated, i) != 1) refused.push_back(i);
    std::string detail = std::to_string(refused.size()) + " refused";
    for (int index : refused) {
        detail += ' ';
        detail += std::to_string(index);
    }
    checks.expect(refused.empty(), "every parameter can be automated", detail);
}

}  // namespace

const char kUsage[] =
    "usage: ostrel-hostcheck PLUGIN\n"
    "Loads a VST 2 plug-in through its exported entry and checks what it tells a host about itself:\n"
    "names, unique ID, flags, counts, canDo answers and category. Prints one line per check and\n"
    "ends with 'N passed, M failed'; the exit code is 0 only when none failed.\n";

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A leading dash is taken for a mistyped option, not a path. Wrong usage exits with 2, while a
    // failed load or a failed check exits with 1.
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The entry and the effect's code live in the loaded binary, so this object has to outlast
    // every call made through them.
    ostrel::hosting::PluginLibrary library;
    std::string error;
    if (!library.load(argv[1], error)) {
        std::fprintf(stderr, "ostrel-hostcheck: %s\n", error.c_str());
        return 1;
    }
    Checks checks;
    std::printf("info entry: %s\n", library.entryName());

    // This callback leaves versionQuery alone, so the count checked below comes from the second
    // entry call only.
    checks.expect(library.entry()(ancientHost) == nullptr, "a host answering version 0 gets no effect");

    AEffect* effect = library.entry()(modernHost);
    checks.expect(effect != nullptr, "a VST 2.4 host gets an effect");
    // Everything further down dereferences the effect. The failure is already counted, so finish
    // returns 1.
    if (!effect) return checks.finish();
    // Both query checks come before effOpen, because a later version request from the plug-in
    // would raise the count and could pass its effect.
    checks.expectEqual(versionQuery.calls, 1, "the entry asks the host's version once");
    checks.expect(versionQuery.argumentsAsExpected, "the version query passes no effect and zero arguments");

    dispatch(effect, effOpen);
    checkRecord(checks, effect);
    checkIdentity(checks, effect);
    checkCanDo(checks, effect);
    checkAutomatable(checks, effect);
    // A VST 2 effect is gone after effClose, so this has to be the last use of the pointer; finish
    // reads only the counters.
    dispatch(effect, effClose);
    return checks.finish();
}
