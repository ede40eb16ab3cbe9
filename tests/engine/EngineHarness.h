// A direct host for the voice tests: the plug-in object driven through
// processEvents and processReplacing, plus the measuring tools the tests
// share (a spectrum, zero-crossing pitch, run-length views of a signal).
#pragma once

#include <complex>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "vst2/COstrelSynth.h"

namespace ostrel::enginetest {

// Answers 2400 to audioMasterVersion and 0 to everything else.
VstIntPtr VSTCALLBACK fakeHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

struct Midi {
    int status;
    int data1;
    int data2;
    int delta;
};

// One VstEvents block as a host would hand it over; owns its events.
class EventBlock {
public:
    EventBlock& midi(int status, int data1, int data2, int delta);
    EventBlock& sysex(int delta);
    VstEvents* get();

private:
    std::deque<VstMidiEvent> midiEvents;
    std::deque<VstMidiSysexEvent> sysexEvents;
    std::vector<VstEvent*> order;
    std::vector<char> storage;
    char sysexData[6] = {(char)0xF0, 0x7E, 0x7F, 0x09, 0x01, (char)0xF7};
};

class Voice {
public:
    explicit Voice(float rate = 44100.0f);

    // setParameter, then the engine brought up to date as the render loop would.
    void set(int index, float hostValue);
    void send(const std::vector<Midi>& events);
    void send(EventBlock& block);
    std::vector<float> render(int frames, std::vector<float>* right = nullptr);
    // Renders one sample at a time, calling probe after each with the sample index.
    template <class Probe>
    void renderEach(int frames, Probe probe) {
        for (int n = 0; n < frames; ++n) {
            render(1);
            probe(n);
        }
    }

    COstrelSynth& plugin() { return *synth; }
    SynthEngine& engine() { return synth->engine(); }

    // Oscillator 1 alone: host wave value w/5 ("Saw" 0 .. "Noise" 4).
    void soloOscillator1(int wave);
    // Oscillator 1 as a constant -1 (pulse of width 0), alone: the output is
    // then the amplitude envelope times kProbeScale.
    void useEnvelopeProbe();
    static float probeEnvelope(float left) { return left / kProbeScale; }
    static constexpr float kProbeScale = 0.5f * -0.333333f;

    // Modulation slot n = 1..8 in engine units.
    void route(int slot, int source, int destination, int amount, int multiplier);
    // Env1 times in seconds, sustain a level.
    void amplitudeEnvelope(float attack, float hold, float decay, float sustain, float release);

private:
    std::unique_ptr<COstrelSynth> synth;
};

// The 8-bit noise values from the seed 0x7FFFF8, one per register step
// (taps 22 and 17 shifted in): zeros come in first, the first ones once a
// zero reaches bit 17.
inline const std::vector<int>& noiseSequence() {
    static const std::vector<int> v = {254, 254, 252, 252, 252, 248, 248, 248, 248, 240, 240, 224, 224, 224,
                                       192, 192, 192, 192, 129, 129, 3,   3,   3,   6,   6,   4,   4,   12,
                                       8,   24,  24,  24,  48,  48,  32,  32,  97,  65,  195, 195};
    return v;
}
inline float noiseLevel(int v) { return (float)(v - 128) / 128.0f; }

// Host values for the stepped lists: value k of a list of n + 1.
inline float stepped(int k, int n) { return (float)k / (float)(n + 1); }

// In-place radix-2 FFT; the size must be a power of two.
void fft(std::vector<std::complex<double>>& a);

// Magnitudes of bins 0..n/2 of a Blackman-Harris windowed block (sidelobes
// below -92 dB), scaled so that a full-scale sine reads about 1.
std::vector<double> windowedSpectrum(const float* x, size_t n);

// Mean frequency from the rising zero crossings of v[from..], interpolated.
double crossingFrequency(const std::vector<float>& v, size_t from, double rate);

// A signal as runs of equal values.
struct ValueRun {
    double value;
    int length;
};
std::vector<ValueRun> runsOf(const std::vector<double>& v);

}  // namespace ostrel::enginetest
