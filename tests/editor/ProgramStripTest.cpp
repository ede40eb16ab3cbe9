// The program strip and its list on the real plug-in object, headless: the
// gestures a user makes, what the plug-in and the host see, and what the
// panel shows afterwards. Every picture after an idle must equal a full
// redraw of the same state, so nothing is left stale under or over the list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/CLabel.h"
#include "editor/COstrelEditor.h"
#include "editor/EditorLayout.h"
#include "gui/CAnimKnob.h"
#include "gui/CFrame.h"
#include "gui/CKeyCode.h"
#include "instrument/FactoryBank.h"
#include "tests/editor/FakePlugin.h"
#include "vst2/COstrelSynth.h"
#include "vst2/EffectEditor.h"

namespace ostrel::test {
namespace {

using namespace ostrel::editor;

constexpr int kCutoff = 7;

CPoint centreOf(const CRect& r) { return CPoint{r.left + r.width() / 2, r.top + r.height() / 2}; }

// Reads a name straight from the bank's records, which follow each other at kProgramChunkSize
// bytes and begin with the name. The length is bounded because a name that fills all its
// characters need not end in a zero.
std::string factoryName(int program) {
    const char* name = reinterpret_cast<const char*>(factoryBankRecords() + program * kProgramChunkSize);
    return std::string(name, strnlen(name, ProgramNames::kNameChars));
}

// Each test gets a new plug-in with its panel open and drawn. The tests act through the frame, as
// a user would, or through the plug-in, as a host would, and then compare both sides.
class ProgramStripTest : public ::testing::Test {
protected:
    void SetUp() override {
        synth = new COstrelSynth(&HostLog::callback);
        editor = ostrel::vst2::panelOf(synth);
        ASSERT_NE(editor, nullptr);
        // Opened without a parent window, the editor still draws into its surface.
        ASSERT_TRUE(editor->open(nullptr));
        editor->idle();
        // Drops what starting up has logged, so the counts in a test cover only its own actions.
        HostLog::clear();
    }
    void TearDown() override { delete synth; }

    CFrame* frame() { return editor->getFrame(); }
    // Press, release and idle belong together: the panel takes over changes and redraws in idle,
    // so a check made before it could see the old state.
    void click(CPoint at, long buttons = kLButton) {
        frame()->onMouseDown(at, buttons);
        frame()->onMouseUp(at, 0);
        editor->idle();
    }
    void click(const CRect& r) { click(centreOf(r)); }
    // The list must be visible and some view must be modal. Being visible alone would still let
    // clicks through to the panel.
    bool listShown() { return editor->getProgramList()->isVisible() && frame()->getModalView() != nullptr; }
    std::string programName(int program) {
        char text[64] = {};
        synth->getProgramNameIndexed(0, program, text);
        return text;
    }
    // Gives the name from the editor's own copy, while programName asks the plug-in. Comparing the
    // two shows whether the panel has kept up.
    std::string shownName() { return editor->getShownPrograms().names[editor->getShownPrograms().current]; }
    // Counts how often the host was told to refresh its display. A program chosen on the panel
    // must do so once, a change the host made itself not at all.
    static int updateDisplays() {
        int n = 0;
        for (const HostEvent& e : HostLog::edits()) n += e.opcode == audioMasterUpdateDisplay;
        return n;
    }
    // What idle drew must be what drawing everything afresh gives.
    void expectSurfaceIsAFullRedraw(const char* when) {
        // This must be a copy, because drawAll paints over the same surface. Run idle first, or
        // changes still waiting to be drawn will count as differences.
        CPixelBuffer incremental = frame()->getSurface();
        frame()->drawAll();
        EXPECT_EQ(std::memcmp(incremental.data(), frame()->getSurface().data(), 820 * 664 * 4), 0) << when;
    }
    // Sends a program change on the first MIDI channel, with the program counted from zero. The
    // block of 64 samples rendered afterwards gives the plug-in the chance to act on the event, as
    // a host's next audio block would.
    void programChange(int program) {
        VstMidiEvent midi{};
        midi.type = kVstMidiType;
        midi.byteSize = sizeof(VstMidiEvent);
        midi.midiData[0] = (char)0xC0;
        midi.midiData[1] = (char)program;
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&midi);
        synth->processEvents(&events);
        float left[64], right[64];
        float* outputs[2] = {left, right};
        synth->processReplacing(nullptr, outputs, 64);
    }

