// Render and lifecycle costs of the plug-in object. Each render benchmark
// reports nanoseconds per sample and the multiple of real time at 44.1 kHz.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/SynthEngine.h"
#include "engine/Tables.h"
#include "engine/WaveSeries.h"
#include "vst2/COstrelSynth.h"

namespace {

// Frames per render call, about 11.6 ms at 44.1 kHz. The output buffers below hold exactly this
// many samples, so no call may ask for more.
constexpr int kBlock = 512;
constexpr double kRate = 44100.0;

// Every opcode but the version query gets 0, a query for the sample rate included, so the rate has
// to come from setSampleRate.
VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Delivers one three-byte message as a list of one event. Both records live on this stack frame
// and are valid only during the processEvents call. The zeroed deltaFrames places the message at
// the first frame of the next block.
void sendMidi(COstrelSynth& s, uint8_t status, uint8_t d1, uint8_t d2) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.midiData[0] = (char)status;
    e.midiData[1] = (char)d1;
    e.midiData[2] = (char)d2;
    VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&e);
    s.processEvents(&list);
}

std::unique_ptr<COstrelSynth> makeSynth() {
    auto s = std::make_unique<COstrelSynth>(host);
    // The rate is set before resume, so the synth is switched on already at kRate, the rate
    // reportPerSample assumes.
    s->setSampleRate((float)kRate);
    s->resume();
    return s;
}

