// Renders a fixed set of scenes (the default sound, a busy matrix, random
// settings changed mid-phrase) at two rates and prints a hash of the output
// bits of each. An optimisation of the render path must leave every line of
// its output unchanged: ostrel-golden > before; (change); ostrel-golden | diff before -
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "vst2/COstrelSynth.h"
static VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 op, VstInt32, VstIntPtr, void*, float) {
    return op == audioMasterVersion ? 2400 : 0;
}
static void midi(COstrelSynth& s, int st, int d1, int d2, int delta) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.deltaFrames = delta;
    e.midiData[0] = (char)st;
    e.midiData[1] = (char)d1;
    e.midiData[2] = (char)d2;
    VstEvents l{};
    l.numEvents = 1;
    l.events[0] = (VstEvent*)&e;
    s.processEvents(&l);
}
static unsigned long long hashScene(int scene, float rate) {
    COstrelSynth s(host);
    s.setSampleRate(rate);
    s.resume();
    std::mt19937 rnd(scene);
    std::uniform_real_distribution<float> u(0, 1);
    if (scene >= 2)
        for (int i = 1; i < 94; i++) s.setParameter(i, u(rnd));
    if (scene == 1) {  // heavy: matrix with all sources
        for (int k = 0; k < 8; k++) {
            s.setParameter(61 + 4 * k, (k + 2) / 10.0f);
            s.setParameter(62 + 4 * k, (k * 2 + 1) / 17.0f);
            s.setParameter(63 + 4 * k, 0.7f);
            s.setParameter(64 + 4 * k, 0.1f);
        }
        s.setParameter(5, 0.75f);
        s.setParameter(18, 1);
        s.setParameter(9, 1);
        s.setParameter(11, 0.4f);
    }
    s.setParameter(1, 0.2f);
    std::vector<float> L(512), R(512);
    float* o[2] = {L.data(), R.data()};
    unsigned long long h = 1469598103934665603ull;
    for (int b = 0; b < 200; b++) {
        if (b % 10 == 0) midi(s, 0x90, 40 + (b * 7) % 40, 100, b % 64);
        if (b % 10 == 6) midi(s, 0x80, 40 + ((b - 6) * 7) % 40, 0, 3);
        if (b % 33 == 0) midi(s, 0xB0, 1, (b * 5) % 128, 7);
        if (scene >= 2 && b % 50 == 25)
            for (int i = 1; i < 94; i++) s.setParameter(i, u(rnd));
        s.processReplacing(nullptr, o, 512);
        for (int i = 0; i < 512; i++) {
            unsigned a, c;
            std::memcpy(&a, &L[i], 4);
            std::memcpy(&c, &R[i], 4);
            h = (h ^ a) * 1099511628211ull;
            h = (h ^ c) * 1099511628211ull;
        }
    }
    return h;
}

