// The editor at scale 2, headless: which scale the plug-in takes from the
// host's factor and the user's override, what the host is told of the size,
// and gestures that mean the same at both scales (the window layer's pixels
// are twice the panel's units there).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "editor/COstrelEditor.h"
#include "editor/EditorLayout.h"
#include "gui/CAnimKnob.h"
#include "gui/CFrame.h"
#include "gui/COnOffButton.h"
#include "tests/editor/FakePlugin.h"
#include "tests/editor/ScaleOverride.h"
#include "vst2/COstrelSynth.h"
#include "vst2/EffectEditor.h"

namespace ostrel::test {
namespace {

constexpr VstInt32 fourChars(const char (&code)[5]) {
    return (VstInt32)((uint32_t)code[0] << 24 | (uint32_t)code[1] << 16 | (uint32_t)code[2] << 8 | (uint32_t)code[3]);
}
const VstInt32 kPreS = fourChars("PreS");
const VstInt32 kAeCs = fourChars("AeCs");

struct SizeRequest {
    VstInt32 width;
    VstIntPtr height;
    bool operator==(const SizeRequest&) const = default;
};
std::mutex gSizeMutex;
std::vector<SizeRequest> gSizeRequests;
bool gHostCanResize = false;  // its answer to canDo "sizeWindow"

VstIntPtr VSTCALLBACK sizingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float) {
    if (opcode == audioMasterVersion) return kVstVersion;
    if (opcode == audioMasterCanDo) return gHostCanResize && ptr && std::strcmp((const char*)ptr, "sizeWindow") == 0;
    if (opcode == audioMasterSizeWindow) {
        std::lock_guard<std::mutex> lock(gSizeMutex);
        gSizeRequests.push_back({index, value});
        return 1;
    }
    return 0;
}

struct Synth {
    Synth() : synth(new COstrelSynth(&sizingHost)), effect(synth->getAeffect()) {
        std::lock_guard<std::mutex> lock(gSizeMutex);
        gSizeRequests.clear();
    }
    ~Synth() { delete synth; }
    VstIntPtr sendScale(VstInt32 index, VstIntPtr value, float factor) {
        return effect->dispatcher(effect, effVendorSpecific, index, value, nullptr, factor);
    }
    SizeRequest rect() {
        ERect* r = nullptr;
        if (effect->dispatcher(effect, effEditGetRect, 0, 0, &r, 0.0f) != 1 || !r) return {0, 0};
        return {r->right - r->left, r->bottom - r->top};
    }
    COstrelEditor* panel() { return vst2::panelOf(synth); }
    COstrelSynth* synth;
    AEffect* effect;
};

const SizeRequest kScale1{820, 664};
const SizeRequest kScale2{1640, 1328};

TEST(EditorScale, TheHostsFactorChoosesTheRectangleAndTheSurface) {
    ScaleOverride none(nullptr);
    const struct {
        float factor;
        SizeRequest size;
    } cases[] = {{1.0f, kScale1}, {1.25f, kScale1}, {1.5f, kScale2}, {2.0f, kScale2}, {3.0f, kScale2}};
    for (const auto& c : cases) {
        Synth s;
        EXPECT_EQ(s.sendScale(kPreS, kAeCs, c.factor), 1) << c.factor;
        EXPECT_EQ(s.rect(), c.size) << c.factor;
        ASSERT_EQ(s.effect->dispatcher(s.effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
        const CPixelBuffer& surface = s.panel()->getFrame()->getSurface();
        EXPECT_EQ((SizeRequest{surface.getWidth(), surface.getHeight()}), c.size) << c.factor;
        EXPECT_EQ(s.rect(), c.size) << c.factor << " while open";
        std::lock_guard<std::mutex> lock(gSizeMutex);
        EXPECT_TRUE(gSizeRequests.empty()) << "the rectangle told the host already";
    }
}

TEST(EditorScale, OtherMessagesAreNotTheScale) {
    ScaleOverride none(nullptr);
    Synth s;
    ASSERT_EQ(s.sendScale(kPreS, kAeCs, 1.0f), 1);
    EXPECT_EQ(s.sendScale(kAeCs, kPreS, 2.0f), 0) << "tags swapped";
    EXPECT_EQ(s.sendScale(kPreS, 0, 2.0f), 0);
    EXPECT_EQ(s.sendScale(0, 0, 2.0f), 0);
    EXPECT_EQ(s.rect(), kScale1);
}

TEST(EditorScale, TheUsersOverrideWinsOverTheHost) {
    const struct {
        const char* override;
        float factor;
        SizeRequest size;
    } cases[] = {{"1", 2.0f, kScale1}, {"2", 1.0f, kScale2}, {"2", 3.0f, kScale2}};
    for (const auto& c : cases) {
        ScaleOverride user(c.override);
        Synth s;
        s.sendScale(kPreS, kAeCs, c.factor);
        EXPECT_EQ(s.rect(), c.size) << c.override << " over " << c.factor;
    }
}

TEST(EditorScale, AChangeWhileOpenWaitsForTheNextOpen) {
    ScaleOverride none(nullptr);
    Synth s;
    s.sendScale(kPreS, kAeCs, 1.0f);
    ASSERT_EQ(s.effect->dispatcher(s.effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    s.sendScale(kPreS, kAeCs, 2.0f);
    EXPECT_EQ(s.rect(), kScale1);
    EXPECT_EQ(s.panel()->getFrame()->getSurface().getWidth(), 820);
    s.effect->dispatcher(s.effect, effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(s.rect(), kScale2);
    ASSERT_EQ(s.effect->dispatcher(s.effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(s.panel()->getFrame()->getSurface().getWidth(), 1640);
    // And back: the art of scale 1 again, the same picture as a fresh editor's.
    s.effect->dispatcher(s.effect, effEditClose, 0, 0, nullptr, 0.0f);
    s.sendScale(kPreS, kAeCs, 1.0f);
    ASSERT_EQ(s.effect->dispatcher(s.effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    s.panel()->idle();
    Synth fresh;
    fresh.sendScale(kPreS, kAeCs, 1.0f);
    ASSERT_EQ(fresh.effect->dispatcher(fresh.effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    fresh.panel()->idle();
    const CPixelBuffer& a = s.panel()->getFrame()->getSurface();
    const CPixelBuffer& b = fresh.panel()->getFrame()->getSurface();
    ASSERT_EQ(a.getWidth(), b.getWidth());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), (size_t)a.getWidth() * a.getHeight() * 4), 0);
}

// A host that can resize its window has a change of scale at once: the
// editor opens again in the same window at the new size and asks for it.
TEST(EditorScale, AChangeWhileOpenIsAtOnceWhereTheHostResizes) {
    ScaleOverride none(nullptr);
    gHostCanResize = true;
    Synth s;
    s.sendScale(kPreS, kAeCs, 1.0f);
    ASSERT_EQ(s.effect->dispatcher(s.effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    const struct {
        float factor;
        SizeRequest size;
        size_t requests;
    } steps[] = {{2.0f, kScale2, 1}, {3.0f, kScale2, 1}, {1.0f, kScale1, 2}, {1.25f, kScale1, 2}};
    for (const auto& step : steps) {
        EXPECT_EQ(s.sendScale(kPreS, kAeCs, step.factor), 1);
        ASSERT_TRUE(s.panel()->isOpen()) << step.factor;
        const CPixelBuffer& surface = s.panel()->getFrame()->getSurface();
        EXPECT_EQ((SizeRequest{surface.getWidth(), surface.getHeight()}), step.size) << step.factor;
        EXPECT_EQ(s.rect(), step.size) << step.factor;
        std::lock_guard<std::mutex> lock(gSizeMutex);
        ASSERT_EQ(gSizeRequests.size(), step.requests) << "asked only when the scale changed: " << step.factor;
        EXPECT_EQ(gSizeRequests.back(), step.size) << step.factor;
    }
    gHostCanResize = false;
}

// The rectangle answered before the open and the open disagree when the
// desktop changed in between (here the user's choice): the host is asked
// for the new size.
TEST(EditorScale, AnOpenAtAnotherScaleThanTheRectangleAsksTheHostToResize) {
    Synth s;
    EXPECT_EQ(s.rect(), kScale1);
    {
        ScaleOverride user("2");
        ASSERT_EQ(s.effect->dispatcher(s.effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    }
    std::lock_guard<std::mutex> lock(gSizeMutex);
    EXPECT_EQ(gSizeRequests, std::vector<SizeRequest>{kScale2});
}

// At scale 2 an idle with nothing new draws and pushes nothing, and one
// changed value pushes the regions of its knob and label only, in pixels.
TEST(EditorScale, IdleAtScaleTwoRedrawsOnlyWhatChanged) {
    ScaleOverride user("2");
    FakePlugin plugin;
    COstrelEditor* editor = vst2::attachEditor(&plugin);
    ASSERT_TRUE(editor->open(nullptr));
    editor->idle();
    CFrame* frame = editor->getFrame();
    int pushed = frame->getPushedRegionCount();
    for (int i = 0; i < 5; ++i) editor->idle();
    EXPECT_EQ(frame->getPushedRegionCount(), pushed);
    CPixelBuffer before = frame->getSurface();
    plugin.setParameter(7, 0.75f);
    editor->idle();
    EXPECT_EQ(frame->getPushedRegionCount(), pushed + 2) << "the knob and its label";
    CRect knob = editor->getKnob(7)->getViewSize();
    const CPixelBuffer& after = frame->getSurface();
    long changedOutside = 0, changedInside = 0;
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x) {
            if (after.at(x, y) == before.at(x, y)) continue;
            bool inKnobOrLabel =
                x >= 2 * knob.left && x < 2 * knob.right && y >= 2 * knob.top && y < 2 * (knob.bottom + 16);
            (inKnobOrLabel ? changedInside : changedOutside) += 1;
        }
    EXPECT_GT(changedInside, 0);
    EXPECT_EQ(changedOutside, 0);
}

// One script of gestures in panel units, played through the window layer's
// entry points in pixels at each scale; the host must hear the same.
std::vector<HostEvent> playGestures(int scale) {
    std::string value = std::to_string(scale);
    ScaleOverride user(value.c_str());
    HostLog::clear();
    FakePlugin plugin;
    COstrelEditor* editor = vst2::attachEditor(&plugin);
    EXPECT_TRUE(editor->open(nullptr));
    editor->idle();
    CFrame* frame = editor->getFrame();
    EXPECT_EQ(frame->getScale(), scale);
    HostLog::clear();
    // Any pixel of a unit stands for it: the last one of each.
    auto px = [scale](CPoint unit) { return CPoint{unit.h * scale + scale - 1, unit.v * scale + scale - 1}; };
    auto centre = [editor](int param) {
        CRect r = editor->getKnob(param)->getViewSize();
        return CPoint{r.left + 24, r.top + 24};
    };
    auto drag = [&](CPoint from, int steps, int dx, int dy, long modifiers) {
        frame->platformMouseDown(px(from), kLButton | modifiers, frame->getTimeSource().milliseconds());
        for (int i = 1; i <= steps; ++i)
            frame->platformMouseMoved(px(CPoint{from.h + i * dx, from.v + i * dy}), kLButton | modifiers);
        frame->platformMouseUp(px(CPoint{from.h + steps * dx, from.v + steps * dy}), modifiers);
    };
    drag(centre(13), 10, 0, -10, 0);       // linear: 100 units up
    drag(centre(7), 7, 3, 0, 0);           // 21 units right
    drag(centre(34), 10, 0, -10, kShift);  // fine
    drag(centre(63), 6, 5, -4, kAlt);      // the angle
    drag(centre(36), 1, 0, 0, kControl);   // Ctrl-click: 0.5
    frame->platformWheel(px(centre(37)), 1.0f, 0);
    frame->platformWheel(px(centre(37)), -1.0f, kShift);
    CRect button = editor->getButton(18)->getViewSize();
    drag(CPoint{button.left + 3, button.top + 3}, 0, 0, 0, 0);
    std::vector<HostEvent> heard = HostLog::edits();
    editor->close();
    return heard;
}

TEST(EditorScale, GesturesInPixelsOfScaleTwoGiveTheAutomationOfScaleOne) {
    std::vector<HostEvent> one = playGestures(1);
    std::vector<HostEvent> two = playGestures(2);
    EXPECT_EQ(one, two);
    // The script did something of every kind.
    int begins = 0;
    for (const HostEvent& e : one) begins += e.opcode == audioMasterBeginEdit;
    EXPECT_EQ(begins, 8);
    EXPECT_GT(one.size(), 40u);
}

}  // namespace
}  // namespace ostrel::test
