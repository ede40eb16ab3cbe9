// The plug-in's render against a reference voice built here from the engine
// objects' per-sample ticks, following the render loop step by step. Any
// shortcut the render loop takes (stretches of samples rendered at once,
// skipped sources, precomputed routes) must leave every sample as the plain
// loop gives it, whatever the host's block sizes. The filter objects are the
// plug-in's own models, driven as the loop drives them, so that
// the path is oscillators, matrix, mixer, filter stage, amplifier and pan.
// Hard sync is written out here rather than taken from the oscillators'
// links, so the links themselves are held to the rule.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/Arpeggio.h"
#include "engine/Envelope.h"
#include "engine/Lfo.h"
#include "engine/ModMatrix.h"
#include "engine/Oscillator.h"
#include "filters/FilterBank.h"
#include "instrument/DenormalGuard.h"
#include "params/ParamIndex.h"
#include "tests/engine/EngineHarness.h"
#include "tests/engine/ReferenceMatrix.h"
#include "tests/engine/SeededDraw.h"

namespace ostrel::enginetest {
namespace {

struct RefRamp {
    float current = 0.0f, step = 0.0f, target = 0.0f;
    void advance() {
        if (step == 0.0f) return;
        current = current + step;
        if ((step > 0.0f && current >= target) || (step < 0.0f && current <= target)) {
            current = target;
            step = 0.0f;
        }
    }
    void head(float to, float coeff) {
        target = to;
        step = to != current ? (to - current) * coeff : 0.0f;
    }
};

int clampPitch(int p) { return p < 0 ? 0 : (p > 14399 ? 14399 : p); }
int clampWidth(int w) { return w < 0 ? 0 : (w > 65535 ? 65535 : w); }
// No output sample goes past 8 times full scale.
float limit(float x) { return x < -8.0f ? -8.0f : (x > 8.0f ? 8.0f : x); }

// One voice at 44100 Hz with the settings of a plug-in's engine that has
// been resumed and has rendered only silence since.
class ReferenceVoice {
public:
    ReferenceVoice(const SynthEngine& e)
        : p(e.params),
          glideSamples(e.glide.samples),
          arpStepSamples(e.arpeggio.stepSamples),
          coeff(1.0f / (0.05f * 44100.0f)),
          countdown(e.filterUpdateCountdown) {
        filters.clearAll();
        filters.applyMode(p.filterType, p.filterMode);
        for (int k = 0; k < 4; ++k) osc.emplace_back(tables.get());
        for (int k = 0; k < 3; ++k) {
            env.emplace_back(&ctx);
            env.back().setTimes(p.envTimes[0][k], p.envTimes[1][k], p.envTimes[2][k], p.envTimes[3][k],
                                p.envTimes[4][k]);
        }
        for (int k = 0; k < 2; ++k) {
            lfo.emplace_back(&ctx);
            lfo.back().configure(p.lfoSpeed[k], p.lfoPulseWidth[k], p.lfoWave[k], p.lfoTrigger[k]);
        }
    }

    // Slots, switches and the filter type changed during the scene, as the
    // plug-in holds them now. The newly selected model takes the stored mode
    // and goes on from its own state and coefficients.
    void takeChanges(const SynthParams& settings) {
        for (int n = 0; n < kNumModSlots; ++n) p.modSlots[n] = settings.modSlots[n];
        if (settings.filterType != p.filterType) {
            p.filterType = settings.filterType;
            filters.applyMode(p.filterType, p.filterMode);
        }
        for (int j = 0; j < 3; ++j) {
            p.oscParams[j].ring = settings.oscParams[j].ring;
            p.oscParams[j].sync = settings.oscParams[j].sync;
        }
    }

    void handle(const Midi& m) {
        switch (m.status & 0xF0) {
            case 0x80:
                if (m.data1 == currentNote) noteOff();
                break;
            case 0x90:
                if (m.data2 > 0)
                    noteOn(m.data1, m.data2);
                else if (m.data1 == currentNote)
                    noteOff();
                break;
            case 0xB0:
                if (m.data1 == 1) ctrl.head((float)((m.data2 - 64) * 0.015625), coeff);
                if (m.data1 == 123) currentNote = -1;
                break;
            default:
                break;
        }
    }