// ---------------------------------------------------------------- directed scenes
// Each one drives a path the random scenes reach only by chance: hard sync,
// every wave, glide, arpeggio, every filter type and mode, ring, controller 1
// ramps, program changes, events at many offsets and odd block sizes, the
// accumulating render, zero envelope times, extreme LFO rates. Besides the
// output, the engine's own state is hashed after every block, so that state a
// later block would only hear is compared too.
namespace {

struct Hash {
    unsigned long long h = 1469598103934665603ull;
    void word(unsigned w) { h = (h ^ w) * 1099511628211ull; }
    void f(float x) {
        unsigned a;
        std::memcpy(&a, &x, 4);
        word(a);
    }
    void i(int x) { word((unsigned)x); }
};

void hashState(Hash& h, COstrelSynth& s) {
    ostrel::SynthEngine& e = s.engine();
    for (ostrel::Oscillator* o : e.osc) {
        h.i(o->waveform);
        h.i(o->pulseWidth);
        h.i(o->pitch);
        h.i(o->noiseRegister);
        h.i(o->phaseInt);
        h.i(o->phaseFrac);
        h.i(o->incInt);
        h.i(o->incFrac);
        h.f(o->pulseDc);
        h.i(o->pulseOffset);
        h.i(o->wrapped);
    }
    for (ostrel::Envelope* v : e.env) {
        h.i(v->stage);
        h.i(v->enteredStage);
        h.f(v->step);
        h.f(v->level);
        h.i(v->holdCount);
        h.i(v->holdLength);
    }
    for (ostrel::Lfo* l : e.lfo) {
        h.i(l->phase);
        h.i(l->increment);
        h.i(l->waveform);
        h.i(l->pulseWidth);
        h.f(l->rate);
        h.i(l->noiseRegister);
    }
    h.i(e.currentNote);
    h.i(e.glide.notePitch);
    h.i(e.glide.gliding);
    h.i(e.glide.rate);
    h.i(e.glide.position);
    h.i(e.glide.target);
    h.i(e.arpeggio.step);
    h.i(e.arpeggio.countdown);
    h.f(e.velocityRamp.current);
    h.f(e.velocityRamp.step);
    h.f(e.ctrlRamp.current);
    h.f(e.ctrlRamp.step);
    h.f(e.cutoffRamp.step);
    h.f(e.params.cutoff);
    h.i(e.filterUpdateCountdown);
    h.i(e.pendingEvent.deltaFrames);
}

struct Run {
    COstrelSynth s{host};
    std::mt19937 rnd;
    Hash h;
    std::vector<float> L, R;
    bool accumulate = false;
    Run(int seed, float rate) : rnd(seed), L(8192), R(8192) {
        s.setSampleRate(rate);
        s.resume();
    }
    float u() { return std::uniform_real_distribution<float>(0, 1)(rnd); }
    int pick(int n) { return (int)(rnd() % (unsigned)n); }
    void set(int index, float v) { s.setParameter(index, v); }
    void route(int slot, int src, int dst, float amount, float mul) {
        set(61 + 4 * slot, src / 10.0f);
        set(62 + 4 * slot, dst / 17.0f);
        set(63 + 4 * slot, amount);
        set(64 + 4 * slot, mul);
    }
    void block(int frames) {
        float* o[2] = {L.data(), R.data()};
        if (accumulate) {
            for (int i = 0; i < frames; i++) {
                L[i] = (i % 3 == 0) ? -0.0f : 0.25f * (float)(i % 5);
                R[i] = -L[i];
            }
            s.process(nullptr, o, frames);
        } else {
            s.processReplacing(nullptr, o, frames);
        }
        for (int i = 0; i < frames; i++) {
            h.f(L[i]);
            h.f(R[i]);
        }
        hashState(h, s);
    }
};

// A busy matrix over every kind of source and destination.
void busyMatrix(Run& r) {
    r.route(0, 5, 4, 0.56f, 0.05f);   // LFO 1 -> pitch
    r.route(1, 6, 2, 0.8f, 0.3f);     // LFO 2 -> cutoff
    r.route(2, 3, 11, 0.7f, 0.2f);    // MEnv 1 -> PW 1
    r.route(3, 4, 12, 0.3f, 0.2f);    // MEnv 2 -> PW 2
    r.route(4, 7, 13, 0.6f, 0.1f);    // HFO -> PW 3
    r.route(5, 8, 14, 0.52f, 0.01f);  // ME1xL1 -> L1 speed
    r.route(6, 9, 15, 0.51f, 0.01f);  // L1xL2 -> L2 speed
    r.route(7, 1, 8, 0.6f, 0.1f);     // velocity -> pitch 1
}

// The heaviest sound of the peer benchmark's chromatic line, as host values:
// a pulse whose width LFO 1 moves, ring 1 and 2, the "8580", glide, arpeggio,
// the modulation envelopes on both LFO speeds, the HFO on the pitch.
void pulseThrough8580(Run& r) {
    static const float values[][2] = {
        {5, 0.75f},  {7, 0.3f},       {8, 0.5f},   {9, 1.0f},   {10, 0.02f},  {11, 0.5f},      {12, 0.2f},  {15, 0.2f},
        {18, 1.0f},  {22, 0.0f},      {25, 1.0f},  {29, 0.4f},  {39, 0.005f}, {41, 0.02f},     {42, 0.5f},  {44, 0.01f},
        {46, 0.03f}, {47, 0.3f},      {49, 0.1f},  {53, 0.05f}, {61, 0.5f},   {62, 0.647059f}, {63, 0.75f}, {64, 0.1f},
        {65, 0.6f},  {66, 0.705882f}, {67, 0.7f},  {68, 0.1f},  {69, 0.3f},   {70, 0.823529f}, {71, 0.6f},  {72, 0.05f},
        {73, 0.4f},  {74, 0.882353f}, {75, 0.6f},  {76, 0.05f}, {77, 0.1f},   {78, 0.117647f}, {79, 0.8f},  {80, 0.2f},
        {81, 0.7f},  {82, 0.235294f}, {83, 0.55f}, {84, 0.1f},  {85, 0.8f},   {86, 0.176471f}, {87, 0.7f},  {88, 0.5f},
        {89, 0.9f},  {90, 0.058824f}, {91, 0.7f},  {92, 0.5f},
    };
    for (const auto& v : values) r.set((int)v[0], v[1]);
}

void notes(Run& r, int b, int frames, int every, bool legato) {
    // Every random draw in a statement of its own: the order in which a call's
    // arguments are evaluated differs between compilers.
    if (b % every == 0) {
        const int note = 36 + r.pick(48);
        const int velocity = 1 + r.pick(127);
        const int delta = r.pick(frames);
        midi(r.s, 0x90, note, velocity, delta);
    }
    if (!legato && b % every == every / 2)
        midi(r.s, 0x80, r.s.engine().currentNote < 0 ? 60 : r.s.engine().currentNote, 0, r.pick(frames));
}

unsigned long long extraScene(int scene, float rate) {
    Run r(1000 + scene, rate);
    r.set(1, 0.2f);
    int blocks = 120, frames = 512;
    switch (scene) {
        case 12:  // sync 1, 2 and 3: oscillator 1 follows oscillator 3's wrap of the sample before
            r.set(19, 1);
            r.set(26, 1);
            r.set(33, 1);
            r.set(20, 0.57f);
            r.set(27, 0.62f);
            r.set(22, 0.25f);
            r.set(29, 0.5f);
            r.route(0, 5, 9, 0.7f, 0.2f);
            break;
        case 13:  // sync 1 and 2 only
            r.set(19, 1);
            r.set(26, 1);
            r.set(13, 0.45f);
            r.set(20, 0.58f);
            r.set(27, 0.66f);
            r.set(15, 0.25f);
            r.route(0, 6, 10, 0.9f, 0.3f);
            r.route(1, 5, 4, 0.6f, 0.04f);
            break;
        case 14:  // sync 2 alone, glide and arpeggio moving the pitches
            r.set(26, 1);
            r.set(27, 0.6f);
            r.set(9, 1);
            r.set(10, 0.05f);
            r.set(11, 0.5f);
            r.set(12, 0.03f);
            break;
        case 15:  // pulse, triangle, sine; modulated pulse widths; noise HFO
            r.set(15, 0.25f);
            r.set(22, 0.5f);
            r.set(29, 0.75f);
            r.set(59, 1.0f);
            r.set(57, 0.9f);
            r.set(16, 0.1f);
            r.set(23, 0.9f);
            r.route(0, 5, 11, 0.9f, 0.5f);
            r.route(1, 7, 11, 0.4f, 0.3f);
            r.route(2, 3, 12, 0.2f, 0.9f);
            r.route(3, 7, 4, 0.7f, 0.02f);
            r.set(49, 0.3f);
            r.set(50, 0.25f);
            break;
        case 16:  // noise, sine, pulse with ring 1x2 and 3x1
            r.set(15, 1.0f);
            r.set(22, 0.75f);
            r.set(29, 0.25f);
            r.set(18, 1);
            r.set(32, 1);
            r.set(17, 0.9f);
            r.set(31, 1.0f);
            r.route(0, 6, 13, 0.95f, 0.7f);
            r.set(54, 1.0f);
            r.set(53, 0.6f);
            break;
        case 17:  // glide between legato notes, CC 65 switching it
            r.set(9, 1);
            r.set(10, 0.06f);
            busyMatrix(r);
            break;
        case 18:  // arpeggio, every mode in turn
            r.set(11, 0.5f);
            r.set(12, 0.01f);
            break;
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:  // filter type 1..7, every mode
            r.set(5, (scene - 18) / 8.0f);
            r.set(7, 0.4f);
            r.set(8, 0.7f);
            r.set(93, 0.3f);
            r.route(0, 5, 2, 0.9f, 0.4f);
            r.route(1, 3, 3, 0.6f, 0.1f);
            r.route(2, 6, 16, 0.8f, 0.2f);
            r.set(49, 0.1f);
            r.set(53, 0.07f);
            break;
        case 26:  // controller 1 and velocity as sources
            r.route(0, 2, 0, 0.9f, 0.5f);
            r.route(1, 2, 1, 0.2f, 0.9f);
            r.route(2, 1, 5, 0.1f, 0.6f);
            r.route(3, 2, 8, 0.8f, 0.2f);
            r.set(5, 0.25f);
            r.route(4, 1, 2, 0.9f, 1.0f);
            break;
        case 27:  // program changes from MIDI, mid-block
            for (int n = 1; n <= 3; n++) {
                r.s.setProgram(n);
                for (int i = 1; i < 94; i++) r.set(i, r.u());
            }
            r.s.setProgram(0);
            break;
        case 28:  // events at many offsets, block sizes 1, 7, 4096 and odd ones
            busyMatrix(r);
            r.set(5, 0.75f);
            r.set(18, 1);
            r.set(9, 1);
            r.set(10, 0.02f);
            blocks = 400;
            break;
        case 29:  // the accumulating render
            r.accumulate = true;
            busyMatrix(r);
            r.set(5, 0.5f);
            break;
        case 30:  // zero envelope times, controller 123, sustain 0 and 1
            for (int i = 34; i <= 48; i++) r.set(i, 0.0f);
            r.set(37, 1.0f);
            r.set(42, 1.0f);
            r.set(47, 0.0f);
            r.route(0, 3, 0, 0.9f, 0.9f);
            r.route(1, 4, 1, 0.1f, 0.9f);
            break;
        case 31:  // LFO rates driven far up and down, noise and pulse LFOs, retrigger
            r.set(50, 1.0f);
            r.set(54, 0.25f);
            r.set(51, 0.3f);
            r.set(52, 1);
            r.set(56, 1);
            r.route(0, 5, 14, 1.0f, 1.0f);
            r.route(1, 6, 15, 0.0f, 1.0f);
            r.route(2, 5, 4, 0.8f, 0.1f);
            r.route(3, 6, 2, 0.8f, 0.5f);
            r.set(5, 0.625f);
            break;
        case 32:  // the heaviest sound of the benchmark
            r.set(18, 1);
            r.set(25, 1);
            r.set(32, 1);
            r.set(5, 0.75f);
            r.set(8, 0.6f);
            r.set(9, 1);
            r.set(10, 0.1f);
            r.set(11, 3.0f / 9.0f);
            r.set(12, 0.1f);
            busyMatrix(r);
            break;
        case 33:  // one sample per block, settings changing between samples
            busyMatrix(r);
            r.set(5, 0.375f);
            blocks = 6000;
            frames = 1;
            break;
        case 34:  // seven samples per block, random settings now and then
            blocks = 3000;
            frames = 7;
            break;
        case 35:  // 4096 samples per block, heavy sound with every wave
            r.set(15, 0.5f);
            r.set(22, 0.25f);
            r.set(29, 1.0f);
            r.set(5, 0.875f);
            busyMatrix(r);
            r.set(18, 1);
            blocks = 30;
            frames = 4096;
            break;
        case 36:  // sync 1, 2 and 3 inside the filtered voice, a modulated pulse on oscillator 2
            r.set(19, 1);
            r.set(26, 1);
            r.set(33, 1);
            r.set(5, 0.25f);
            r.set(8, 0.5f);
            r.set(22, 0.25f);
            r.set(20, 0.58f);
            r.set(27, 0.63f);
            r.route(0, 5, 9, 0.7f, 0.2f);
            r.route(1, 3, 12, 0.9f, 0.6f);
            r.route(2, 8, 14, 0.6f, 0.05f);
            break;
        case 37:  // sync 1 and 2 with the 8580, triangles, the busy matrix
            r.set(19, 1);
            r.set(26, 1);
            r.set(5, 0.75f);
            r.set(22, 0.4f);
            r.set(29, 0.4f);
            r.set(20, 0.55f);
            busyMatrix(r);
            break;
        case 38:  // sync 2 with the Dirty filter in every mode, arpeggio and glide
            r.set(26, 1);
            r.set(27, 0.6f);
            r.set(5, 0.125f);
            r.set(9, 1);
            r.set(10, 0.04f);
            r.set(11, 0.7f);
            r.set(12, 0.02f);
            r.route(0, 6, 13, 0.8f, 0.4f);
            r.set(29, 0.25f);
            break;
        case 39:  // the sample rate changes under a busy matrix
            busyMatrix(r);
            r.set(5, 0.375f);
            r.route(0, 7, 2, 0.9f, 0.9f);
            break;
        case 40:  // the pulse through the "8580": widths moved every sample, driven LFO speeds, HFO on pitch
        case 41:  // the same with other waves on the LFOs and oscillators, sync 2, and LFO 1 reading itself
            pulseThrough8580(r);
            if (scene == 41) {
                r.set(50, 0.5f);
                r.set(54, 0.75f);
                r.set(15, 0.6f);
                r.set(26, 1);
                r.route(2, 5, 14, 0.8f, 0.02f);
            }
            break;
        default:
            break;
    }
    static const int oddSizes[] = {1, 7, 512, 4096, 3, 64, 65, 128, 129, 130, 200, 2, 63};
    for (int b = 0; b < blocks; b++) {
        int n = frames;
        if (scene == 28) n = oddSizes[b % 13];
        switch (scene) {
            case 17:
                notes(r, b, n, 8, true);
                if (b % 23 == 11) midi(r.s, 0xB0, 65, b % 46 == 11 ? 0 : 127, r.pick(n));
                break;
            case 18:
                notes(r, b, n, 6, false);
                if (b % 9 == 0) r.set(11, (float)((b / 9) % 9) / 9.0f);
                if (b % 13 == 0) r.set(12, r.u() * 0.05f);
                break;
            case 19:
            case 20:
            case 21:
            case 22:
            case 23:
            case 24:
            case 25:
                notes(r, b, n, 10, false);
                if (b % 15 == 0) r.set(6, (float)((b / 15) % 4) / 4.0f);
                if (b % 7 == 3) r.set(7, r.u());
                if (b % 11 == 5) r.set(8, r.u());
                if (b % 17 == 0) r.set(93, r.u());
                break;
            case 26:
                notes(r, b, n, 10, false);
                for (int k = 0; k < 3; k++) {
                    const int value = r.pick(128);
                    const int delta = r.pick(n);
                    midi(r.s, 0xB0, 1, value, delta);
                }
                break;
            case 27:
                notes(r, b, n, 5, false);
                if (b % 4 == 1) {
                    const int program = r.pick(4);
                    const int delta = r.pick(n);
                    midi(r.s, 0xC0, program, 0, delta);
                }
                break;
            case 28: {
                const int count = r.pick(5);
                for (int k = 0; k < count; k++) {
                    const int kind = r.pick(6);
                    const int delta = r.pick(3) == 0 ? 0 : r.pick(n + 20);
                    const int data1 = r.pick(40);
                    const int data2 = r.pick(127);
                    if (kind <= 1)
                        midi(r.s, 0x90, 40 + data1, 1 + data2, delta);
                    else if (kind == 2)
                        midi(r.s, 0x80, r.s.engine().currentNote, 0, delta);
                    else if (kind == 3)
                        midi(r.s, 0xB0, 1, data2, delta);
                    else if (kind == 4)
                        midi(r.s, 0xB0, 7 + data1 % 2, data2, delta);
                    else
                        midi(r.s, 0x90, 50, 0, delta);
                }
                if (b % 97 == 50) midi(r.s, 0xB0, 123, 0, r.pick(n));
                break;
            }
            case 30:
                notes(r, b, n, 6, false);
                if (b % 31 == 20) midi(r.s, 0xB0, 123, 0, r.pick(n));
                if (b % 40 == 39) {
                    r.set(37, r.u());
                    r.set(36, r.u() * 0.01f);
                    r.set(38, r.u() * 0.02f);
                }
                break;
            case 33:
                if (b % 500 == 0) midi(r.s, 0x90, 40 + r.pick(40), 100, 0);
                if (b % 500 == 300) midi(r.s, 0x80, r.s.engine().currentNote, 0, 0);
                if (b % 37 == 0) {
                    const int index = 1 + r.pick(93);
                    r.set(index, r.u());
                }
                break;
            case 34:
                if (b % 300 == 0) {
                    const int note = 40 + r.pick(40);
                    const int delta = r.pick(n);
                    midi(r.s, 0x90, note, 100, delta);
                }
                if (b % 300 == 200) midi(r.s, 0x80, r.s.engine().currentNote, 0, r.pick(n));
                if (b % 150 == 75)
                    for (int i = 1; i < 94; i++) r.set(i, r.u());
                if (b % 29 == 0) {
                    const int value = r.pick(128);
                    const int delta = r.pick(n);
                    midi(r.s, 0xB0, 1, value, delta);
                }
                break;
            case 38:
                notes(r, b, n, 7, false);
                if (b % 15 == 0) r.set(6, (float)((b / 15) % 4) / 4.0f);
                break;
            case 39:
                notes(r, b, n, 10, false);
                if (b == 60) {
                    r.s.setSampleRate(rate == 44100.f ? 48000.f : 44100.f);
                    r.s.resume();
                }
                break;
            default:
                notes(r, b, n, 10, false);
                if (b % 33 == 0) {
                    const int value = r.pick(128);
                    const int delta = r.pick(n);
                    midi(r.s, 0xB0, 1, value, delta);
                }
                break;
        }
        r.block(n);
    }
    return r.h.h;
}

}  // namespace

static const char kUsage[] =
    "usage: ostrel-golden\n"
    "Renders the fixed reference scenes at 44.1, 48 and 8 kHz and prints one hash of the output bits\n"
    "per scene; a change that must not change the sound leaves every line as it was.\n";

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool help = argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"));
        std::fputs(kUsage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    for (float rate : {44100.f, 48000.f})
        for (int sc = 0; sc < 12; sc++) printf("%g %d %016llx\n", rate, sc, hashScene(sc, rate));
    for (float rate : {44100.f, 48000.f, 8000.f})
        for (int sc = 12; sc < 42; sc++) printf("%g %d %016llx\n", rate, sc, extraScene(sc, rate));
}
