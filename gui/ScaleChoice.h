// How many pixels per panel unit the editor draws with: 1, or 2 on a dense
// screen. What decides it, strongest first:
//   1. the user's own choice in the environment (OSTREL_EDITOR_SCALE),
//   2. the factor the host sends, when it sends one,
//   3. what the desktop says: the window's DPI on Windows; on X11 the
//      Xft.dpi resource or GDK_SCALE. These are the same kind of hint, so
//      the largest of them counts: a desktop that leaves Xft.dpi at 96 but
//      sets GDK_SCALE=2 wants the larger editor.
// Factors round to the nearer scale, a factor of exactly 1.5 up (so Xft.dpi
// 144 gives 2); anything above 2 gets 2, anything below 1 gets 1. A signal
// that is not a positive finite number counts as not given.
#pragma once

#include <optional>

constexpr float kBaseDpi = 96.0f;  // the DPI at which the editor is drawn one pixel per unit
constexpr const char* kScaleOverrideVariable = "OSTREL_EDITOR_SCALE";
constexpr const char* kGdkScaleVariable = "GDK_SCALE";

struct ScaleSignals {
    std::optional<float> userOverride;  // a scale factor, from OSTREL_EDITOR_SCALE
    std::optional<float> hostFactor;
    std::optional<float> windowDpi;  // Windows: the DPI of the window's monitor
    std::optional<float> xftDpi;     // X11: the Xft.dpi resource
    std::optional<float> gdkScale;
};

// 1 or 2.
int chooseScale(const ScaleSignals& signals);

// The scale nearest a factor, as above.
int scaleForFactor(float factor);

// A number as an environment variable or an X resource spells it: decimal,
// with a point whatever the locale, blanks around it allowed. Nothing for
// empty text, anything else in it, or a value that is not positive and finite.
std::optional<float> parseScaleNumber(const char* text);

// OSTREL_EDITOR_SCALE and GDK_SCALE from the process's environment into
// signals; the other fields are left as they are.
void readScaleEnvironment(ScaleSignals& signals);
