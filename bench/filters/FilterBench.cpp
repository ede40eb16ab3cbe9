// Per-sample cost of each filter model, the cost of a coefficient update, and
// what subnormal numbers cost a model ringing out on silence.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <array>

#include "dsp/DspContext.h"
#include "filters/FilterBank.h"

namespace ostrel {
namespace {

constexpr int kBlock = 1024;
constexpr float kRate = 44100.0f;

const char* const kTypeNames[] = {"None", "Dirty", "Moog", "Moog2", "Ch12db", "x0x", "8580", "Bw24db"};

std::array<float, kBlock> sawBlock() {
    std::array<float, kBlock> saw{};
    constexpr int kPeriod = 200;  // about 220 Hz
    for (int n = 0; n < kBlock; ++n) saw[n] = 0.333333f * (1.0f - 2.0f * (float)(n % kPeriod) / (float)kPeriod);
    return saw;
}

void perSample(benchmark::State& state) {
    const int type = (int)state.range(0);
    DspContext ctx;
    ctx.setRate(kRate);
    FilterBank bank(&ctx);
    bank.configure(type, 2000.0f, 0.5f, 0.0f);
    const std::array<float, kBlock> saw = sawBlock();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float x : saw) sum += bank.processSample(type, x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(kTypeNames[type]);
    state.counters["per_sample"] =
        benchmark::Counter(kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(perSample)->DenseRange(0, 7);

void coefficientUpdate(benchmark::State& state) {
    const int type = (int)state.range(0);
    DspContext ctx;
    ctx.setRate(kRate);
    FilterBank bank(&ctx);
    float cutoff = 100.0f, resonance = 0.1f;
    for (auto _ : state) {
        bank.configure(type, cutoff, resonance, 0.2f);
        // Move both, so the x0x's decay is recomputed as under modulation.
        cutoff = cutoff > 20000.0f ? 100.0f : cutoff * 1.01f;
        resonance = resonance > 0.9f ? 0.1f : resonance + 0.001f;
        benchmark::ClobberMemory();
    }
    state.SetLabel(kTypeNames[type]);
}
BENCHMARK(coefficientUpdate)->DenseRange(1, 7);

// A resonant model struck once and left to ring on zero input for 30 s of
// samples; without flush-to-zero its decay runs through subnormal numbers.
void ringOut(benchmark::State& state) {
    constexpr unsigned kFlushToZero = 0x8000;
    constexpr unsigned kDenormalsAreZero = 0x0040;
    constexpr int kSamples = 30 * (int)kRate;
    const int type = (int)state.range(0);
    const bool flush = state.range(1) != 0;
    DspContext ctx;
    ctx.setRate(kRate);
    FilterBank bank(&ctx);
    const unsigned saved = _mm_getcsr();
    if (flush) _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero);
    for (auto _ : state) {
        bank.clearAll();
        bank.configure(type, 1000.0f, 0.9f, 0.0f);
        float sum = bank.processSample(type, 1.0f);
        for (int n = 1; n < kSamples; ++n) sum += bank.processSample(type, 0.0f);
        benchmark::DoNotOptimize(sum);
    }
    _mm_setcsr(saved);
    state.SetLabel(std::string(kTypeNames[type]) + (flush ? " flush-to-zero" : " subnormals"));
    state.counters["per_sample"] =
        benchmark::Counter(kSamples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ringOut)->ArgsProduct({benchmark::CreateDenseRange(1, 7, 1), {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel
