// Which scale the editor takes from the signals a host, the desktop and the
// user give: one table of cases, and the reading of the numbers themselves.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "gui/ScaleChoice.h"
#include "tests/editor/ScaleOverride.h"

namespace {

// Given but no number: unlike an unset signal, the optional holds a value here, so chooseScale
// itself has to pass over it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ScaleChoice, SignalsInOrderOfStrength) {
    const struct {
        const char* what;
        // Cases name their signals in the order ScaleSignals declares them, as designated
        // initializers must; those left out keep their defaults and count as not given.
        ScaleSignals signals;
        // The answer is 1 or 2, turning at one and a half: 143 / 96 is just under 1.5 and gives 1,
        // 144 / 96 is 1.5 and gives 2, and a factor of 3 still gives 2.
        int scale;
    } cases[] = {
        {"nothing said", {}, 1},
        // The host's factor.
        {"host 1", {.hostFactor = 1.0f}, 1},
        {"host 1.25", {.hostFactor = 1.25f}, 1},
        {"host 1.49", {.hostFactor = 1.49f}, 1},
        {"host 1.5", {.hostFactor = 1.5f}, 2},
        {"host 1.75", {.hostFactor = 1.75f}, 2},
        {"host 2", {.hostFactor = 2.0f}, 2},
        {"host 3", {.hostFactor = 3.0f}, 2},
        {"host 0.5", {.hostFactor = 0.5f}, 1},
        // The desktop's.
        {"Xft.dpi 96", {.xftDpi = 96.0f}, 1},
        {"Xft.dpi 120", {.xftDpi = 120.0f}, 1},
        {"Xft.dpi 143", {.xftDpi = 143.0f}, 1},
        {"Xft.dpi 144", {.xftDpi = 144.0f}, 2},
        {"Xft.dpi 192", {.xftDpi = 192.0f}, 2},
        {"Xft.dpi 288", {.xftDpi = 288.0f}, 2},
        {"GDK_SCALE 1", {.gdkScale = 1.0f}, 1},
        {"GDK_SCALE 2", {.gdkScale = 2.0f}, 2},
        {"GDK_SCALE 2 over Xft.dpi 96", {.xftDpi = 96.0f, .gdkScale = 2.0f}, 2},
        {"Xft.dpi 192 over GDK_SCALE 1", {.xftDpi = 192.0f, .gdkScale = 1.0f}, 2},
        {"window 96 dpi", {.windowDpi = 96.0f}, 1},
        {"window 120 dpi", {.windowDpi = 120.0f}, 1},
        {"window 144 dpi", {.windowDpi = 144.0f}, 2},
        {"window 192 dpi", {.windowDpi = 192.0f}, 2},
        // The host's factor over the desktop's.
        {"host 1 over Xft.dpi 192", {.hostFactor = 1.0f, .xftDpi = 192.0f}, 1},
        {"host 1 over window 192 dpi", {.hostFactor = 1.0f, .windowDpi = 192.0f}, 1},
        {"host 2 over Xft.dpi 96", {.hostFactor = 2.0f, .xftDpi = 96.0f}, 2},
        // The user's choice over everything.
        {"override 1 over host 2", {.userOverride = 1.0f, .hostFactor = 2.0f, .xftDpi = 192.0f}, 1},
        {"override 2 over host 1", {.userOverride = 2.0f, .hostFactor = 1.0f}, 2},
        {"override 2 alone", {.userOverride = 2.0f}, 2},
        {"override 1.5", {.userOverride = 1.5f}, 2},
        {"override 4", {.userOverride = 4.0f}, 2},
        // Signals that are no number count as not given.
        {"host NaN", {.hostFactor = kNaN, .xftDpi = 192.0f}, 2},
        {"host 0", {.hostFactor = 0.0f, .xftDpi = 192.0f}, 2},
        {"host -2", {.hostFactor = -2.0f}, 1},
        {"host infinite", {.hostFactor = kInf}, 1},
        {"override 0", {.userOverride = 0.0f, .hostFactor = 2.0f}, 2},
        {"override NaN", {.userOverride = kNaN, .hostFactor = 1.0f, .xftDpi = 192.0f}, 1},
        {"Xft.dpi NaN", {.xftDpi = kNaN, .gdkScale = 2.0f}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseScale(c.signals), c.scale) << c.what;
}

TEST(ScaleChoice, NumbersAreReadAsTheEnvironmentAndXResourcesSpellThem) {
    // Hosts may run with a decimal comma; the numbers still use a point.
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the string setlocale returns may be overwritten by the next call.
    std::string saved = before ? before : "C";
    // With a decimal comma in force, a locale-aware reader would stop at the point of "1.5" and
    // accept "1,5". If this locale is not installed, the call changes nothing and the cases run
    // under the current one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const struct {
        const char* text;
        // Empty where the text must be refused. Zero and negative numbers are refused like words,
        // and so is an exponent; blanks around a number are allowed, but not between two.
        std::optional<float> value;
    } cases[] = {
        {"2", 2.0f}, {"1", 1.0f}, {"1.5", 1.5f}, {" 144 ", 144.0f}, {"\t192\n", 192.0f}, {"+2", 2.0f}, {"96.0", 96.0f},
        {"", {}},    {"   ", {}}, {"two", {}},   {"2x", {}},        {"1,5", {}},         {"0", {}},    {"-1", {}},
        {"nan", {}}, {"inf", {}}, {"1e3", {}},   {"2 2", {}},       {nullptr, {}},
    };
    for (const auto& c : cases) {
        std::optional<float> got = parseScaleNumber(c.text);
        EXPECT_EQ(got.has_value(), c.value.has_value()) << (c.text ? c.text : "(null)");
        // Exact equality holds because each expected value, such as 1.5 or 144, has an exact float
        // form.
        if (got && c.value) EXPECT_EQ(*got, *c.value) << c.text;
    }
    // The locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ScaleChoice, EnvironmentGivesTheOverrideAndGdkScale) {
    // Its destructor sets the override back to 1, even though the loop below changes the variable
    // directly.
    ostrel::test::ScaleOverride restoreAfterwards(nullptr);
    const struct {
        const char* override;
        const char* gdk;
        int scale;
    } cases[] = {
        {nullptr, nullptr, 1}, {"2", nullptr, 2}, {nullptr, "2", 2}, {"1", "2", 1}, {"junk", "2", 2}, {"2", "1", 2},
    };
    // Every round sets or removes both variables, so no case sees what the one before it left.
    // With "junk" and "2" the override does not count and GDK_SCALE decides.
    for (const auto& c : cases) {
        if (c.override)
            setenv(kScaleOverrideVariable, c.override, 1);
        else
            unsetenv(kScaleOverrideVariable);
        if (c.gdk)
            setenv(kGdkScaleVariable, c.gdk, 1);
        else
            unsetenv(kGdkScaleVariable);
        ScaleSignals signals;
        // NaN serves as a marker: it carries no weight in the choice, yet shows below whether
        // reading the environment touched the host's factor.
        signals.hostFactor = kNaN;
        readScaleEnvironment(signals);
        EXPECT_EQ(chooseScale(signals), c.scale) << (c.override ? c.override : "-") << " " << (c.gdk ? c.gdk : "-");
        EXPECT_TRUE(std::isnan(*signals.hostFactor)) << "left as it was";
    }
    unsetenv(kScaleOverrideVariable);
    // ScaleOverride looks after the override only; without this the last case's "1" would stay set
    // for later tests.
    unsetenv(kGdkScaleVariable);
}

}  // namespace