    void sample(float& left, float& right) {
        const DenormalGuard guard;  // as the plug-in's render calls run
        countdown = countdown > 0 ? countdown - 1 : 128;
        ctrl.advance();
        velocity.advance();
        left = right = 0.0f;
        if (currentNote == -1) return;
        ControlValues cv{};
        cv.volume = p.volume;
        cv.panning = p.panning;
        cv.cutoff = p.cutoff;
        cv.resonance = p.resonance;
        cv.fine = p.fine;
        cv.coarse = p.coarse;
        cv.filterParam = p.filterParam;
        for (int j = 0; j < 3; ++j) {
            cv.oscVolume[j] = p.oscParams[j].volume;
            cv.pulseWidth[j] = pulseWidthBase[j];
        }
        for (int k = 0; k < 2; ++k) cv.lfoSpeed[k] = p.lfoSpeed[k];
        if (gliding) {
            glidePosition += glideRate;
            int pitch = glidePosition >> 14;
            if ((glideRate < 0 && pitch <= glideTarget) || (glideRate >= 0 && pitch >= glideTarget)) {
                gliding = false;
                pitch = glideTarget;
            }
            notePitch = pitch;
        }
        for (int j = 0; j < 3; ++j) cv.oscPitch[j] = 100 * p.oscParams[j].coarse + p.oscParams[j].fine + notePitch;
        const OscParams& h = p.oscParams[3];
        osc[3].setPitchIndex(clampPitch(100 * h.coarse + h.fine + notePitch + 100 * p.coarse + p.fine));
        std::vector<float> src(kNumModSources, 0.0f);
        src[kSrcVelocity] = velocity.current;
        src[kSrcCtrl1] = ctrl.current;
        src[kSrcMEnv1] = env[1].tick();
        src[kSrcMEnv2] = env[2].tick();
        src[kSrcLfo1] = lfo[0].tick();
        src[kSrcLfo2] = lfo[1].tick();
        src[kSrcHfo] = osc[3].tick();
        src[kSrcMEnv1xLfo1] = src[kSrcLfo1] * src[kSrcMEnv1];
        src[kSrcLfo2xMEnv2] = src[kSrcLfo2] * src[kSrcMEnv2];
        applyModulation(p.modSlots, src.data(), 22050.0f, cv);
        for (int j = 0; j < 3; ++j)
            if (cv.pulseWidthChanged[j]) osc[j].setPulseWidth(clampWidth(cv.pulseWidth[j]));
        for (int k = 0; k < 2; ++k)
            if (cv.lfoSpeedChanged[k]) lfo[k].setRate(cv.lfoSpeed[k]);
        if (p.arpMode != -1) {
            const ArpPattern& a = arpPatterns[p.arpMode];
            if (arpStep >= a.length) arpStep = 0;
            cv.coarse += a.offsets[arpStep];
            arpCountdown -= 1;
            if (arpCountdown <= 0) {
                arpCountdown = arpStepSamples;
                arpStep += 1;
            }
        }
        const float gain = env[0].tick() * cv.volume;
        if (countdown == 128) filters.configure(p.filterType, cv.cutoff, cv.resonance, cv.filterParam);
        // Hard sync: oscillator 1 restarts on 3's wrap of the sample before,
        // 2 on 1's and 3 on 2's of this sample.
        float o[3];
        for (int j = 0; j < 3; ++j) {
            const Oscillator& source = osc[(j + 2) % 3];
            const bool sourceWrapped = source.wrapped;
            osc[j].setPitchIndex(clampPitch(cv.oscPitch[j] + 100 * cv.coarse + cv.fine));
            o[j] = osc[j].tick();
            if (sync[j] && sourceWrapped) osc[j].phaseInt = osc[j].phaseFrac = 0;
        }
        float sum = 0.0f;
        for (int j = 0; j < 3; ++j) {
            float s = o[j];
            if (p.oscParams[j].ring) s = o[j] * o[(j + 1) % 3];
            s = s * cv.oscVolume[j];
            s = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
            sum += s;
        }
        float x = sum * 0.333333f;
        if (p.filterType >= 1 && p.filterType <= 7) x = filters.processSample(p.filterType, x);
        const float v = gain * x;
        left = limit((1.0f - cv.panning) * v);
        right = limit(cv.panning * v);
    }

private:
    void noteOn(int note, int vel) {
        const bool glide = p.glideMode && p.glideSpeed != 0.0f && currentNote != -1;
        currentNote = note;
        velocity.head((float)vel / 127.0f, coeff);
        const int target = (note + 3) * 100;
        if (glide) {
            glideRate = (int)((float)(target - notePitch) / glideSamples * 16384.0f + 0.5f);
            glidePosition = notePitch * 16384;
            glideTarget = target;
        } else {
            notePitch = target;
        }
        for (int k = 0; k < 4; ++k) {
            pulseWidthBase[k] = p.oscParams[k].pulseWidth;
            osc[k].setPulseWidth(clampWidth(p.oscParams[k].pulseWidth));
            osc[k].setWaveform(p.oscParams[k].wave);
        }
        for (int j = 0; j < 3; ++j) sync[j] = p.oscParams[j].sync;
        gliding = glide;
        for (Envelope& e : env) e.gateOn();
        for (int k = 0; k < 2; ++k) {
            lfo[k].configure(p.lfoSpeed[k], p.lfoPulseWidth[k], p.lfoWave[k], p.lfoTrigger[k]);
            if (lfo[k].retrigger) lfo[k].restart();
        }
    }
    void noteOff() {
        for (Envelope& e : env) e.gateOff();
    }

