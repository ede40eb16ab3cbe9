// The Xft.dpi resource as a desktop sets it: xrdb loads a resource file into
// the running X server, and a display opened after that reads it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "gui/ScaleChoice.h"
#include "gui/platform/x11/X11Dpi.h"
#include "tests/editor/ScaleOverride.h"
#include "tests/editor/X11TestHost.h"
#include "vst2/COstrelSynth.h"

namespace {

#ifdef OSTREL_XRDB
// Replaces the server's resources with `resources`, or removes them all for nullptr.
bool setServerResources(const char* resources) {
    return ostrel::test::X11TestHost::setServerResources(OSTREL_XRDB, resources);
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

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// The plug-in's rectangle follows the desktop's Xft.dpi, unless the user
// chose otherwise; each case a fresh plug-in, as a host creates one.
TEST(X11Dpi, TheEditorsRectangleFollowsXftDpi) {
#ifndef OSTREL_XRDB
    GTEST_SKIP() << "xrdb is not installed";
#else
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    const struct {
        const char* resources;
        const char* override;
        int width;
    } cases[] = {
        {"Xft.dpi: 96\n", nullptr, 820}, {"Xft.dpi: 144\n", nullptr, 1640}, {"Xft.dpi: 192\n", nullptr, 1640},
        {"Xft.dpi: 192\n", "1", 820},    {"Xft.dpi: 96\n", "2", 1640},      {nullptr, nullptr, 820},
    };
    for (const auto& c : cases) {
        const char* what = c.resources ? c.resources : "(none)";
        ASSERT_TRUE(setServerResources(c.resources)) << what;
        ostrel::test::ScaleOverride user(c.override);
        auto* synth = new COstrelSynth(&quietHost);
        AEffect* effect = synth->getAeffect();
        ERect* rect = nullptr;
        ASSERT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
        EXPECT_EQ(rect->right - rect->left, c.width) << what << (c.override ? c.override : "");
        EXPECT_EQ(rect->bottom - rect->top, c.width == 820 ? 664 : 1328) << what;
        delete synth;
    }
    ASSERT_TRUE(setServerResources(nullptr));
#endif
}

}  // namespace
