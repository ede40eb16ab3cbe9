// A seeded search over random settings, played through the plug-in object as
// a host drives it: every parameter set to a random host value (or a random
// raw program record restored as a chunk), then a held note, a short phrase
// or a held note under random automation (of any parameter, or of the
// cutoff alone). Each case reports the largest output sample while notes
// sound and after the last release has ended, so that a test can hold both
// to a bound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::test {

enum class Drive {
    kHeldNote,     // note 60, velocity 100, held, then released
    kPhrase,       // a few notes of random pitch, velocity and length, some legato
    kAutomation,   // a held note while random parameters change every block
    kCutoffJumps,  // a held note while the cutoff jumps every block, the resonance now and then
    kRawRecord,    // a program chunk of random raw field values, then a held note
};

constexpr int kNumDrives = 5;

struct SearchCase {
    uint64_t seed = 0;
    float rate = 44100.0f;
    Drive drive = Drive::kHeldNote;
};

struct SearchOutcome {
    // Largest |sample| of either channel while a note sounds or releases; a
    // non-finite sample counts as infinite.
    float peak = 0.0f;
    int peakFrame = 0;
    // Largest |sample| once the amplitude envelope's release has run out.
    float tail = 0.0f;
    int filterType = 0;  // at the peak
    // What was set first, as "index = host value" lines, to repeat the case.
    std::string settings;
};

// The rates a search spreads its cases over.
const std::vector<float>& searchRates();

// Case n of the search seeded with `seed`: rates and drives taken in turn,
// each case with a seed of its own.
SearchCase searchCase(uint64_t seed, int n);

SearchOutcome runSearchCase(const SearchCase& c);

// The host values of one fixed recipe, set on a fresh instance before note
// 60 is held at 44.1 kHz in blocks of 512.
struct HostSetting {
    int index;
    float value;
};
// Largest |sample| over `blocks` blocks of the held note.
float heldNotePeak(const std::vector<HostSetting>& settings, int blocks, float rate = 44100.0f);

const char* driveName(Drive d);

}  // namespace ostrel::test