    SynthParams p;
    float glideSamples;
    int arpStepSamples;
    float coeff;
    int countdown;
    DspContext ctx;
    FilterBank filters{&ctx};
    std::shared_ptr<const RateTables> tables = acquireRateTables(44100.0f);
    std::vector<Oscillator> osc;
    std::vector<Envelope> env;
    std::vector<Lfo> lfo;
    RefRamp velocity, ctrl;
    int currentNote = -1, notePitch = 7200;
    bool gliding = false;
    int glideRate = 0, glidePosition = 0, glideTarget = 0;
    int arpStep = 0, arpCountdown = 0;
    int pulseWidthBase[4] = {32768, 32768, 32768, 32768};
    bool sync[3] = {false, false, false};  // taken at note-on
};

struct Setting {
    int index;
    float value;
};

struct Scene {
    const char* name;
    std::vector<Setting> settings;
    std::vector<std::pair<int, Midi>> events;  // at global sample positions
    int length;
    // Modulation slots, the oscillators' ring and sync switches and the filter type only.
    std::vector<std::pair<int, std::vector<Setting>>> changes = {};
};

// Blocks the host might use, repeated until the scene ends.
const std::map<std::string, std::vector<int>> kBlockPatterns = {
    {"Blocks64", {64}},
    {"Blocks1000", {1000}},
    {"Uneven", {1, 37, 512, 3, 129, 700, 2}},
};

// Plays a scene through the plug-in in the host's blocks and through the
// reference sample by sample; every sample must be the same. The energy of
// the left output tells whether the scene made sound.
void playAgainstTheReference(const Scene& scene, const std::vector<int>& pattern, double& energy) {
    Voice v;
    for (const Setting& s : scene.settings) v.set(s.index, s.value);
    v.render(150);  // silence, while a cutoff setting ramps to its value
    ReferenceVoice ref(v.engine());

    std::vector<float> left, right, refLeft, refRight;
    size_t nextEvent = 0, nextChange = 0;
    int start = 0;
    for (size_t b = 0; start < scene.length; ++b) {
        int n = std::min(pattern[b % pattern.size()], scene.length - start);
        // A settings change lands between two blocks, for both voices at the same sample.
        if (nextChange < scene.changes.size() && scene.changes[nextChange].first == start) {
            for (const Setting& s : scene.changes[nextChange].second) v.set(s.index, s.value);
            ref.takeChanges(v.engine().params);
            ++nextChange;
        }
        if (nextChange < scene.changes.size()) n = std::min(n, scene.changes[nextChange].first - start);
        std::vector<Midi> events;
        for (size_t e = nextEvent; e < scene.events.size() && scene.events[e].first < start + n; ++e) {
            Midi m = scene.events[e].second;
            m.delta = scene.events[e].first - start;
            events.push_back(m);
        }
        v.send(events);
        std::vector<float> r;
        const std::vector<float> l = v.render(n, &r);
        left.insert(left.end(), l.begin(), l.end());
        right.insert(right.end(), r.begin(), r.end());
        start += n;
        for (int i = start - n; i < start; ++i) {
            while (nextEvent < scene.events.size() && scene.events[nextEvent].first == i)
                ref.handle(scene.events[nextEvent++].second);
            float a, c;
            ref.sample(a, c);
            refLeft.push_back(a);
            refRight.push_back(c);
        }
    }
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(left[i], refLeft[i]) << "left, sample " << i;
        ASSERT_EQ(right[i], refRight[i]) << "right, sample " << i;
    }
    energy = 0.0;
    for (float x : left) energy += (double)x * x;
}

class AgainstTheReference : public ::testing::TestWithParam<std::tuple<Scene, std::string>> {};

TEST_P(AgainstTheReference, EverySampleMatches) {
    double energy = 0.0;
    playAgainstTheReference(std::get<0>(GetParam()), kBlockPatterns.at(std::get<1>(GetParam())), energy);
    if (HasFatalFailure()) return;
    EXPECT_GT(energy, 1.0) << "the scene must make sound";
}

Midi on(int note, int velocity) { return {0x90, note, velocity, 0}; }
Midi off(int note) { return {0x80, note, 0, 0}; }
Midi cc(int controller, int value) { return {0xB0, controller, value, 0}; }

// Slot n: source, destination, amount, multiplier as host values.
std::vector<Setting> slot(int n, int source, int destination, int amount, int multiplier) {
    const int base = 61 + 4 * (n - 1);
    return {{base, stepped(source, 9)},
            {base + 1, stepped(destination, 16)},
            {base + 2, (float)(amount + 100) / 200.0f},
            {base + 3, (float)multiplier / 100.0f}};
}

std::vector<Setting> join(std::initializer_list<std::vector<Setting>> parts) {
    std::vector<Setting> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Scene kPlain{"Plain", {}, {{10, on(60, 100)}, {9000, off(60)}, {14000, on(64, 30)}}, 20000};

// Every wave, ring, six sources on eight destinations, glide and a retrigger.
const Scene kModulated{
    "Modulated",
    join({
        // oscillator 1: pulse of width 20000 at volume 1.5
        {{15, stepped(1, 4)}, {16, 20000.0f / 65536.0f}, {17, 0.3f}},
        // oscillator 2: triangle at 0.8
        {{22, stepped(2, 4)}, {24, 0.16f}},
        // oscillator 3: sine at 1.2, ring with oscillator 1
        {{29, stepped(3, 4)}, {31, 0.24f}, {32, 1.0f}},
        // LFO 1: sine at 6 Hz; LFO 2: triangle at 3 Hz, retriggered
        {{49, 0.12f}, {50, stepped(3, 4)}, {53, 0.06f}, {54, stepped(2, 4)}, {56, 1.0f}},
        // MEnv 1: A 0.05, D 0.1, S 0.3; MEnv 2: A 0.02, S 0.5, R 0.2
        {{39, 0.005f}, {41, 0.01f}, {42, 0.3f}, {44, 0.002f}, {47, 0.5f}, {48, 0.02f}},
        // HFO: saw, 5 semitones up; glide 0.05 s
        {{57, 0.55f}, {59, stepped(0, 4)}, {9, 1.0f}, {10, 0.01f}},
        slot(1, kSrcLfo1, kDstPitch, 3, 10),
        slot(2, kSrcLfo2, kDstPw1, 50, 20),
        slot(3, kSrcVelocity, kDstVolume, -40, 10),
        slot(4, kSrcMEnv1, kDstVol2, 100, 5),
        slot(5, kSrcMEnv1xLfo1, kDstPitch2, 20, 10),
        slot(6, kSrcHfo, kDstPan, 20, 10),
        slot(7, kSrcLfo2xMEnv2, kDstPitch3, -15, 10),
        slot(8, kSrcCtrl1, kDstLfo1Speed, 5, 1),
    }),
    {{0, on(60, 127)}, {3000, cc(1, 127)}, {6000, on(67, 80)}, {9500, off(67)}, {12000, on(55, 100)}, {15000, off(55)}},
    18000};

// The arpeggiator and noise, through a release and an All Notes Off.
const Scene kArpeggiated{"Arpeggiated",
                         join({
                             // Quint2 at 5 ms a step; Env1 release 0.2 s
                             {{11, stepped(8, 8)}, {12, 0.01f}, {38, 0.02f}},
                             // oscillator 2: noise; oscillator 3: narrow pulse
                             {{22, stepped(4, 4)}, {24, 0.1f}, {29, stepped(1, 4)}, {30, 0.1f}},
                             // LFO 2: noise at 25 Hz
                             {{53, 0.5f}, {54, stepped(4, 4)}},
                             slot(1, kSrcLfo2, kDstPitch1, 10, 10),
                             slot(2, kSrcLfo2, kDstLfo2Speed, 50, 1),
                             slot(3, kSrcVelocity, kDstPw3, 100, 30),
                         }),
                         {{0, on(48, 90)}, {5000, off(48)}, {9000, cc(123, 0)}, {11000, on(50, 120)}, {16000, off(50)}},
                         20000};

// Slots switched on and off during notes: sources that nobody read until then
// (a noise LFO, the HFO through a glide, an LFO whose speed a slot then drives)
// must stand exactly where the plain loop has them.
const Scene kSlotsSwitched{"SlotsSwitched",
                           {
                               // LFO 1: noise at 20 Hz; LFO 2: saw at 5 Hz
                               {50, stepped(4, 4)},
                               {49, 0.4f},
                               {54, stepped(0, 4)},
                               {53, 0.1f},
                               // HFO: sine, 10 semitones up; glide 0.1 s
                               {59, stepped(3, 4)},
                               {57, 0.6f},
                               {9, 1.0f},
                           },
                           {{0, on(60, 100)}, {2000, on(72, 100)}, {11000, on(65, 70)}, {16000, off(65)}},
                           20000,
                           {{5000, slot(1, kSrcLfo1, kDstPitch1, 10, 10)},
                            {9000, slot(2, kSrcHfo, kDstPitch2, 5, 10)},
                            {12000, slot(3, kSrcLfo2, kDstLfo2Speed, 20, 1)},
                            {14000, slot(4, kSrcLfo2, kDstPitch3, 30, 10)},
                            {15000, {{61, 0.0f}, {69, 0.0f}}}}};

// Filter models under modulated cutoff, resonance and filter parameter.
const Scene kMoogSwept{"MoogSwept",
                       join({
                           // Moog at 6615 Hz, Q 0.6
                           {{5, stepped(2, 7)}, {7, 0.3f}, {8, 0.6f}},
                           // MEnv 1 decays to 0.2 in 0.2 s; LFO 1 at 5 Hz
                           {{40, 0.0f}, {41, 0.02f}, {42, 0.2f}, {49, 0.1f}},
                           slot(1, kSrcMEnv1, kDstCutoff, 100, 80),
                           slot(2, kSrcLfo1, kDstQ, 30, 10),
                           slot(3, kSrcLfo1, kDstCutoff, -50, 20),
                       }),
                       {{0, on(45, 110)}, {7000, off(45)}, {9000, on(52, 90)}},
                       15000};

const Scene kDirtyBand{"DirtyBand",
                       join({
                           // Dirty band-pass at 4410 Hz, Q 0.3
                           {{5, stepped(1, 7)}, {6, stepped(1, 3)}, {7, 0.2f}, {8, 0.3f}},
                           slot(1, kSrcHfo, kDstCutoff, 20, 50),
                       }),
                       {{0, on(57, 100)}, {9000, off(57)}},
                       12000};

const Scene kX0xParam{"X0xParam",
                      join({
                          // x0x at 5512 Hz, Q 0.7, filter parameter -0.4; LFO 1 at 3 Hz
                          {{5, stepped(5, 7)}, {7, 0.25f}, {8, 0.7f}, {93, 0.3f}, {49, 0.06f}},
                          slot(1, kSrcLfo1, kDstFilterParam, 100, 8),
                          slot(2, kSrcVelocity, kDstCutoff, 50, 40),
                      }),
                      {{0, on(40, 127)}, {6000, on(47, 60)}},
                      12000};

// Host values of the settings the scenes below use.
using namespace ostrel::params;
float semitones(int s) { return (float)(s + 50) / 100.0f; }
float cents(int c) { return (float)(c + 100) / 200.0f; }
float level(float v) { return v / 5.0f; }
float wave(int w) { return stepped(w, 4); }
float filterType(int t) { return stepped(t, 7); }
float filterMode(int m) { return stepped(m, 3); }
constexpr float kOn = 1.0f;
constexpr float kOff = 0.0f;

// Hard sync: each of the three flags with and without ring, on the
// unfiltered path (stretch by stretch, or sample by sample once oscillator 1
// follows 3) and the filtered one (sample by sample beside the filter), under
// swept pitches and pulse widths.
const Scene kTwoFollowsOne{
    "Sync1",
    join({
        // oscillator 1: saw at 0.5; oscillator 2: saw a fifth and 13 cents up, following 1
        {{kOsc1Volume, level(0.5f)}, {kOsc2Coarse, semitones(7)}, {kOsc2Fine, cents(13)}, {kSync1, kOn}},
        {{kOsc3Volume, 0.0f}},
        // MEnv 1 decays from 1 to 0 in 0.3 s and sweeps oscillator 2 down twelve semitones
        {{kModEnv1Decay, 0.03f}, {kModEnv1Sustain, 0.0f}},
        slot(1, kSrcMEnv1, kDstPitch2, 100, 12),
    }),
    {{0, on(48, 100)}, {8000, off(48)}, {10000, on(55, 90)}},
    14000};

const Scene kTwoFollowsOneRing{
    "Sync1Ring",
    join({
        // Ch12db band-pass at 6615 Hz, Q 0.4
        {{kFilterType, filterType(4)}, {kFilterMode, filterMode(1)}, {kCutoff, 0.3f}, {kResonance, 0.4f}},
        // oscillator 1: pulse of width 20000, ring with 2; oscillator 2: triangle an octave up, following 1
        {{kOsc1Wave, wave(1)}, {kOsc1PulseWidth, 20000.0f / 65536.0f}, {kOsc1Ring, kOn}},
        {{kOsc2Wave, wave(2)}, {kOsc2Coarse, semitones(12)}, {kOsc2Fine, cents(-7)}, {kSync1, kOn}},
        // oscillator 3: sine at 0.6; LFO 1 at 5 Hz swings oscillator 2 by five semitones
        {{kOsc3Wave, wave(3)}, {kOsc3Volume, level(0.6f)}, {kLfo1Speed, 0.1f}},
        slot(1, kSrcLfo1, kDstPitch2, 50, 10),
    }),
    {{0, on(43, 120)}, {7000, off(43)}, {9000, on(47, 70)}},
    13000};

const Scene kThreeFollowsTwo{"Sync2",
                             join({
                                 // Dirty low-pass at 8820 Hz, Q 0.5
                                 {{kFilterType, filterType(1)}, {kCutoff, 0.4f}, {kResonance, 0.5f}},
                                 // oscillator 1: noise at 0.2; oscillator 3: pulse five semitones up, following 2
                                 {{kOsc1Wave, wave(4)}, {kOsc1Volume, level(0.2f)}},
                                 {{kOsc3Wave, wave(1)}, {kOsc3Coarse, semitones(5)}, {kSync2, kOn}},
                                 // LFO 2: triangle at 2 Hz on oscillator 3's width; the HFO, a fifth down, on its pitch
                                 {{kLfo2Speed, 0.04f}, {kLfo2Wave, wave(2)}, {kHfoCoarse, semitones(-7)}},
                                 slot(1, kSrcLfo2, kDstPw3, 100, 80),
                                 slot(2, kSrcHfo, kDstPitch3, 10, 5),
                             }),
                             {{0, on(52, 110)}, {6000, on(57, 90)}, {11000, off(57)}},
                             14000};

const Scene kThreeFollowsTwoRing{
    "Sync2Ring",
    join({
        // oscillator 1 silent; oscillator 2: sine, ring with 3; oscillator 3: saw 19 semitones up, following 2
        {{kOsc1Volume, 0.0f}, {kOsc2Wave, wave(3)}, {kOsc2Ring, kOn}},
        {{kOsc3Coarse, semitones(19)}, {kSync2, kOn}},
        // glide 0.05 s; controller 1 moves oscillator 3 by up to ten semitones
        {{kGlideMode, kOn}, {kGlideSpeed, 0.01f}},
        slot(1, kSrcCtrl1, kDstPitch3, 100, 10),
    }),
    {{0, on(50, 100)}, {2000, cc(1, 127)}, {4000, on(62, 100)}, {9000, off(62)}},
    12000};

const Scene kOneFollowsThree{
    "Sync3",
    join({
        // oscillator 1: pulse nine semitones up, following 3; oscillator 2: triangle at 0.3
        {{kOsc1Wave, wave(1)}, {kOsc1Coarse, semitones(9)}, {kSync3, kOn}},
        {{kOsc2Wave, wave(2)}, {kOsc2Volume, level(0.3f)}},
        // MEnv 2 rises in 0.1 s and widens oscillator 1's pulse; Minor arpeggio at 30 ms a step
        {{kModEnv2Attack, 0.01f}, {kModEnv2Sustain, 1.0f}, {kArpMode, stepped(1, 8)}, {kArpSpeed, 0.06f}},
        slot(1, kSrcMEnv2, kDstPw1, -100, 40),
    }),
    {{0, on(45, 100)}, {9000, off(45)}, {11000, on(40, 80)}},
    15000};

const Scene kOneFollowsThreeRing{
    "Sync3Ring",
    join({
        // Moog2 high-pass at 4410 Hz, Q 0.3
        {{kFilterType, filterType(3)}, {kFilterMode, filterMode(2)}, {kCutoff, 0.2f}, {kResonance, 0.3f}},
        // oscillator 1: saw a fifth up, following 3; oscillator 3: pulse five down, ring with 1
        {{kOsc1Coarse, semitones(7)}, {kSync3, kOn}, {kOsc2Volume, 0.0f}},
        {{kOsc3Wave, wave(1)}, {kOsc3Coarse, semitones(-5)}, {kOsc3Ring, kOn}},
        // LFO 1: saw at 3 Hz on oscillator 1's pitch
        {{kLfo1Speed, 0.06f}, {kLfo1Wave, wave(0)}},
        slot(1, kSrcLfo1, kDstPitch1, 40, 10),
    }),
    {{0, on(55, 127)}, {8000, off(55)}, {10000, on(48, 100)}},
    14000};

// All three followed at once, so that oscillator 1 waits on 3's wrap of the
// sample before while 2 and 3 follow in the same sample; the switches change
// during notes, the rings at once and the sync flags from the next note on.
const Scene kSyncAll{
    "SyncAllSwitched",
    join({
        // 8580 low-pass at 6615 Hz, Q 0.6
        {{kFilterType, filterType(6)}, {kCutoff, 0.3f}, {kResonance, 0.6f}},
        {{kSync1, kOn}, {kSync2, kOn}, {kSync3, kOn}, {kOsc1Ring, kOn}, {kOsc2Ring, kOn}, {kOsc3Ring, kOn}},
        // oscillator 2: noise three semitones up; oscillator 3: pulse a fifth up
        {{kOsc2Wave, wave(4)}, {kOsc2Coarse, semitones(3)}, {kOsc3Wave, wave(1)}, {kOsc3Coarse, semitones(7)}},
        slot(1, kSrcLfo1, kDstPitch3, 30, 10),
    }),
    {{0, on(57, 100)}, {8000, on(50, 100)}, {13000, off(50)}},
    16000,
    {{5000, {{kSync1, kOff}, {kOsc1Ring, kOff}}}, {11000, {{kSync3, kOff}, {kOsc2Ring, kOff}}}}};

// The remaining models under modulated cutoff and resonance, in one of their
// modes each, and a type switched from model to model during a note.
const Scene kMoog2Band{
    "Moog2Band",
    join({
        // Moog2 band-pass at 5512 Hz, Q 0.8
        {{kFilterType, filterType(3)}, {kFilterMode, filterMode(1)}, {kCutoff, 0.25f}, {kResonance, 0.8f}},
        // oscillator 2: pulse an octave down at 0.8
        {{kOsc2Wave, wave(1)}, {kOsc2Coarse, semitones(-12)}, {kOsc2Volume, level(0.8f)}},
        // MEnv 1: A 0.01, D 0.2, S 0.3; LFO 1 at 4 Hz
        {{kModEnv1Attack, 0.001f}, {kModEnv1Decay, 0.02f}, {kModEnv1Sustain, 0.3f}, {kLfo1Speed, 0.08f}},
        slot(1, kSrcMEnv1, kDstCutoff, 100, 60),
        slot(2, kSrcLfo1, kDstQ, 20, 10),
    }),
    {{0, on(45, 110)}, {6000, off(45)}, {8000, on(52, 90)}},
    13000};

const Scene kCh12dbHigh{
    "Ch12dbHigh",
    join({
        // Ch12db high-pass at 1102 Hz, Q 0.6; LFO 2: triangle at 2 Hz
        {{kFilterType, filterType(4)}, {kFilterMode, filterMode(2)}, {kCutoff, 0.05f}, {kResonance, 0.6f}},
        {{kLfo2Speed, 0.04f}, {kLfo2Wave, wave(2)}},
        // the LFO swings the cutoff by 3000 Hz, past 0; velocity raises Q
        slot(1, kSrcLfo2, kDstCutoff, 100, 30),
        slot(2, kSrcVelocity, kDstQ, 40, 10),
    }),
    {{0, on(48, 127)}, {7000, on(60, 40)}, {12000, off(60)}},
    14000};

const Scene k8580Notch{
    "F8580Notch",
    join({
        // 8580 notch at 8820 Hz, Q 0.9
        {{kFilterType, filterType(6)}, {kFilterMode, filterMode(3)}, {kCutoff, 0.4f}, {kResonance, 0.9f}},
        // the HFO, a saw two octaves down, swings the cutoff by 5000 Hz, past 12 kHz
        {{kHfoCoarse, semitones(-24)}, {kHfoWave, wave(0)}},
        slot(1, kSrcHfo, kDstCutoff, 100, 50),
        {{kOsc2Wave, wave(2)}, {kOsc2Coarse, semitones(7)}},
    }),
    {{0, on(60, 100)}, {6000, off(60)}, {7000, on(67, 100)}},
    12000};

const Scene kBw24dbResonant{"Bw24dbResonant",
                            join({
                                // Bw24db at 441 Hz, Q 0.9 (Q 37)
                                {{kFilterType, filterType(7)}, {kCutoff, 0.02f}, {kResonance, 0.9f}},
                                // MEnv 1 opens the cutoff by 10000 Hz and decays in 0.2 s; LFO 1 at 6 Hz
                                // pulls it 500 Hz down, below the model's lowest cutoff
                                {{kModEnv1Decay, 0.02f}, {kModEnv1Sustain, 0.0f}, {kLfo1Speed, 0.12f}},
                                slot(1, kSrcMEnv1, kDstCutoff, 100, 100),
                                slot(2, kSrcLfo1, kDstCutoff, -100, 5),
                                slot(3, kSrcCtrl1, kDstQ, -50, 10),
                            }),
                            {{0, on(36, 100)}, {4000, cc(1, 0)}, {7000, off(36)}, {8000, on(43, 100)}},
                            13000};

const Scene kFilterSwitched{
    "FilterSwitched",
    join({
        // Moog2 band-pass at 3307 Hz, Q 0.5, then Ch12db, Bw24db and 8580 in turn
        {{kFilterType, filterType(3)}, {kFilterMode, filterMode(1)}, {kCutoff, 0.15f}, {kResonance, 0.5f}},
        {{kOsc1Wave, wave(1)}, {kOsc2Coarse, semitones(-5)}},
        slot(1, kSrcLfo1, kDstCutoff, 50, 20),
    }),
    {{0, on(50, 100)}, {15000, off(50)}},
    17000,
    {{4000, {{kFilterType, filterType(4)}}},
     {7500, {{kFilterType, filterType(7)}}},
     {11000, {{kFilterType, filterType(6)}}},
     {13000, {{kFilterType, filterType(3)}}}}};

INSTANTIATE_TEST_SUITE_P(
    Scenes, AgainstTheReference,
    ::testing::Combine(::testing::Values(kPlain, kModulated, kArpeggiated, kSlotsSwitched, kMoogSwept, kDirtyBand,
                                         kX0xParam, kTwoFollowsOne, kTwoFollowsOneRing, kThreeFollowsTwo,
                                         kThreeFollowsTwoRing, kOneFollowsThree, kOneFollowsThreeRing, kSyncAll,
                                         kMoog2Band, kCh12dbHigh, k8580Notch, kBw24dbResonant, kFilterSwitched),
                       ::testing::Values("Blocks64", "Blocks1000", "Uneven")),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + std::get<1>(info.param); });

// Seeded random scenes: every program setting drawn, notes, controller 1 and
// All Notes Off at random times, and slots, ring and sync switches and the
// filter type changed during the scene. The fixed scenes above hold the
// paths one by one; these meet them in combinations nobody chose.
constexpr int kRandomScenes = 50;
constexpr int kRandomSceneLength = 6000;

Scene randomScene(uint32_t seed) {
    SeededDraw d(seed);
    Scene scene{"Random", {}, {}, kRandomSceneLength};
    for (int index = kVolume; index < kNumParams; ++index) {
        if (index == kFilterMode) continue;  // drawn with the type, which decides what it accepts
        float value = d.unit();
        if (index >= kEnv1Attack && index <= kModEnv2Release) value *= 0.05f;  // up to 0.5 s, so they move
        if (index == kGlideSpeed) value = 0.001f + 0.01f * value;              // 5 to 55 ms
        if (index == kArpSpeed) value *= 0.2f;                                 // up to 100 ms a step
        if (index == kLfo1Speed || index == kLfo2Speed) value *= 0.5f;         // up to 25 Hz
        scene.settings.push_back({index, value});
        if (index == kFilterType) scene.settings.push_back({kFilterMode, d.unit()});
    }
    for (int at = 1 + d.below(700); at < kRandomSceneLength; at += 1 + d.below(700)) {
        const int kind = d.below(10);
        const int note = 30 + d.below(60);
        scene.events.push_back({at, kind < 5   ? on(note, 1 + d.below(127))
                                    : kind < 8 ? off(note)
                                    : kind < 9 ? cc(1, d.below(128))
                                               : cc(123, 0)});
    }
    const int kSwitches[] = {kOsc1Ring, kSync1, kOsc2Ring, kSync2, kOsc3Ring, kSync3};
    for (int at = 200 + d.below(1500); at < kRandomSceneLength; at += 200 + d.below(1500)) {
        std::vector<Setting> change;
        const int kind = d.below(4);
        const int n = 1 + d.below(ostrel::kNumModSlots);
        if (kind == 0)
            change = slot(n, d.below(kNumModSources), d.below(kNumModDestinations), d.below(201) - 100, d.below(101));
        else if (kind == 1)  // an LFO's speed, which its own output may drive
            change = slot(n, d.below(kNumModSources), kDstLfo1Speed + d.below(2), d.below(201) - 100, d.below(101));
        else if (kind == 2)
            change = {{d.pick(kSwitches), d.unit()}};
        else
            change = {{kFilterType, d.unit()}};
        scene.changes.push_back({at, change});
    }
    return scene;
}

TEST(RandomScenes, EverySampleMatches) {
    int sounding = 0;
    for (uint32_t seed = 1; seed <= kRandomScenes; ++seed) {
        const Scene scene = randomScene(seed);
        for (const auto& [name, pattern] : kBlockPatterns) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + name);
            double energy = 0.0;
            playAgainstTheReference(scene, pattern, energy);
            if (HasFatalFailure()) return;
            sounding += energy > 1.0;
        }
    }
    // Most draws must make sound, or the comparison says little.
    EXPECT_GT(sounding, kRandomScenes * (int)kBlockPatterns.size() / 2);
}

}  // namespace
}  // namespace ostrel::enginetest
