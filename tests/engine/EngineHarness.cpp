/*
 * Plays the host for the voice tests and measures what comes back. Events collected in an
 * EventBlock are laid out as one VstEvents list, passed to the synth by Voice::send, and take
 * effect in the audio that a later Voice::render returns. The setters on Voice turn engine units
 * into host values and go through Voice::set, which syncs the engine after each parameter. The
 * free functions keep no state and work on rendered samples: a windowed FFT for levels, rising
 * zero crossings for pitch, and runs of equal values.
 */
#include "tests/engine/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ostrel::enginetest {

VstIntPtr VSTCALLBACK fakeHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

EventBlock& EventBlock::midi(int status, int data1, int data2, int delta) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.deltaFrames = delta;
    e.midiData[0] = (char)status;
    e.midiData[1] = (char)data1;
    e.midiData[2] = (char)data2;
    midiEvents.push_back(e);
    // A deque keeps its elements in place when it grows at the end, so this pointer survives later
    // events. A vector here would leave dangling entries in the order list.
    order.push_back(reinterpret_cast<VstEvent*>(&midiEvents.back()));
    return *this;
}

EventBlock& EventBlock::sysex(int delta) {
    VstMidiSysexEvent e{};
    e.type = kVstSysExType;
    e.byteSize = sizeof(VstMidiSysexEvent);
    e.deltaFrames = delta;
    e.dumpBytes = sizeof(sysexData);
    e.sysexDump = sysexData;
    sysexEvents.push_back(e);
    order.push_back(reinterpret_cast<VstEvent*>(&sysexEvents.back()));
    return *this;
}

VstEvents* EventBlock::get() {
    // VstEvents is a variable-length struct, so raw bytes are reserved for the header plus one
    // pointer per event, with at least two slots. The result points into storage and is good until
    // the next get() or the end of the block.
    const size_t slots = order.size() < 2 ? 2 : order.size();
    storage.assign(sizeof(VstEvents) + sizeof(VstEvent*) * slots, 0);
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = (VstInt32)order.size();
    for (size_t n = 0; n < order.size(); ++n) list->events[n] = order[n];
    return list;
}

Voice::Voice(float rate) : synth(std::make_unique<COstrelSynth>(fakeHost)) {
    if (rate != 44100.0f) synth->setSampleRate(rate);
    synth->resume();
}

void Voice::set(int index, float hostValue) {
    synth->setParameter(index, hostValue);
    synth->syncEngine();
}

void Voice::send(const std::vector<Midi>& events) {
    EventBlock block;
    for (const Midi& m : events) block.midi(m.status, m.data1, m.data2, m.delta);
    send(block);
}

void Voice::send(EventBlock& block) { EXPECT_EQ(synth->processEvents(block.get()), 1); }

std::vector<float> Voice::render(int frames, std::vector<float>* right) {
    // The odd fill value makes a sample that processReplacing fails to write stand out, where zero
    // would pass for silence.
    std::vector<float> left((size_t)frames, 12345.0f), other((size_t)frames, 12345.0f);
    float* outs[2] = {left.data(), other.data()};
    synth->processReplacing(nullptr, outs, frames);
    if (right) *right = std::move(other);
    return left;
}

void Voice::soloOscillator1(int wave) {
    set(15, (float)wave / 5.0f);
    set(24, 0.0f);
    set(31, 0.0f);
}

void Voice::useEnvelopeProbe() {
    soloOscillator1(1);
    set(16, 0.0f);
}

void Voice::route(int slot, int source, int destination, int amount, int multiplier) {
    // Each slot takes four consecutive parameters: slot 1 uses 61 to 64 and slot 8 uses 89 to 92.
    // Amounts from -100 to 100 map onto 0 to 1, so 50 becomes 0.75.
    const int base = 61 + 4 * (slot - 1);
    set(base, stepped(source, 9));
    set(base + 1, stepped(destination, 16));
    set(base + 2, (float)(amount + 100) / 200.0f);
    set(base + 3, (float)multiplier / 100.0f);
}

void Voice::amplitudeEnvelope(float attack, float hold, float decay, float sustain, float release) {
    set(34, attack / 10.0f);
    set(35, hold / 10.0f);
    set(36, decay / 10.0f);
    set(37, sustain);
    set(38, release / 10.0f);
}

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Bit-reversal reordering, with j counting in reversed binary: for n = 8, i = 1 pairs with j =
    // 4. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / (double)len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

std::vector<double> windowedSpectrum(const float* x, size_t n) {
    std::vector<std::complex<double>> a(n);
    double gain = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = 2.0 * M_PI * (double)i / (double)n;
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        gain += w;
        a[i] = w * (double)x[i];
    }
    fft(a);
    std::vector<double> mag(n / 2 + 1);
    // Dividing by the window's sum undoes its attenuation, and the factor 2 restores the half of a
    // sine that sits in the mirrored bins. A constant offset in bin 0 therefore reads double.
    for (size_t k = 0; k <= n / 2; ++k) mag[k] = 2.0 * std::abs(a[k]) / gain;
    return mag;
}

double crossingFrequency(const std::vector<float>& v, size_t from, double rate) {
    double first = -1.0, last = -1.0;
    int count = 0;
    for (size_t i = from + 1; i < v.size(); ++i) {
        if (v[i - 1] < 0.0f && v[i] >= 0.0f) {
            // Linear interpolation places the crossing between two samples: from -0.25 to 0.75 it
            // lies a quarter of a sample after i - 1.
            const double t = (double)(i - 1) + (double)(-v[i - 1]) / ((double)v[i] - (double)v[i - 1]);
            if (count == 0) first = t;
            last = t;
            ++count;
        }
    }
    // One crossing spans no period, so 0 stands for "no pitch found".
    if (count < 2) return 0.0;
    return (double)(count - 1) * rate / (last - first);
}

std::vector<ValueRun> runsOf(const std::vector<double>& v) {
    std::vector<ValueRun> runs;
    for (double x : v) {
        if (!runs.empty() && runs.back().value == x)
            ++runs.back().length;
        else
            runs.push_back({x, 1});
    }
    return runs;
}

}  // namespace ostrel::enginetest
