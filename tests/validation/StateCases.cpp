// The host's saved state: bank and program chunks, restored into another
// instance, give the same bytes, program, channel and sound; chunks of the
// wrong size are refused without a trace.
#include <cstdint>
#include <cstring>

#include "tests/validation/Cases.h"
#include "tests/validation/Catalogue.h"
#include "tests/validation/Patches.h"

namespace ostrel::validate {
namespace {

// Names the field of a program record at a byte offset, for failure messages.
std::string fieldAt(size_t offset) {
    // Entries stand in ascending order of start, because the loop below keeps the last one that
    // begins at or before the offset. A field therefore runs up to the next entry's start: byte 70
    // lies in "panning", which covers 68 to 71. The reserved bytes have entries of their own, so
    // that a difference there is not blamed on the field before them.
    static const struct {
        size_t start;
        const char* name;
    } fields[] = {
        {0, "name"},
        {64, "volume"},
        {68, "panning"},
        {72, "coarse"},
        {76, "fine"},
        {80, "cutoff"},
        {84, "resonance"},
        {88, "filterType"},
        {92, "filterMode"},
        {96, "arpMode"},
        {100, "arpSpeed"},
        {104, "glideMode"},
        {105, "reserved"},
        {108, "glideSpeed"},
        {112, "attack"},
        {124, "hold"},
        {136, "decay"},
        {148, "sustain"},
        {160, "release"},
        {172, "lfoSpeed"},
        {180, "lfoWave"},
        {188, "lfoPulseWidth"},
        {196, "lfoTrigger"},
        {198, "reserved"},
        {200, "oscillator 1"},
        {224, "oscillator 2"},
        {248, "oscillator 3"},
        {272, "HFO"},
        {296, "modulation slots"},
        {424, "filterParam"},
    };
    // Trailer offsets have to leave before the division, which would count them as one more
    // program after the last.
    if (offset >= (size_t)kBankChunkBytes) return concat("trailer byte ", offset - kBankChunkBytes);
    // With records of 428 bytes, offset 5000 is program 11, byte 292, since 11 * 428 is 4708; the
    // table puts that byte in "HFO".
    const size_t program = offset / kProgramChunkBytes, inRecord = offset % kProgramChunkBytes;
    const char* name = "?";
    // There is no early exit: later matches overwrite earlier ones, and the entry at 0 matches
    // every offset, so "?" is never left standing.
    for (const auto& f : fields)
        if (inRecord >= f.start) name = f.name;
    return concat("program ", program, " byte ", inRecord, " (", name, ")");
}

// Counts each differing byte but describes each 32-bit word once, so that one changed float does
// not fill the message with four entries. The sizes are compared first because the loop indexes
// both vectors by the length of the expected one.
void checkSameBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual, const std::string& what) {
    check(expected.size() == actual.size(), what, ": ", actual.size(), " bytes instead of ", expected.size());
    std::string differences;
    int count = 0;
    // No word starts at SIZE_MAX, which is odd, so the first difference is never taken for one
    // already shown.
    size_t lastWord = SIZE_MAX;
    for (size_t n = 0; n < expected.size(); ++n) {
        if (expected[n] == actual[n]) continue;
        ++count;
        // Shown as the 32-bit field holding the byte, as float and as integer.
        const size_t word = n & ~(size_t)3;
        // The byte is already counted here, so what is skipped still fails the final check. The
        // bound keeps the four-byte copies inside the vector, and the length limit is tested
        // before appending, so the text may pass 400 characters by one entry.
        if (word == lastWord || word + 4 > expected.size() || differences.size() > 400) continue;
        lastWord = word;
        float fa, fb;
        int32_t ia, ib;
        // Copying the bytes avoids reading a float or an integer through a pointer to bytes, which
        // may be misaligned and breaks the aliasing rules.
        std::memcpy(&fa, &expected[word], 4);
        std::memcpy(&fb, &actual[word], 4);
        std::memcpy(&ia, &expected[word], 4);
        std::memcpy(&ib, &actual[word], 4);
        // The name comes from the differing byte and the values from its whole word: a change at
        // byte 105 is called "reserved" but shows the word at 104, which also holds glideMode. For
        // a single program's chunk the text says program 0, whatever slot it came from.
        differences += concat(differences.empty() ? "" : "; ", fieldAt(n), ": ", fa, " -> ", fb, " (as integers ", ia,
                              " -> ", ib, ")");
    }
    check(count == 0, what, ": ", count, " bytes differ: ", differences);
}

// Reads the current program of each instance, so the caller must first select the programs to
// compare; their numbers may differ. Parameter 0, the channel, is left out because it belongs to
// the instance and not to a program.
void checkSameParameters(Instance& expected, Instance& actual, const std::string& what) {
    for (int index = 1; index < kParameterCount; ++index) {
        const float a = expected.getParameter(index), b = actual.getParameter(index);
        // Exact equality is meant: both values come from the same stored bytes, so no rounding has
        // to be allowed for.
        check(a == b, what, ": parameter ", index, " reads ", b, " instead of ", a);
        check(expected.paramDisplay(index) == actual.paramDisplay(index), what, ": parameter ", index, " shows \"",
              actual.paramDisplay(index), "\" instead of \"", expected.paramDisplay(index), "\"");
    }
}

}  // namespace