void reportPerSample(benchmark::State& state, int64_t samples) {
    state.SetItemsProcessed(samples);
    // kIsRate divides the value by the elapsed seconds and kInvert turns the result over, which
    // leaves nanoseconds per sample. For example, 512000 samples in 0.01 s give 0.000512 / 0.01 =
    // 0.0512, inverted 19.5 ns.
    state.counters["ns_per_sample"] =
        benchmark::Counter((double)samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of sound per second of running time: 441000 samples are 10 s of sound, and rendering
    // them in 0.1 s reads as 100.
    state.counters["x_realtime"] = benchmark::Counter((double)samples / kRate, benchmark::Counter::kIsRate);
}

// The one Note On is never followed by a Note Off, so the key stays held through all iterations.
// Callers set their parameters first; buffers and the note are prepared outside the timed loop.
void renderHeld(benchmark::State& state, COstrelSynth& s) {
    std::vector<float> left(kBlock), right(kBlock);
    float* outs[2] = {left.data(), right.data()};
    sendMidi(s, 0x90, 60, 100);
    int64_t samples = 0;
    for (auto _ : state) {
        s.processReplacing(nullptr, outs, kBlock);
        benchmark::DoNotOptimize(left.data());
        samples += kBlock;
    }
    reportPerSample(state, samples);
}

void BM_RenderDefaultSound(benchmark::State& state) {
    auto s = makeSynth();
    renderHeld(state, *s);
}
BENCHMARK(BM_RenderDefaultSound);

void BM_RenderFilterType(benchmark::State& state) {
    auto s = makeSynth();
    // The host value is the type's index over 8, not over 7: arguments 0 to 7 become 0 to 0.875,
    // and 6 becomes 0.75, the "8580".
    s->setParameter(5, (float)state.range(0) / 8.0f);
    s->setParameter(8, 0.5f);
    s->setParameter(7, 0.4f);
    renderHeld(state, *s);
}
BENCHMARK(BM_RenderFilterType)->DenseRange(0, 7);

void BM_RenderAutomatedEveryBlock(benchmark::State& state) {
    auto s = makeSynth();
    std::vector<float> left(kBlock), right(kBlock);
    float* outs[2] = {left.data(), right.data()};
    sendMidi(*s, 0x90, 60, 100);
    int64_t samples = 0;
    // Climbs by 0.001 per block and returns to 0 rather than pass 1, a cycle of about 1000 blocks
    // or 11.6 s of sound.
    float phase = 0.0f;
    for (auto _ : state) {
        // Every parameter moves a little once per block, as a host's automation lane would.
        phase = phase + 0.001f > 1.0f ? 0.0f : phase + 0.001f;
        // Filter type (5) and arpeggiator mode (11) are held at 0, so the sweep never steps
        // through filter models or arpeggio modes. The 93 calls are timed with the block, so their
        // cost is spread over its 512 samples.
        for (int index = 1; index < 94; ++index) s->setParameter(index, index == 5 || index == 11 ? 0.0f : phase);
        s->processReplacing(nullptr, outs, kBlock);
        benchmark::DoNotOptimize(left.data());
        samples += kBlock;
    }
    reportPerSample(state, samples);
}
BENCHMARK(BM_RenderAutomatedEveryBlock);

// All eight slots busy, two of them on LFO speeds (a rate conversion every sample).
void setHeavyMatrix(COstrelSynth& s) {
    const int sources[8] = {5, 6, 3, 4, 7, 8, 9, 1};
    // Destinations 14 and 15, in slots 4 and 5, are the two LFO speeds.
    const int destinations[8] = {4, 2, 11, 12, 14, 15, 1, 13};
    for (int slot = 0; slot < 8; ++slot) {
        // Each slot takes four consecutive parameters: source, destination, amount and multiplier.
        // Slot 0 uses 61 to 64 and slot 7 uses 89 to 92. Choices are passed as index over 10 or
        // 17, so slot 0 gets 5/10 = 0.5 and 4/17 = 0.235.
        s.setParameter(61 + 4 * slot, (float)sources[slot] / 10.0f);
        s.setParameter(62 + 4 * slot, (float)destinations[slot] / 17.0f);
        s.setParameter(63 + 4 * slot, 0.6f);
        s.setParameter(64 + 4 * slot, 0.05f);
    }
}

void BM_RenderAllSlotsActive(benchmark::State& state) {
    auto s = makeSynth();
    setHeavyMatrix(*s);
    renderHeld(state, *s);
}
BENCHMARK(BM_RenderAllSlotsActive);

// Three oscillators with ring modulation, the "8580" filter, every slot busy,
// glide and the arpeggiator running.
void BM_RenderHeaviestSound(benchmark::State& state) {
    auto s = makeSynth();
    setHeavyMatrix(*s);
    s->setParameter(5, 6.0f / 8.0f);
    s->setParameter(8, 0.6f);
    s->setParameter(18, 1.0f);
    s->setParameter(25, 1.0f);
    s->setParameter(32, 1.0f);
    s->setParameter(15, 0.2f);
    s->setParameter(22, 0.4f);
    s->setParameter(9, 1.0f);
    s->setParameter(10, 0.1f);
    s->setParameter(11, 3.0f / 9.0f);
    s->setParameter(12, 0.1f);
    std::vector<float> left(kBlock), right(kBlock);
    float* outs[2] = {left.data(), right.data()};
    int64_t samples = 0;
    int n = 0;
    for (auto _ : state) {
        // A new key every 40 blocks, about 0.46 s. As n is already incremented when the note is
        // computed, n = 0 gives 48 and n = 40 gives 49, up to 59 and round again. No Note Off is
        // sent, so the arpeggiator always has held keys.
        if (n++ % 40 == 0) sendMidi(*s, 0x90, (uint8_t)(48 + (n / 40) % 12), 100);
        s->processReplacing(nullptr, outs, kBlock);
        benchmark::DoNotOptimize(left.data());
        samples += kBlock;
    }
    reportPerSample(state, samples);
}
BENCHMARK(BM_RenderHeaviestSound);

// A resonant filter left ringing after the release decays towards subnormal
// numbers: 30 s of it, with the render call's flush-to-zero and without.
void releasedIntoSilence(benchmark::State& state, bool flush) {
    for (auto _ : state) {
        // Each pass needs a fresh synth, since the last one has already rung out. Building it and
        // sounding the note for one block stay off the clock.
        state.PauseTiming();
        auto s = makeSynth();
        s->setParameter(5, 2.0f / 8.0f);
        s->setParameter(8, 0.9f);
        s->setParameter(38, 0.001f);
        sendMidi(*s, 0x90, 60, 100);
        std::vector<float> left(kBlock), right(kBlock);
        float* outs[2] = {left.data(), right.data()};
        s->processReplacing(nullptr, outs, kBlock);
        sendMidi(*s, 0x80, 60, 0);
        state.ResumeTiming();
        // Whole blocks only: 1323000 / 512 gives 2583, and the last 504 samples are dropped.
        const int blocks = (int)(30.0 * kRate) / kBlock;
        for (int b = 0; b < blocks; ++b) {
            if (flush)
                s->processReplacing(nullptr, outs, kBlock);
            else
                s->engine().renderBlock(left.data(), right.data(), kBlock, true);
        }
        benchmark::DoNotOptimize(left.data());
    }
}
void BM_ReleaseIntoSilenceFlushed(benchmark::State& state) { releasedIntoSilence(state, true); }
void BM_ReleaseIntoSilenceUnflushed(benchmark::State& state) { releasedIntoSilence(state, false); }
BENCHMARK(BM_ReleaseIntoSilenceFlushed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReleaseIntoSilenceUnflushed)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreateInstanceAlone(benchmark::State& state) {
    for (auto _ : state) {
        // The instance is destroyed at the end of each pass, so the figure covers construction and
        // destruction.
        auto s = std::make_unique<COstrelSynth>(host);
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_CreateInstanceAlone)->Unit(benchmark::kMicrosecond);

void BM_CreateSecondInstance(benchmark::State& state) {
    // Stays alive throughout the loop, so anything instances share while one exists is already
    // there for the timed one.
    auto first = std::make_unique<COstrelSynth>(host);
    for (auto _ : state) {
        auto s = std::make_unique<COstrelSynth>(host);
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_CreateSecondInstance)->Unit(benchmark::kMicrosecond);

// A change of rate that builds the wavetables: three rates in turn, so that
// none is still kept from the change before last. Rates the library does
// not carry sum their longer series; carried ones only divide.
void changeSampleRates(benchmark::State& state, const float (&rates)[3]) {
    auto s = makeSynth();
    int next = 0;
    for (auto _ : state) {
        // makeSynth starts at 44.1 kHz, which is in neither caller's list, so the first pass is a
        // real change too.
        s->setSampleRate(rates[next]);
        next = (next + 1) % 3;
    }
}
void BM_ChangeToNewSampleRate(benchmark::State& state) { changeSampleRates(state, {50000.0f, 37800.0f, 60000.0f}); }
// Six passes are two full turns through the three rates, so each counts equally in the mean.
BENCHMARK(BM_ChangeToNewSampleRate)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_ChangeToCarriedSampleRate(benchmark::State& state) {
    changeSampleRates(state, {48000.0f, 96000.0f, 192000.0f});
}
BENCHMARK(BM_ChangeToCarriedSampleRate)->Unit(benchmark::kMillisecond)->Iterations(30);

// Every series of one rate the library does not carry (144 kHz: 127
// tables, 186 381 harmonics over 4096 samples, twice), summed by each
// kernel the processor runs; every kernel gives the same bits.
void sumSeriesAt144k(benchmark::State& state, ostrel::SeriesKernel kernel) {
    using namespace ostrel;
    // Must come before the kernel runs: an instruction the processor lacks would end the whole
    // process.
    if (!seriesKernelAvailable(kernel)) {
        state.SkipWithError("this processor lacks the kernel's instructions");
        return;
    }
    std::vector<float> pitchFreq(kPitchCount);
    buildPitchFrequencies(pitchFreq.data());
    int counts[kMaxWaveTables];
    // 72000 is half of 144 kHz, the highest frequency a harmonic may have at that rate.
    const int n = listHarmonicCounts(72000.0f, pitchFreq.data(), counts);
    std::vector<float> saw((size_t)n * kWaveLength), parabola((size_t)n * kWaveLength);
    std::vector<float*> sawOut(n), parabolaOut(n);
    for (int k = 0; k < n; ++k) {
        // All tables share one allocation; table k starts at k * kWaveLength. The vectors must not
        // be resized once these pointers are taken.
        sawOut[k] = saw.data() + (size_t)k * kWaveLength;
        parabolaOut[k] = parabola.data() + (size_t)k * kWaveLength;
    }
    for (auto _ : state) {
        sumSeries(counts, n, sharedTables().sine4096, sawOut.data(), parabolaOut.data(), kernel);
        benchmark::DoNotOptimize(saw.data());
    }
}
BENCHMARK_CAPTURE(sumSeriesAt144k, sse2, ostrel::SeriesKernel::Sse2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(sumSeriesAt144k, avx2, ostrel::SeriesKernel::Avx2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(sumSeriesAt144k, avx512, ostrel::SeriesKernel::Avx512)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreBankChunk(benchmark::State& state) {
    auto source = makeSynth();
    void* data = nullptr;
    const VstInt32 size = source->getChunk(&data, false);
    // Copies the chunk, as a host would, so restoring does not depend on memory the source synth
    // owns.
    std::vector<char> bank(static_cast<char*>(data), static_cast<char*>(data) + size);
    auto s = makeSynth();
    for (auto _ : state) {
        s->setChunk(bank.data(), size, false);
        // Timed together with setChunk, so work left for the engine to pick up is paid in the same
        // pass.
        s->syncEngine();
    }
}
BENCHMARK(BM_RestoreBankChunk)->Unit(benchmark::kMicrosecond);

// A host's save: the snapshot getChunk copies, then the host reads it.
void BM_SaveBankChunk(benchmark::State& state) {
    auto s = makeSynth();
    for (auto _ : state) {
        void* data = nullptr;
        const VstInt32 size = s->getChunk(&data, false);
        benchmark::DoNotOptimize(static_cast<const char*>(data)[size - 1]);
    }
}
BENCHMARK(BM_SaveBankChunk)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN, because the first instance must be timed before any
// benchmark creates one.
int main(int argc, char** argv) {
    // The very first instance of the process also builds the rate-independent tables.
    const auto start = std::chrono::steady_clock::now();
    { COstrelSynth first(host); }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("first instance in this process: %.3f ms\n", ms);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
