// Labelled axes for the manual's plots, so a picture reads without the text
// around it: ticks with their values and units, and a faint grid line at
// each tick inside the plot.
#pragma once

#include <string>
#include <vector>

#include "tools/manual-pictures/Svg.h"

namespace ostrel::manual {

// A plot's box on the page.
struct PlotBox {
    double x, y, w, h;
};

struct Tick {
    double at;  // in the axis's own units
    std::string label;
};

// A value axis along the left edge, `low` at the bottom and `high` at the top.
void drawLevelAxis(SvgPlot& svg, const PlotBox& box, double low, double high, const std::vector<Tick>& ticks);
// A time axis along the bottom edge, 0 at the left and `span` at the right.
void drawTimeAxis(SvgPlot& svg, const PlotBox& box, double span, const std::vector<Tick>& ticks);
// A logarithmic frequency axis along the bottom edge, `low` to `high` Hz.
void drawFrequencyAxis(SvgPlot& svg, const PlotBox& box, double low, double high, const std::vector<Tick>& ticks);

// Where a value falls on those axes.
double levelY(const PlotBox& box, double low, double high, double value);
double frequencyX(const PlotBox& box, double low, double high, double hz);

}  // namespace ostrel::manual
