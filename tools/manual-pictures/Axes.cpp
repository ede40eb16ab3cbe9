/*
 * Maps axis values to page coordinates and draws ticks, grid lines and labels into an SvgPlot. The
 * level axis places its ticks with levelY, while the time and frequency axes work out an x and
 * share bottomTick. Curves drawn through levelY and frequencyX with the same limits therefore line
 * up with the ticks.
 */
#include "tools/manual-pictures/Axes.h"

#include <cmath>

namespace ostrel::manual {

namespace {

const char* kGrid = "#d2d8ec";
const char* kAxisInk = "#1a2a50";
constexpr int kLabelSize = 9;
constexpr double kTickLength = 3.0;

void bottomTick(SvgPlot& svg, const PlotBox& box, double x, const std::string& label) {
    svg.line(x, box.y, x, box.y + box.h, kGrid, 0.75);
    svg.line(x, box.y + box.h, x, box.y + box.h + kTickLength, kAxisInk, 0.75);
    // The ends keep their labels inside the plot's width.
    const char* anchor = x <= box.x + 0.5 ? "start" : x >= box.x + box.w - 0.5 ? "end" : "middle";
    svg.text(x, box.y + box.h + kTickLength + kLabelSize + 1, label, kLabelSize, anchor, kAxisInk);
}

}  // namespace

// Page y grows downwards, so the distance is measured from the top: with limits -60 and 30 and a
// height of 120, the value 0 lies 40 below the top edge. The limits must differ, and values
// outside them land outside the box.
double levelY(const PlotBox& box, double low, double high, double value) {
    return box.y + box.h * (high - value) / (high - low);
}

// Equal ratios take equal widths: from 20 to 20000 Hz, 1000 Hz lies at ln 50 / ln 1000, about
// 0.566 of the width. All three frequencies must be positive.
double frequencyX(const PlotBox& box, double low, double high, double hz) {
    return box.x + box.w * std::log(hz / low) / std::log(high / low);
}

void drawLevelAxis(SvgPlot& svg, const PlotBox& box, double low, double high, const std::vector<Tick>& ticks) {
    for (const Tick& t : ticks) {
        const double y = levelY(box, low, high, t.at);
        svg.line(box.x, y, box.x + box.w, y, kGrid, 0.75);
        svg.line(box.x - kTickLength, y, box.x, y, kAxisInk, 0.75);
        svg.text(box.x - kTickLength - 2, y + kLabelSize / 2.0 - 1, t.label, kLabelSize, "end", kAxisInk);
    }
}

void drawTimeAxis(SvgPlot& svg, const PlotBox& box, double span, const std::vector<Tick>& ticks) {
    for (const Tick& t : ticks) bottomTick(svg, box, box.x + box.w * t.at / span, t.label);
}

void drawFrequencyAxis(SvgPlot& svg, const PlotBox& box, double low, double high, const std::vector<Tick>& ticks) {
    for (const Tick& t : ticks) bottomTick(svg, box, frequencyX(box, low, high, t.at), t.label);
}

}  // namespace ostrel::manual
