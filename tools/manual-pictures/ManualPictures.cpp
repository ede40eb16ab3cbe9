// ostrel-manual-pictures OUTDIR: draws the manual's pictures from the
// plug-in's own output, so they change when the sound changes:
//   waves.svg    one cycle of each oscillator wave, rendered through the plug-in
//   filters.svg  the magnitude response of every filter model and mode
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/DspContext.h"
#include "filters/FilterBank.h"
#include "plugin/COstrelSynth.h"
#include "tools/manual-pictures/Svg.h"

using namespace ostrel;
using manual::Point;
using manual::SvgPlot;

namespace {

constexpr float kRate = 44100.0f;
const char* kBox = "#eef1fa";
const char* kInk = "#1a2a50";
const char* kCurve = "#3c5aa8";

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Two cycles of oscillator 1 alone at 55 Hz, amplifier held fully open. The
// noise steps once per cycle, so it is drawn at a high note instead.
std::vector<float> renderWave(int wave) {
    const bool noise = wave == 4;
    COstrelSynth synth(host);
    synth.setParameter(15, (float)wave / 5.0f);
    synth.setParameter(24, 0.0f);
    synth.setParameter(31, 0.0f);
    synth.setParameter(37, 1.0f);  // sustain at full level
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.midiData[0] = (char)0x90;
    e.midiData[1] = noise ? 110 : 33;
    e.midiData[2] = 127;
    VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&e);
    synth.processEvents(&list);
    std::vector<float> left(22050), right(22050);
    float* outs[2] = {left.data(), right.data()};
    synth.processReplacing(nullptr, outs, 22050);
    const int period = noise ? 150 : (int)std::lround(kRate / 55.0f);
    // The mixer scales by 1/3 and the centred pan halves each side.
    const float toUnit = 1.0f / (0.333333f * 0.5f);
    std::vector<float> cycle;
    for (int i = 0; i < 2 * period; ++i)
        cycle.push_back(left[11025 + i] * toUnit);
    return cycle;
}

void drawWaves(const std::string& path) {
    const char* names[5] = {"Saw", "Pulse", "Tri", "Sine", "Noise"};
    const double w = 200, h = 110, pad = 14;
    SvgPlot svg((int)(5 * (w + pad) + pad), (int)(h + 40));
    for (int k = 0; k < 5; ++k) {
        const double x0 = pad + k * (w + pad), y0 = 24;
        svg.rect(x0, y0, w, h, kBox);
        svg.line(x0, y0 + h / 2, x0 + w, y0 + h / 2, "#b8c2e0");
        svg.text(x0 + w / 2, 16, names[k], 13, "middle", kInk);
        const auto cycle = renderWave(k);
        std::vector<Point> points;
        for (size_t i = 0; i < cycle.size(); ++i)
            points.push_back({x0 + w * (double)i / (double)(cycle.size() - 1),
                              y0 + h / 2 - (h / 2 - 6) * std::fmax(-1.1, std::fmin(1.1, cycle[i]))});
        svg.polyline(points, kCurve);
    }
    svg.save(path);
}

// Magnitude response from a small impulse, so the clippers stay linear.
std::vector<double> response(FilterBank& bank, int type, int mode, const std::vector<double>& hz) {
    constexpr int kLength = 32768;
    constexpr float kImpulse = 0.001f;
    std::vector<float> ir(kLength);
    bank.clearAll();
    bank.applyMode(type, mode);
    bank.configure(type, 1000.0f, 0.5f, 0.0f);
    for (int i = 0; i < kLength; ++i)
        ir[i] = bank.processSample(type, i == 0 ? kImpulse : 0.0f) / kImpulse;
    std::vector<double> db;
    for (double f : hz) {
        std::complex<double> sum = 0.0;
        const std::complex<double> rotation = std::polar(1.0, -2.0 * M_PI * f / kRate);
        std::complex<double> phase = 1.0;
        for (int i = 0; i < kLength; ++i) {
            sum += (double)ir[i] * phase;
            phase *= rotation;
        }
        db.push_back(20.0 * std::log10(std::max(std::abs(sum), 1e-9)));
    }
    return db;
}

void drawFilters(const std::string& path) {
    DspContext ctx;
    ctx.setRate(kRate);
    FilterBank bank(&ctx);
    struct Panel {
        int type;
        int mode;
        const char* title;
    };
    std::vector<Panel> panels;
    constexpr auto typeNames = filterTypeNames();
    const char* modeNames[4] = {"Low", "Band", "High", "Notch"};
    for (int type = 1; type <= (int)kFilterModelCount; ++type) {
        const bool modes = filterHasModes(type);
        for (int mode = 0; mode < (modes ? 4 : 1); ++mode)
            panels.push_back({type, mode, nullptr});
    }
    std::vector<double> hz;
    for (double f = 20.0; f <= 20000.0; f *= 1.05)
        hz.push_back(f);
    const double w = 190, h = 120, pad = 16;
    const int columns = 4;
    const int rows = (int)((panels.size() + columns - 1) / columns);
    SvgPlot svg((int)(columns * (w + pad) + pad), (int)(rows * (h + 40) + 30));
    svg.text(pad, 18, "Magnitude, 20 Hz to 20 kHz, -60 to +30 dB; cutoff 1 kHz, resonance 0.5", 12, "start", kInk);
    for (size_t n = 0; n < panels.size(); ++n) {
        const Panel& p = panels[n];
        const double x0 = pad + (double)(n % columns) * (w + pad);
        const double y0 = 40 + (double)(n / columns) * (h + 40);
        const auto db = response(bank, p.type, p.mode, hz);
        svg.rect(x0, y0, w, h, kBox);
        const double zero = y0 + h * 30.0 / 90.0;
        svg.line(x0, zero, x0 + w, zero, "#b8c2e0");
        const double kilo = x0 + w * std::log(1000.0 / 20.0) / std::log(1000.0);
        svg.line(kilo, y0, kilo, y0 + h, "#b8c2e0");
        std::string title = typeNames[p.type];
        if (filterHasModes(p.type))
            title += std::string(" ") + modeNames[p.mode];
        svg.text(x0 + w / 2, y0 - 6, title, 12, "middle", kInk);
        std::vector<Point> points;
        for (size_t i = 0; i < hz.size(); ++i) {
            const double clamped = std::fmax(-60.0, std::fmin(30.0, db[i]));
            points.push_back({x0 + w * std::log(hz[i] / 20.0) / std::log(1000.0), y0 + h * (30.0 - clamped) / 90.0});
        }
        svg.polyline(points, kCurve);
    }
    svg.save(path);
}

}  // namespace

const char kUsage[] =
    "usage: ostrel-manual-pictures OUTDIR\n"
    "Draws the manual's wave and filter-response pictures from the plug-in's own output into OUTDIR.\n";

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string dir = argv[1];
    drawWaves(dir + "/waves.svg");
    drawFilters(dir + "/filters.svg");
    std::printf("wrote %s/waves.svg and %s/filters.svg\n", dir.c_str(), dir.c_str());
    return 0;
}
