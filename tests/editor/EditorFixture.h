// A fake plug-in with its editor, opened headless: the frame draws into its
// surface and the tests feed it input as the window layer would.
#pragma once

#include <gtest/gtest.h>

#include "editor/COstrelEditor.h"
#include "editor/EditorLayout.h"
#include "gui/CFrame.h"
#include "tests/editor/FakePlugin.h"
#include "vst2/EffectEditor.h"

namespace ostrel::test {

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        HostLog::clear();
        plugin = new FakePlugin();
        editor = ostrel::vst2::attachEditor(plugin);
        ASSERT_TRUE(editor->open(nullptr));
        editor->idle();
        HostLog::clear();
    }
    void TearDown() override { delete plugin; }

    CFrame* frame() { return editor->getFrame(); }
    const CPixelBuffer& surface() { return editor->getFrame()->getSurface(); }
    static CPoint centreOf(const CRect& r) { return CPoint{r.left + r.width() / 2, r.top + r.height() / 2}; }

    FakePlugin* plugin = nullptr;  // owns the editor
    COstrelEditor* editor = nullptr;
};

// The layout's place of a parameter's control.
struct ControlPlace {
    const editor::Section* section;
    CPoint origin;
    bool isButton;
    const char* caption;
};
ControlPlace placeOf(int param);

}  // namespace ostrel::test