    COstrelSynth* synth = nullptr;  // owns the editor
    COstrelEditor* editor = nullptr;
};

TEST_F(ProgramStripTest, AFreshPluginShowsProgramOneAndTheListIsHidden) {
    EXPECT_EQ(editor->getShownPrograms().current, 0);
    EXPECT_EQ(shownName(), "OstrelSynth #1");
    // Indices count from 0 and names from 1, so index 127 is number 128.
    EXPECT_EQ(std::string(editor->getShownPrograms().names[127]), "OstrelSynth #128");
    EXPECT_FALSE(editor->getProgramList()->isVisible());
    EXPECT_EQ(frame()->getModalView(), nullptr);
    char line[64];
    formatProgramLine(11, "BS Fat", line, sizeof(line));
    EXPECT_STREQ(line, "11  BS Fat");
}

TEST_F(ProgramStripTest, StepButtonsMoveOneProgramWrapAtBothEndsAndThePanelFollows) {
    struct Case {
        int from;
        int delta;
        int to;
    } cases[] = {{0, +1, 1}, {0, -1, 127}, {127, +1, 0}, {5, -1, 4}};
    for (const Case& c : cases) {
        // A value only the target program holds.
        synth->setProgram(c.to);
        synth->setParameter(kCutoff, 0.25f);
        synth->setProgram(c.from);
        editor->idle();
        // The source still has its full cutoff, so the 0.25 expected after the click can only come
        // from the target program.
        EXPECT_EQ(editor->getKnob(kCutoff)->getValue(), 1.0f) << "the host's program change shows";
        HostLog::clear();
        click(editor->getProgramStep(c.delta)->getViewSize());
        EXPECT_EQ(synth->getProgram(), c.to) << c.from << " " << c.delta;
        EXPECT_EQ(updateDisplays(), 1) << c.from << " " << c.delta;
        EXPECT_EQ(editor->getShownPrograms().current, c.to);
        EXPECT_EQ(shownName(), "OstrelSynth #" + std::to_string(c.to + 1));
        EXPECT_EQ(editor->getKnob(kCutoff)->getValue(), synth->getParameter(kCutoff));
        char text[64] = {};
        synth->getParameterDisplay(kCutoff, text);
        // The label holds seven characters at most, so the plug-in's text is cut to match.
        EXPECT_STREQ(editor->getLabel(kCutoff)->getText(), std::string(text).substr(0, 7).c_str());
        expectSurfaceIsAFullRedraw("after a step");
        // Puts the target's cutoff back, because later cases use the same programs. The second
        // case steps to 127 and the third starts from it, expecting 1.0 there.
        synth->setProgram(c.to);
        synth->setParameter(kCutoff, 1.0f);
    }
}

// Three ways a program can change without the panel: the host selects one, a MIDI event does, or
// the host renames the current one. Each must reach the strip with the next idle.
TEST_F(ProgramStripTest, TheStripFollowsTheHostMidiAndRenaming) {
    synth->setProgram(5);
    editor->idle();
    EXPECT_EQ(shownName(), "OstrelSynth #6");
    programChange(9);
    editor->idle();
    EXPECT_EQ(editor->getShownPrograms().current, 9);
    EXPECT_EQ(shownName(), "OstrelSynth #10");
    synth->setProgramName(const_cast<char*>("Renamed Lead"));
    editor->idle();
    EXPECT_EQ(shownName(), "Renamed Lead");
    expectSurfaceIsAFullRedraw("after the host's changes");
    EXPECT_EQ(updateDisplays(), 0) << "the host made these changes itself";
}

TEST_F(ProgramStripTest, TheNameOpensTheListOverThePanelAndAClickOnANameChoosesIt) {
    click(kProgramNameRect);
    ASSERT_TRUE(listShown());
    EXPECT_EQ(updateDisplays(), 0);
    expectSurfaceIsAFullRedraw("list open");
    // Numbers run down the columns: the second column starts with program 33.
    EXPECT_EQ(listEntryRect(32).left, listEntryRect(0).left + kListEntryWidth);
    EXPECT_EQ(listEntryRect(32).top, listEntryRect(0).top);
    click(listEntryRect(76));
    EXPECT_FALSE(listShown());
    EXPECT_EQ(synth->getProgram(), 76);
    EXPECT_EQ(updateDisplays(), 1);
    EXPECT_EQ(shownName(), "OstrelSynth #77");
    expectSurfaceIsAFullRedraw("list closed");
}

TEST_F(ProgramStripTest, EveryWayOfClosingTheListLeavesProgramAndPanelAsTheyWere) {
    synth->setProgram(3);
    editor->idle();
    // A copy of the panel without the list. Each way of closing must bring back exactly these
    // pixels.
    const CPixelBuffer before = frame()->getSurface();
    enum Way { kOutside, kCloseButton, kEscape };
    // All three ways run on the same plug-in, so each one starts from what the one before has
    // left. The count of display updates runs on too and must stay at zero.
    for (Way way : {kOutside, kCloseButton, kEscape}) {
        click(kProgramNameRect);
        ASSERT_TRUE(listShown()) << way;
        // A right click chooses nothing and leaves the list open.
        click(centreOf(listEntryRect(40)), kRButton);
        EXPECT_TRUE(listShown()) << way;
        if (way == kOutside) click(CPoint{kListBoxRect.left - 3, kListBoxRect.top + 50});
        if (way == kCloseButton) click(kListCloseRect);
        if (way == kEscape) {
            // Keys do not go through click, so this way needs an idle of its own before the
            // picture is compared.
            CKeyCode escape{0, kKeyEscape, 0};
            EXPECT_TRUE(frame()->onKeyDown(escape));
            editor->idle();
        }
        EXPECT_FALSE(listShown()) << way;
        EXPECT_EQ(synth->getProgram(), 3) << way;
        EXPECT_EQ(updateDisplays(), 0) << way;
        EXPECT_EQ(std::memcmp(before.data(), frame()->getSurface().data(), 820 * 664 * 4), 0) << way;
    }
    // Closed, the list takes no keys: Space still goes back to the host.
    CKeyCode space{0, kKeySpace, 0};
    EXPECT_FALSE(frame()->onKeyDown(space));
}

TEST_F(ProgramStripTest, TheFactoryButtonLoadsTheFactoryBankAndKeepsTheProgramIndex) {
    // A program other than 0, so that keeping the index can be told from falling back to the
    // first.
    synth->setProgram(9);
    editor->idle();
    click(kProgramNameRect);
    click(kListFactoryRect);
    EXPECT_TRUE(listShown()) << "the list stays open with the new names";
    EXPECT_EQ(synth->getProgram(), 9);
    EXPECT_EQ(updateDisplays(), 1);
    for (int program = 0; program < kNumPrograms; ++program) {
        EXPECT_EQ(programName(program), factoryName(program)) << program;
        EXPECT_EQ(std::string(editor->getShownPrograms().names[program]), factoryName(program)) << program;
    }
    // Makes sure the factory name differs from that of a fresh program. Otherwise the next check
    // would pass with nothing loaded.
    EXPECT_NE(factoryName(9), "OstrelSynth #10");
    EXPECT_EQ(shownName(), factoryName(9));
    // Parameters without a knob fall back to the plug-in's own value on both sides, so this
    // compares the knobs only.
    for (int index = 1; index < COstrelSynth::kNumParams; ++index)
        EXPECT_EQ(editor->getKnob(index) ? editor->getKnob(index)->getValue() : synth->getParameter(index),
                  synth->getParameter(index))
            << index;
    expectSurfaceIsAFullRedraw("factory bank loaded, list open");
}

// The knob is covered but shows through the shade, so its change has to alter the picture while
// the list stays drawn correctly over it.
TEST_F(ProgramStripTest, ChangesUnderTheOpenListAreDrawnUnderIt) {
    click(kProgramNameRect);
    const CPixelBuffer listed = frame()->getSurface();
    synth->setParameter(1, 0.9f);  // the Volume knob lies under the list's shade
    editor->idle();
    expectSurfaceIsAFullRedraw("a knob moved under the list");
    EXPECT_NE(std::memcmp(listed.data(), frame()->getSurface().data(), 820 * 664 * 4), 0);
    synth->setProgram(100);
    // Renames the current program, so it has to follow the call that selects 100.
    synth->setProgramName(const_cast<char*>("Moved Under"));
    editor->idle();
    EXPECT_EQ(std::string(editor->getShownPrograms().names[100]), "Moved Under");
    expectSurfaceIsAFullRedraw("the host chose and renamed a program while the list was open");
    click(CPoint{2, 2});
    EXPECT_FALSE(listShown());
    expectSurfaceIsAFullRedraw("list closed again");
}

// The list must not stay modal across a reopening. If it did, the step button's click would never
// reach it and the program would stay at 0.
TEST_F(ProgramStripTest, CloseWithTheListOpenAndReopenShowsThePanelWithoutIt) {
    click(kProgramNameRect);
    editor->close();
    ASSERT_TRUE(editor->open(nullptr));
    editor->idle();
    EXPECT_FALSE(listShown());
    click(editor->getProgramStep(+1)->getViewSize());
    EXPECT_EQ(synth->getProgram(), 1);
}

// A plug-in without program names still gets a strip; an odd current
// program shows as program 1 instead of reading outside the names.
TEST(ProgramStripFakePlugin, AProgramOutsideTheBankShowsAsTheFirst) {
    FakePlugin plugin;
    auto* editor = ostrel::vst2::attachEditor(&plugin);
    ASSERT_TRUE(editor->open(nullptr));
    // The qualified call runs the base class's own setProgram, past any override, and leaves 1000
    // as the current program.
    plugin.AudioEffect::setProgram(1000);
    editor->idle();
    EXPECT_EQ(editor->getShownPrograms().current, 0);
    EXPECT_EQ(std::string(editor->getShownPrograms().names[0]), "");
}

}  // namespace
}  // namespace ostrel::test
