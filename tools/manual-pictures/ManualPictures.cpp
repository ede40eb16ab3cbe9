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

#include "dsp/DspContext.h"
#include "filters/FilterBank.h"
#include "tools/manual-pictures/Axes.h"
#include "tools/manual-pictures/Svg.h"
#include "vst2/COstrelSynth.h"

using namespace ostrel;
using manual::PlotBox;
using manual::Point;
using manual::SvgPlot;
using manual::Tick;

namespace {

// Converts samples to milliseconds and hertz, and sets the filters' rate. renderWave sets no rate
// on the synth, so its periods are right only while the synth renders at this rate by itself.
constexpr float kRate = 44100.0f;
const char* kBox = "#eef1fa";
const char* kInk = "#1a2a50";
const char* kCurve = "#3c5aa8";
const char* kCutoff = "#d0701c";

// The smallest host that the synth can be built with: it reports VST 2.4 and answers 0 to every
// other request.
VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

constexpr int kWaveNote = 33;    // A1, 55 Hz
constexpr int kNoiseNote = 110;  // the noise steps once per cycle: a high note shows its grain
// Note 110 is about 4699 Hz, or 9.4 samples per cycle, so the 300 samples drawn show about 32
// noise steps.
constexpr int kNoisePeriod = 150;

// Two cycles of oscillator 1 alone at 55 Hz, amplifier held fully open. The
// noise steps once per cycle, so it is drawn at a high note instead, over
// 2 x 150 samples.
std::vector<float> renderWave(int wave) {
    const bool noise = wave == 4;
    COstrelSynth synth(host);
    // Parameters are normalised, so waves 0 to 4 become 0.0 to 0.8. All settings are made before
    // the note starts.
    synth.setParameter(15, (float)wave / 5.0f);
    synth.setParameter(24, 0.0f);
    synth.setParameter(31, 0.0f);
    synth.setParameter(37, 1.0f);  // sustain at full level
    VstMidiEvent e{};
    e.type = kVstMidiType;
    // Note on, channel 1, at full velocity. No note off follows, so the note is held for the whole
    // render.
    e.midiData[0] = (char)0x90;
    e.midiData[1] = noise ? kNoiseNote : kWaveNote;
    e.midiData[2] = 127;
    VstEvents list{};
    list.numEvents = 1;
    // The list holds a pointer to e, not a copy. Both stay in scope until processReplacing has
    // run.
    list.events[0] = reinterpret_cast<VstEvent*>(&e);
    synth.processEvents(&list);
    // Half a second is rendered, and the picture is cut from its middle.
    std::vector<float> left(22050), right(22050);
    float* outs[2] = {left.data(), right.data()};
    synth.processReplacing(nullptr, outs, 22050);
    // 44100 / 55 is 801.8, rounded to 802 samples, so the two cycles drawn are off by less than
    // one sample.
    const int period = noise ? kNoisePeriod : (int)std::lround(kRate / 55.0f);
    // The mixer scales by 1/3 and the centred pan halves each side.
    const float toUnit = 1.0f / (0.333333f * 0.5f);
    std::vector<float> cycle;
    // Starting a quarter of a second in skips the onset of the note. The longest cut ends at 11025
    // + 1604 = 12629, well inside the buffer. Only the left channel is used, and toUnit multiplies
    // it by about 6.
    for (int i = 0; i < 2 * period; ++i) cycle.push_back(left[11025 + i] * toUnit);
    return cycle;
}

// Draws five boxes in a row, one per wave. Each gets a fresh synth through renderWave, so no wave
// carries over into the next. The order of the names must match the wave numbers that renderWave
// takes.
void drawWaves(const std::string& path) {
    const char* names[5] = {"Saw", "Pulse", "Tri", "Sine", "Noise"};
    const double w = 200, h = 110, gap = 40, left = 34, top = 44;
    SvgPlot svg((int)(left + 5 * w + 4 * gap + 14), (int)(top + h + 34));
    svg.text(14, 16,
             "Two cycles of each wave at 55 Hz (note A1), oscillator 1 alone; level -1 to +1, time in milliseconds", 12,
             "start", kInk);
    for (int k = 0; k < 5; ++k) {
        const bool noise = k == 4;
        const PlotBox box{left + k * (w + gap), top, w, h};
        svg.rect(box.x, box.y, box.w, box.h, kBox);
        const auto cycle = renderWave(k);
        // The curve spans the samples from the first to the last.
        const double spanMs = 1000.0 * (double)(cycle.size() - 1) / kRate;
        // One unit of level is the box's half height less a margin, as the curve is drawn.
        const double unit = (h / 2 - 6) / (h / 2);
        // unit is 49 / 55, so the axis runs to about 1.122 either way and the +1 tick falls 6
        // below the top edge, exactly where the curve puts level 1.
        manual::drawLevelAxis(svg, box, -1.0 / unit, 1.0 / unit, {{1.0, "+1"}, {0.0, "0"}, {-1.0, "-1"}});
        std::vector<Tick> ticks;
        const double step = noise ? 2.0 : 10.0;
        // The small allowance keeps a last tick that rounding would push just past the end. The
        // 1604 samples span about 36.3 ms, giving ticks at 0, 10, 20 and 30; the noise spans 6.8
        // ms, giving 0, 2, 4 and 6.
        for (double t = 0; t <= spanMs + 1e-9; t += step) {
            char label[16];
            std::snprintf(label, sizeof(label), "%g", t);
            ticks.push_back({t, label});
        }
        // Only the last label carries the unit. The tick at 0 is always there, so the list cannot
        // be empty.
        ticks.back().label += " ms";
        manual::drawTimeAxis(svg, box, spanMs, ticks);
        std::string title = names[k];
        if (noise) {
            char scale[80];
            std::snprintf(scale, sizeof(scale), " at note %d (%.1f ms)", kNoiseNote, spanMs);
            title += scale;
        }
        svg.text(box.x + w / 2, top - 8, title, 12, "middle", kInk);
        // Level 1 is 49 above the middle. Holding samples to 1.1 limits the curve to 53.9, inside
        // the half height of 55, so an overshoot shows without leaving the box.
        std::vector<Point> points;
        for (size_t i = 0; i < cycle.size(); ++i)
            points.push_back({box.x + w * (double)i / (double)(cycle.size() - 1),
                              box.y + h / 2 - (h / 2 - 6) * std::fmax(-1.1, std::fmin(1.1, cycle[i]))});
        svg.polyline(points, kCurve);
    }
    svg.save(path);
}

// Magnitude response from a small impulse, so the clippers stay linear.
std::vector<double> response(FilterBank& bank, int type, int mode, const std::vector<double>& hz) {
    constexpr int kLength = 32768;
    // The output is divided by the same value, so the curve shows the gain for an input of 1.
    constexpr float kImpulse = 0.001f;
    std::vector<float> ir(kLength);
    // One bank serves all panels, so the state left by the previous panel must go first or its
    // tail would be added to this response.
    bank.clearAll();
    bank.applyMode(type, mode);
    // The cutoff and the resonance are repeated in drawFilters, in kCutoffHz and in the captions;
    // change them together.
    bank.configure(type, 1000.0f, 0.5f, 0.0f);
    for (int i = 0; i < kLength; ++i) ir[i] = bank.processSample(type, i == 0 ? kImpulse : 0.0f) / kImpulse;
    std::vector<double> db;
    for (double f : hz) {
        // Evaluates the Fourier sum of the impulse response at this one frequency. phase is turned
        // by a fixed angle per sample, which saves computing a sine and cosine for each of the
        // 32768 terms.
        std::complex<double> sum = 0.0;
        const std::complex<double> rotation = std::polar(1.0, -2.0 * M_PI * f / kRate);
        std::complex<double> phase = 1.0;
        for (int i = 0; i < kLength; ++i) {
            sum += (double)ir[i] * phase;
            phase *= rotation;
        }
        // The lower bound stands for -180 dB and keeps the logarithm away from zero.
        db.push_back(20.0 * std::log10(std::max(std::abs(sum), 1e-9)));
    }
    return db;
}

// Lists the panels first, because their number decides the page height, then measures and draws
// them in a grid filled row by row. The frequency list is shared, so point i of each curve belongs
// to hz[i].
void drawFilters(const std::string& path) {
    DspContext ctx;
    ctx.setRate(kRate);
    // The bank gets a pointer to ctx, so ctx is declared first, which makes it outlive the bank,
    // and has its rate set beforehand.
    FilterBank bank(&ctx);
    struct Panel {
        int type;
        int mode;
        const char* title;
    };
    std::vector<Panel> panels;
    constexpr auto typeNames = filterTypeNames();
    const char* modeNames[4] = {"Low", "Band", "High", "Notch"};
    // Types count from 1 up to and including kFilterModelCount, and the same number indexes
    // typeNames. A model without modes gets a single panel with mode 0.
    for (int type = 1; type <= (int)kFilterModelCount; ++type) {
        const bool modes = filterHasModes(type);
        for (int mode = 0; mode < (modes ? 4 : 1); ++mode) panels.push_back({type, mode, nullptr});
    }
    constexpr double kLowHz = 20.0, kHighHz = 20000.0, kCutoffHz = 1000.0;
    constexpr double kFloorDb = -60.0, kCeilingDb = 30.0;
    std::vector<double> hz;
    // Steps of 5 percent are evenly spaced on the logarithmic axis. They give 142 points, the last
    // near 19.4 kHz, so the curve stops just short of the right edge.
    for (double f = kLowHz; f <= kHighHz; f *= 1.05) hz.push_back(f);
    const std::vector<Tick> frequencyTicks = {{100.0, "100 Hz"}, {1000.0, "1 kHz"}, {10000.0, "10 kHz"}};
    const std::vector<Tick> levelTicks = {
        {20.0, "+20 dB"}, {0.0, "0 dB"}, {-20.0, "-20 dB"}, {-40.0, "-40 dB"}, {-60.0, "-60 dB"}};
    const double w = 190, h = 120, left = 44, gap = 52, top = 66, rowStep = h + 52;
    const int columns = 4;
    // Rounds up so that a part-filled row still gets its space: 9 panels need 3 rows.
    const int rows = (int)((panels.size() + columns - 1) / columns);
    SvgPlot svg((int)(left + columns * w + (columns - 1) * gap + 14), (int)(top + rows * rowStep - 12));
    svg.text(14, 18, "Magnitude response of each filter model and mode, 20 Hz to 20 kHz, resonance 0.5.", 12, "start",
             kInk);
    svg.text(14, 34, "The dashed line marks the cutoff, set to 1 kHz; curves are held to -60 to +30 dB.", 12, "start",
             kInk);
    for (size_t n = 0; n < panels.size(); ++n) {
        const Panel& p = panels[n];
        // Panel 5 falls in column 1 of row 1, with its corner at x 286 and y 238.
        const PlotBox box{left + (double)(n % columns) * (w + gap), top + (double)(n / columns) * rowStep, w, h};
        const auto db = response(bank, p.type, p.mode, hz);
        svg.rect(box.x, box.y, box.w, box.h, kBox);
        manual::drawLevelAxis(svg, box, kFloorDb, kCeilingDb, levelTicks);
        manual::drawFrequencyAxis(svg, box, kLowHz, kHighHz, frequencyTicks);
        const double cutoff = manual::frequencyX(box, kLowHz, kHighHz, kCutoffHz);
        svg.line(cutoff, box.y, cutoff, box.y + box.h, kCutoff, 1.0, "4 3");
        std::string title = typeNames[p.type];
        if (filterHasModes(p.type)) title += std::string(" ") + modeNames[p.mode];
        svg.text(box.x + w / 2, box.y - 6, title, 12, "middle", kInk);
        std::vector<Point> points;
        for (size_t i = 0; i < hz.size(); ++i) {
            // A response beyond the limits runs along the edge of the box instead of crossing into
            // neighbouring panels.
            const double clamped = std::fmax(kFloorDb, std::fmin(kCeilingDb, db[i]));
            points.push_back(
                {manual::frequencyX(box, kLowHz, kHighHz, hz[i]), manual::levelY(box, kFloorDb, kCeilingDb, clamped)});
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
    // Requested help goes to stdout with status 0; a wrong argument count prints the same text to
    // stderr with status 2.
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
