// Each knob frame: a dark blue disc with a white rim and a white radial
// pointer, a ring of short white ticks around it, on the box colour.
// Antialiased by 4 x 4 supersampling of each pixel over those three colours
// only; the geometry is in panel units, so scale 2 draws the same knob with
// four times the pixels.
#include <cmath>

#include "editor/EditorLayout.h"
#include "resources/generator/ArtColours.h"
#include "resources/generator/Painters.h"

namespace artgen {

namespace {

constexpr int kSub = 4;
constexpr double kCentre = 24.0;
constexpr double kDiscRadius = 16.5;
constexpr double kRimWidth = 1.5;
constexpr double kPointerInner = 3.0;
constexpr double kPointerOuter = 14.5;
constexpr double kPointerHalfWidth = 1.25;
constexpr double kTickInner = 19.5;
constexpr double kTickOuter = 23.0;
constexpr double kTickHalfWidth = 0.7;
constexpr int kTicks = 11;  // every 27 degrees from -135 to +135
constexpr double kPi = 3.14159265358979323846;

enum Ink { kInkBox, kInkDisc, kInkWhite };

// Distance of (x, y) from the ray at `degrees` clockwise from up, and how far along it.
void rayCoordinates(double x, double y, double degrees, double& along, double& across) {
    double a = degrees * kPi / 180.0;
    double ux = std::sin(a), uy = -std::cos(a);
    along = x * ux + y * uy;
    across = std::fabs(x * uy - y * ux);
}

Ink inkAt(double x, double y, double pointerDegrees) {
    double dx = x - kCentre, dy = y - kCentre;
    double r = std::sqrt(dx * dx + dy * dy);
    double along, across;
    if (r <= kDiscRadius) {
        rayCoordinates(dx, dy, pointerDegrees, along, across);
        if (r >= kDiscRadius - kRimWidth) return kInkWhite;
        if (along >= kPointerInner && along <= kPointerOuter && across <= kPointerHalfWidth) return kInkWhite;
        return kInkDisc;
    }
    if (r >= kTickInner && r <= kTickOuter)
        for (int t = 0; t < kTicks; ++t) {
            rayCoordinates(dx, dy, -135.0 + 27.0 * t, along, across);
            if (along > 0 && across <= kTickHalfWidth) return kInkWhite;
        }
    return kInkBox;
}

}  // namespace

Raster paintKnobStrip(int scale) {
    using namespace ostrel::editor;
    const int size = kKnobSize * scale;
    const double unit = scale;
    Raster strip(size, size * kKnobFrames, kBox);
    const Rgb inks[3] = {kBox, kDisc, kWhite};
    for (int frame = 0; frame < kKnobFrames; ++frame) {
        double degrees = frame - 135.0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int count[3] = {0, 0, 0};
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx)
                        ++count[inkAt((x + (sx + 0.5) / kSub) / unit, (y + (sy + 0.5) / kSub) / unit, degrees)];
                int n = kSub * kSub;
                auto channel = [&](uint8_t Rgb::*c) {
                    int sum = 0;
                    for (int i = 0; i < 3; ++i) sum += count[i] * inks[i].*c;
                    return (uint8_t)((sum + n / 2) / n);
                };
                strip.set(x, frame * size + y, Rgb{channel(&Rgb::r), channel(&Rgb::g), channel(&Rgb::b)});
            }
    }
    return strip;
}

}  // namespace artgen
