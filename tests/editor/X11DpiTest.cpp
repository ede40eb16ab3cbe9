// The Xft.dpi resource as a desktop sets it: xrdb loads a resource file into
// the running X server, and a display opened after that reads it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "gui/ScaleChoice.h"
#include "gui/platform/x11/X11Dpi.h"

namespace {

#ifdef OSTREL_XRDB
// Replaces the server's resources with `resources`, or removes them all for nullptr.
bool setServerResources(const char* resources) {
    std::string command = std::string(OSTREL_XRDB) + " -nocpp " + (resources ? "-load" : "-remove");
    FILE* xrdb = popen(command.c_str(), "w");
    if (!xrdb) return false;
    if (resources) std::fputs(resources, xrdb);
    return pclose(xrdb) == 0;
}
#endif

TEST(X11Dpi, ReadsXftDpiFromTheServersResources) {
#ifndef OSTREL_XRDB
    GTEST_SKIP() << "xrdb is not installed";
#else
    const struct {
        const char* resources;
        std::optional<float> dpi;
        int scale;
    } cases[] = {
        {"Xft.dpi: 96\n", 96.0f, 1},
        {"Xft.dpi: 144\n", 144.0f, 2},
        {"Xft.dpi:\t192\nXft.antialias: 1\n", 192.0f, 2},
        {"Xcursor.size: 48\nXft.dpi: 120.5\n", 120.5f, 1},
        {"*dpi: 192\n", 192.0f, 2},  // a wildcard entry matches as it does for every program
        {"Xft.dpi: lots\n", {}, 1},
        {"Xcursor.size: 48\n", {}, 1},
        {nullptr, {}, 1},  // no resources at all
    };
    for (const auto& c : cases) {
        const char* what = c.resources ? c.resources : "(none)";
        ASSERT_TRUE(setServerResources(c.resources)) << what;
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        std::optional<float> dpi = readXftDpi(display);
        XCloseDisplay(display);
        EXPECT_EQ(dpi.has_value(), c.dpi.has_value()) << what;
        if (dpi && c.dpi) EXPECT_EQ(*dpi, *c.dpi) << what;
        ScaleSignals signals;
        signals.xftDpi = dpi;
        EXPECT_EQ(chooseScale(signals), c.scale) << what;
    }
    EXPECT_FALSE(readXftDpi(nullptr).has_value());
#endif
}

}  // namespace