// Goes from a fresh bank to an edited one, restored once and then again from the copy's own chunk,
// and on to a bank without its trailer. The last loop depends on the earlier restore having left
// source and copy with the same records.
void bankChunkRoundTrip(const Options& options) {
    const Library& library = sharedLibrary(options);
    Instance fresh(library);
    const std::vector<uint8_t> initial = fresh.chunk(false);
    check(initial.size() == (size_t)kBankStateChunkBytes, "a fresh bank chunk has ", initial.size(), " bytes");
    // Byte 8 is the current program, 0 in a fresh instance; the trailer expected further down has
    // 77 in the same place.
    const uint8_t freshTrailer[kBankTrailerBytes] = {'O', 's', 'S', 't', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    check(std::memcmp(&initial[kBankChunkBytes], freshTrailer, kBankTrailerBytes) == 0,
          "a fresh bank chunk ends in another trailer");
    for (int program = 0; program < kProgramCount; ++program) {
        const uint8_t* record = &initial[(size_t)program * kProgramChunkBytes];
        // Only the 13 characters up to the number sign are compared, so whatever follows them in
        // the name is left open.
        check(std::memcmp(record, "OstrelSynth #", 13) == 0, "fresh program ", program, " has another name");
        float volume;
        std::memcpy(&volume, record + 64, sizeof volume);
        check(volume == 1.0f, "fresh program ", program, " has volume ", volume);
    }

    Instance source(library), copy(library), copyOfCopy(library);
    for (Instance* s : {&source, &copy, &copyOfCopy}) s->start(44100.0f);
    editedBank(source, 99);
    // A channel other than the default 0, so that a restore which dropped it would show.
    source.setParameter(0, 4.0f / 15.0f);
    const std::vector<uint8_t> bank = source.chunk(false);
    // An accepted restore answers with the number of bytes it took, here records and trailer
    // together; a refused one answers 0.
    check(copy.restore(bank, false) == kBankStateChunkBytes, "the bank restore was refused");
    checkSameBytes(bank, copy.chunk(false), "the restored bank");
    check(copyOfCopy.restore(copy.chunk(false), false) == kBankStateChunkBytes, "the second restore was refused");
    checkSameBytes(bank, copyOfCopy.chunk(false), "the bank restored twice over");
    check(copy.program() == source.program(), "the restore selected program ", copy.program(), " instead of ",
          source.program());
    check(copy.getParameter(0) == source.getParameter(0), "the restore left the channel at ", copy.getParameter(0));
    // A host that sets back every value it read before saving changes nothing.
    for (int index = 0; index < kParameterCount; ++index) copy.setParameter(index, source.getParameter(index));
    checkSameBytes(bank, copy.chunk(false), "the bank after the host set its values again");

    // The records alone, as earlier versions saved them: the restoring
    // instance stays on its own program and channel.
    Instance plain(library);
    plain.start(44100.0f);
    // Selected before the restore, so that a restore which moved the program would be seen.
    plain.setProgram(77);
    const std::vector<uint8_t> records(bank.begin(), bank.begin() + kBankChunkBytes);
    check(plain.restore(records, false) == kBankChunkBytes, "the plain bank restore was refused");
    check(plain.program() == 77, "the plain bank moved the program to ", plain.program());
    check(plain.getParameter(0) == 0.0f, "the plain bank moved the channel to ", plain.getParameter(0));
    // The expected bytes are the source's records followed by the restoring instance's own
    // trailer: program 77 and channel 0, not the values saved with the bank.
    std::vector<uint8_t> expected = bank;
    const uint8_t plainTrailer[kBankTrailerBytes] = {'O', 's', 'S', 't', 1, 0, 0, 0, 77, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(&expected[kBankChunkBytes], plainTrailer, kBankTrailerBytes);
    checkSameBytes(expected, plain.chunk(false), "the plain bank restored");
    // Both instances have to be moved each time, as parameters and names are read from the current
    // program only. The first and last programs are among those tried.
    for (int program : {0, 5, 77, 127}) {
        source.setProgram(program);
        copy.setProgram(program);
        checkSameParameters(source, copy, concat("program ", program));
        check(source.programName() == copy.programName(), "program ", program, " named \"", copy.programName(),
              "\" instead of \"", source.programName(), "\"");
    }
}

void programChunkRoundTrip(const Options& options) {
    const Library& library = sharedLibrary(options);
    Instance source(library), copy(library);
    source.start(44100.0f);
    copy.start(44100.0f);
    editedBank(source, 5);
    const std::vector<uint8_t> program = source.chunk(true);
    check(program.size() == (size_t)kProgramChunkBytes, "a program chunk has ", program.size(), " bytes");
    copy.setProgram(9);
    // Taken after the program is selected, because the trailer records the selection; an earlier
    // copy would differ from the final bank in that byte.
    const std::vector<uint8_t> bankBefore = copy.chunk(false);
    check(copy.restore(program, true) == kProgramChunkBytes, "the program restore was refused");
    checkSameBytes(program, copy.chunk(true), "the restored program");
    check(copy.program() == 9, "the restore moved the program to ", copy.program());
    // This compares the source's current program with slot 9 of the copy, so it also shows that a
    // program can be restored into another slot.
    checkSameParameters(source, copy, "the restored program");
    // Only the current program's record changed.
    std::vector<uint8_t> expected = bankBefore;
    // Slot 9 starts at nine record lengths, 9 * 428 = 3852; the rest of the earlier bank, trailer
    // included, must come back untouched.
    std::memcpy(&expected[9 * (size_t)kProgramChunkBytes], program.data(), program.size());
    checkSameBytes(expected, copy.chunk(false), "the bank after a program restore");
}

void rendersMatchAfterRestore(const Options& options) {
    const Library& library = sharedLibrary(options);
    for (bool wholeBank : {true, false}) {
        const std::string what = wholeBank ? "after a bank restore" : "after a program restore";
        Instance source(library), copy(library);
        source.start(44100.0f);
        copy.start(44100.0f);
        editedBank(source, 31);
        // The copy sits on the source's program, as a host reloading a project does.
        copy.setProgram(source.program());
        // The flag for a single program is the opposite of wholeBank and must be the same in both
        // calls, or the size would not fit the kind of chunk. The answer is only compared with 0
        // because the two kinds differ in length.
        check(copy.restore(source.chunk(!wholeBank), !wholeBank) != 0, what, ": refused");
        // The same frames since the resume on both sides: the filter
        // coefficients are recomputed on a fixed grid of samples.
        copy.render(kEditedBankFrames);
        const Score score = boundaryScore(16384);
        const Stereo expected = source.play(score, 16384);
        // Without this, two silent renders would pass as identical.
        check(peak(expected) > 0.001f, what, ": the source plays nothing");
        checkIdentical(expected, copy.play(score, 16384), what);
    }
}

// Takes the bank, the program and the parameters once and compares them after every attempt, so a
// failure names the first size that left a mark.
void wrongChunkSizesRefused(const Options& options) {
    Instance synth(sharedLibrary(options));
    synth.start(44100.0f);
    editedBank(synth, 77);
    const std::vector<uint8_t> before = synth.chunk(false);
    const VstInt32 program = synth.program();
    std::vector<float> parameters;
    for (int index = 0; index < kParameterCount; ++index) parameters.push_back(synth.getParameter(index));
    // Longer than the largest size tried, 54801, so that a restore reading as many bytes as it is
    // told stays inside the buffer.
    std::vector<uint8_t> junk(kBankChunkBytes + 1024, 0x5A);
    // Sizes next to the valid ones, their negatives, and valid sizes given with the wrong flag:
    // 428 as a bank, 54784 as a program. The right pairs, 428 as a program and 54784 as a bank,
    // are left out since their size alone gives no ground for refusal.
    const struct {
        VstIntPtr size;
        bool preset;
    } attempts[] = {
        {0, false},
        {1, false},
        {427, false},
        {428, false},
        {429, false},
        {54783, false},
        {54785, false},
        {-1, false},
        {-54784, false},
        {0, true},
        {1, true},
        {427, true},
        {429, true},
        {54784, true},
        {-428, true},
        {54799, false},
        {54801, false},
        {54800, true},
        // The size of a bank with its trailer, but the junk is no trailer of ours.
        {54800, false},
    };
    for (const auto& a : attempts) {
        const std::string what = concat(a.preset ? "program" : "bank", " chunk of ", a.size, " bytes");
        const VstIntPtr answer = synth.restore(junk.data(), a.size, a.preset);
        check(answer == 0, what, ": answered ", answer);
        checkSameBytes(before, synth.chunk(false), what);
        check(synth.program() == program, what, ": program moved to ", synth.program());
        // Starts at 0, unlike checkSameParameters, because a refused chunk must leave the channel
        // alone too.
        for (int index = 0; index < kParameterCount; ++index)
            check(synth.getParameter(index) == parameters[index], what, ": parameter ", index, " changed");
    }
}

}  // namespace ostrel::validate
