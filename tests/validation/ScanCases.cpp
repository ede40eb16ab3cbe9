// What a host learns about the plug-in when it scans it: the AEffect record,
// the identity answers, every parameter's texts, and a first render.
#include <cmath>

#include "tests/validation/Cases.h"
#include "tests/validation/Catalogue.h"
#include "tests/validation/Patches.h"

namespace ostrel::validate {
namespace {

// Hosts recognise a plug-in by this number, so a changed value would make saved projects lose it.
constexpr VstInt32 kUniqueId = fourCharCode('P', 'z', 'l', 'k');

// Reads only the record's fields and never calls the dispatcher, which lets fullScan use it before
// effOpen.
void checkRecord(const AEffect* fx) {
    check(fx->numPrograms == kProgramCount, "numPrograms ", fx->numPrograms);
    check(fx->numParams == kParameterCount, "numParams ", fx->numParams);
    check(fx->numInputs == 0, "numInputs ", fx->numInputs);
    check(fx->numOutputs == 2, "numOutputs ", fx->numOutputs);
    const VstInt32 wanted = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth;
    // Extra flags are accepted; only a missing wanted one fails. std::hex stays in force for the
    // rest of the message, so both numbers print in hexadecimal.
    check((fx->flags & wanted) == wanted, "flags 0x", std::hex, fx->flags, " lack some of 0x", wanted);
    check(fx->uniqueID == kUniqueId, "uniqueID 0x", std::hex, fx->uniqueID);
    check(fx->version == 1, "version ", fx->version);
    check(fx->dispatcher && fx->process && fx->processReplacing && fx->setParameter && fx->getParameter,
          "a function pointer of the AEffect record is null");
}

// Each text must match exactly and come with answer 1. The arguments of check are evaluated even
// when it holds, so the numeric queries below reach the plug-in twice, and repeating them must do
// no harm.
void checkIdentity(Instance& synth) {
    VstIntPtr answer = 0;
    std::string s = synth.text(effGetEffectName, 0, kVstMaxEffectNameLen, &answer);
    check(s == "OstrelSynth" && answer == 1, "effect name \"", s, "\", answer ", answer);
    s = synth.text(effGetVendorString, 0, kVstMaxVendorStrLen, &answer);
    check(s == "Quarid Software" && answer == 1, "vendor \"", s, "\", answer ", answer);
    s = synth.text(effGetProductString, 0, kVstMaxProductStrLen, &answer);
    check(s == "OstrelSynth" && answer == 1, "product \"", s, "\", answer ", answer);
    check(synth.dispatch(effGetVendorVersion) == 1000, "vendor version ", synth.dispatch(effGetVendorVersion));
    check(synth.dispatch(effGetPlugCategory) == kPlugCategSynth, "category ", synth.dispatch(effGetPlugCategory));
    check(synth.dispatch(effGetVstVersion) == kVstVersion, "VST version ", synth.dispatch(effGetVstVersion));
    check(synth.dispatch(effGetNumMidiInputChannels) == 1, "MIDI inputs ", synth.dispatch(effGetNumMidiInputChannels));
    check(synth.dispatch(effGetNumMidiOutputChannels) == 0, "MIDI outputs ",
          synth.dispatch(effGetNumMidiOutputChannels));
    // The last four entries are near misses: a capital letter, a trailing space, a plural and an
    // empty string. They must get -1, so a comparison that ignores case or matches prefixes would
    // fail here.
    const struct {
        const char* what;
        VstIntPtr answer;
    } canDos[] = {
        {"receiveVstEvents", 1},      {"receiveVstMidiEvent", 1},
        {"sendVstEvents", -1},        {"sendVstMidiEvent", -1},
        {"receiveVstTimeInfo", -1},   {"offline", -1},
        {"ReceiveVstEvents", -1},     {"receiveVstEvents ", -1},
        {"receiveVstMidiEvents", -1}, {"", -1},
    };
    for (const auto& c : canDos)
        check(synth.canDo(c.what) == c.answer, "canDo(\"", c.what, "\") answers ", synth.canDo(c.what), " instead of ",
              c.answer);
}

void checkParameterTexts(Instance& synth) {
    // Runs from -1 to kParameterCount inclusive, so one invalid index on either side is asked for
    // its texts as well.
    for (int index = -1; index <= kParameterCount; ++index) {
        const std::string name = synth.paramName(index);
        const std::string label = synth.paramLabel(index);
        const std::string display = synth.paramDisplay(index);
        check(name == expectedParameterName(index), "parameter ", index, " named \"", name, "\" instead of \"",
              expectedParameterName(index), "\"");
        check(label == expectedParameterLabel(index), "parameter ", index, " label \"", label, "\" instead of \"",
              expectedParameterLabel(index), "\"");
        const bool known = index >= 0 && index < kParameterCount;
        // The two sides must agree: a valid index may never display "Unknown", and an invalid one
        // must display exactly that.
        check(known == (display != "Unknown"), "parameter ", index, " displays \"", display, "\"");
        if (known) {
            check(synth.dispatch(effCanBeAutomated, index) == 1, "parameter ", index, " cannot be automated");
            const float v = synth.getParameter(index);
            check(v >= 0.0f && v <= 1.0f, "parameter ", index, " reads ", v);
        }
    }
}

// Asks for names by index at both ends of the bank and just beyond them, where the answer must be
// 0. The current program is read last, so a lookup of program 127 that also selected it would show
// up.
void checkProgramNames(Instance& synth) {
    const struct {
        VstInt32 index;
        VstIntPtr answer;
        const char* name;
    } names[] = {
        {0, 1, "OstrelSynth #1"}, {1, 1, "OstrelSynth #2"}, {127, 1, "OstrelSynth #128"}, {128, 0, ""}, {-1, 0, ""}};
    for (const auto& n : names) {
        // Starts at -7, which no entry expects, so an answer that was never filled in cannot pass
        // as 0 or 1.
        VstIntPtr answer = -7;
        bool written = false;
        const std::string name = synth.text(effGetProgramNameIndexed, n.index, kVstMaxProgNameLen, &answer, &written);
        check(answer == n.answer, "effGetProgramNameIndexed(", n.index, ") answers ", answer);
        // The text is compared only where a name is expected; for an invalid index the answer
        // alone counts.
        if (n.answer) check(name == n.name, "program ", n.index, " named \"", name, "\"");
    }
    check(synth.programName() == "OstrelSynth #1", "current program named \"", synth.programName(), "\"");
    check(synth.program() == 0, "current program ", synth.program());
}

}  // namespace

// Follows one instance through a whole host session: record, open, queries, setup, one rendered
// note, suspend and close. The order matters, since the program checks expect the untouched first
// program, and rate and block size are set before resume starts processing.
void fullScan(const Options& options) {
    Instance synth(sharedLibrary(options));
    check(synth.log().versionQueries >= 1, "the entry never asked the host's version");
    checkRecord(synth.effect());
    synth.dispatch(effOpen);
    checkIdentity(synth);
    checkParameterTexts(synth);
    checkProgramNames(synth);

    synth.setSampleRate(44100.0f);
    synth.setBlockSize(512);
    synth.resume();
    // The emptiness test has to come first because back() on an empty vector is undefined. Only
    // the latest request is compared.
    check(!synth.log().wantMidiFilters.empty() && synth.log().wantMidiFilters.back() == 1,
          "resume did not ask for MIDI with filter 1");
    // Both events fall within the single 512-frame render below, the release halfway through it.
    synth.send({{0, 0x90, 60, 100}, {256, 0x80, 60, 0}});
    const Stereo out = synth.render(512);
    checkFinite(out, "first block");
    const int64_t onset = firstNonZero(out);
    // firstNonZero gives -1 for a silent block, which fails the lower bound. Up to four leading
    // zero frames are accepted.
    check(onset >= 0 && onset <= 4, "a note on at frame 0 starts at frame ", onset);
    synth.suspend();
    // This session sets no parameter, so any entry in these logs would come from the plug-in
    // itself.
    check(synth.log().automations.empty() && synth.log().beginEdits.empty() && synth.log().endEdits.empty(),
          "the plug-in reported automation or edits that nobody made");
    synth.close();
}

void leanScan(const Options& options) {
    // Some scanners open, ask, suspend and close: no rate, no block size, no
    // resume, and they answer 0 when asked for the rate or block size.
    HostConfig scanner;
    scanner.answersTiming = false;
    // Each round opens and closes a fresh instance from the same shared library, so state that
    // outlives a close can disturb the next round. The longer parameter scan runs only in the
    // middle one.
    for (int round = 0; round < 3; ++round) {
        Instance synth(sharedLibrary(options), scanner);
        check(synth.dispatch(effOpen) == 0, "effOpen answered non-zero");
        check(synth.dispatch(effGetVstVersion) == kVstVersion, "VST version");
        checkRecord(synth.effect());
        checkIdentity(synth);
        if (round == 1) checkParameterTexts(synth);
        synth.suspend();
        synth.suspend();  // a suspend while already suspended
        check(synth.log().wantMidiFilters.empty(), "asked for MIDI without a resume");
        synth.close();
    }
}

// Calls create directly because a null effect is the wanted result here. The query count is
// checked first, so a refusal counts only if the entry really asked for the version.
void entryRefusesOldHost(const Options& options) {
    Instance::HostState oldHost;
    oldHost.config.version = 0;
    AEffect* fx = Instance::create(sharedLibrary(options), oldHost);
    check(oldHost.log.versionQueries >= 1, "the entry never asked the host's version");
    if (fx) {
        // Closes the unwanted effect before fail throws, as nothing after the throw would release
        // it.
        fx->dispatcher(fx, effClose, 0, 0, nullptr, 0.0f);
        fail("the entry made an effect for a host that answers version 0");
    }
}

void hostFloatStateKept(const Options& options) {
    // The plug-in may flush denormals while it renders, but the host's
    // rounding and flush modes must be as they were after every call.
    Instance synth(sharedLibrary(options));
    // The baseline is taken after the instance exists, so loading and creation are not covered.
    // Where floatControlWord has no SSE register to read it gives 0 each time and these checks
    // hold trivially.
    const uint32_t host = floatControlWord();
    // Compares with the first reading, not the previous one, and stops at the first difference, so
    // the name given is that of the latest step.
    auto same = [&](const char* after) {
        check(floatControlWord() == host, "floating-point control word changed by ", after, ": 0x", std::hex,
              floatControlWord(), " instead of 0x", host);
    };
    synth.start();
    same("start");
    busyPatch(synth, 2, 0, false);
    same("setParameter");
    synth.noteOn(48);
    same("effProcessEvents");
    float left[256], right[256];
    synth.replace(left, right, 256);
    same("processReplacing");
    synth.accumulate(left, right, 256);
    same("process");
    // There is no check between reading and restoring the bank, so a change made by either is
    // reported as effSetChunk.
    const std::vector<uint8_t> bank = synth.chunk(false);
    synth.restore(bank, false);
    same("effSetChunk");
    synth.setProgram(3);
    same("effSetProgram");
    // Both directions of effMainsChanged run before a single check.
    synth.suspend();
    synth.resume();
    same("effMainsChanged");
    synth.close();
    same("effClose");
}

}  // namespace ostrel::validate
