// The built LV2 UI as a host that keeps UI and DSP apart runs it: loaded with
// dlopen through lv2ui_descriptor, given our X11 window as its parent and
// idled, talking to the built plug-in (loaded by lilv) only through what the
// host carries: control port writes one way, port notifications and the
// plug-in's notify messages the other, program choices as Atom messages.
// Its screenshots must be the VST 2 editor's headless pictures of the same
// state, and its gestures must reach the plug-in.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/COstrelEditor.h"
#include "editor/EditorLayout.h"
#include "gui/CFrame.h"
#include "instrument/FactoryBank.h"
#include "params/ParamMapping.h"
#include "tests/lv2/LoadedPlugin.h"
#include "vst2/COstrelSynth.h"
#include "vst2/EffectEditor.h"

// Xlib defines Bool, which the Atom forge above names a member.
#include "tests/editor/ScaleOverride.h"
#include "tests/editor/Vst2Picture.h"
#include "tests/editor/X11TestHost.h"

namespace ostrel::lv2 {
namespace {

using namespace ostrel::editor;
using test::at;
using test::clickAt;
using test::ScaleOverride;
using test::vst2Picture;
using test::X11TestHost;

class Lv2UiTest : public ::testing::Test {
protected:
    void SetUp() override { openUi(std::nullopt, 820, 664); }

    // The UI instantiated in a parent window of width x height; with the
    // host's options feature when a scale factor is given.
    void openUi(std::optional<float> scaleFactor, int width, int height) {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        plugin = std::make_unique<LoadedPlugin>();
        ASSERT_TRUE(plugin->loaded());
        eventTransfer = plugin->urid(LV2_ATOM__eventTransfer);
        host = std::make_unique<X11TestHost>(width, height);
        ASSERT_TRUE(host->valid());
        library = dlopen(OSTREL_TEST_LV2_BUNDLE "/OstrelSynth_ui.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        using Entry = const LV2UI_Descriptor* (*)(uint32_t);
        auto entry = reinterpret_cast<Entry>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(entry(1), nullptr);
        EXPECT_STREQ(descriptor->URI, kUiUri);
        idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(idle, nullptr);

        touch = {this, &Lv2UiTest::touched};
        resize = {this, &Lv2UiTest::resized};
        features = {{LV2_UI__parent, host->parentHandle()},
                    {LV2_URID__map, const_cast<LV2_URID_Map*>(plugin->uridMap())},
                    {LV2_UI__idleInterface, nullptr},
                    {LV2_UI__touch, &touch},
                    {LV2_UI__resize, &resize}};
        if (scaleFactor) {
            hostScale = *scaleFactor;
            options = {{LV2_OPTIONS_INSTANCE, 0, plugin->urid(LV2_UI__scaleFactor), sizeof(float),
                        plugin->urid(LV2_ATOM__Float), &hostScale},
                       {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
            features.push_back({LV2_OPTIONS__options, options.data()});
        }
        for (const LV2_Feature& f : features) featureList.push_back(&f);
        featureList.push_back(nullptr);
        LV2UI_Widget widget = nullptr;
        ui = descriptor->instantiate(descriptor, kPluginUri, OSTREL_TEST_LV2_BUNDLE, &Lv2UiTest::written, this, &widget,
                                     featureList.data());
        ASSERT_NE(ui, nullptr);
        EXPECT_NE(widget, nullptr);
        EXPECT_EQ(size, std::make_pair(width, height));
        for (int p = 0; p < params::kNumParams; ++p) shown[p] = plugin->controls[p];
        pump();
    }
    void TearDown() override {
        if (ui) descriptor->cleanup(ui);
        host.reset();
        if (library) dlclose(library);
    }

    // The host's side: a UI's port write lands on the plug-in's port, or its
    // message on the event input of the next run.
    static void written(LV2UI_Controller controller, uint32_t port, uint32_t bufferSize, uint32_t protocol,
                        const void* buffer) {
        auto* self = static_cast<Lv2UiTest*>(controller);
        if (protocol == 0 && bufferSize == sizeof(float) && port < static_cast<uint32_t>(params::kNumParams)) {
            self->plugin->controls[port] = *static_cast<const float*>(buffer);
            ++self->portWrites;
        } else if (protocol == self->eventTransfer && port == static_cast<uint32_t>(kEventsPort)) {
            self->plugin->atom(static_cast<const LV2_Atom*>(buffer));
        }
    }
    static void touched(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
        static_cast<Lv2UiTest*>(handle)->touches.emplace_back(static_cast<int>(port), grabbed);
    }
    static int resized(LV2UI_Feature_Handle handle, int width, int height) {
        static_cast<Lv2UiTest*>(handle)->size = {width, height};
        return 0;
    }

    // A host's cycle: the plug-in runs, its messages and the controls that
    // changed go to the UI, the UI idles.
    void pump(int rounds = 15) {
        for (int i = 0; i < rounds; ++i) {
            ASSERT_TRUE(plugin->run(64));
            for (const LV2_Atom_Object* message : plugin->notifications())
                descriptor->port_event(ui, kNotifyPort, lv2_atom_total_size(&message->atom), eventTransfer, message);
            for (int p = 0; p < params::kNumParams; ++p) {
                if (std::memcmp(&shown[p], &plugin->controls[p], sizeof(float)) == 0) continue;
                shown[p] = plugin->controls[p];
                descriptor->port_event(ui, p, sizeof(float), 0, &shown[p]);
            }
            EXPECT_EQ(idle->idle(ui), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void click(const CRect& r) {
        ASSERT_TRUE(X11TestHost::xdotool("mousemove " + at(r) + " click 1"));
        pump();
    }
    void expectScreen(const CPixelBuffer& picture, const char* name) {
        const char* dir = std::getenv("OSTREL_SHOT_DIR");
        CPixelBuffer shot =
            host->screenshot(picture.getWidth(), picture.getHeight(), dir ? std::string(dir) + "/" + name : "");
        ASSERT_GT(picture.getWidth(), 0) << name;
        ASSERT_EQ(shot.getWidth(), picture.getWidth()) << name;
        EXPECT_EQ(X11TestHost::countDifferences(shot, picture), 0) << name;
    }
    int pluginProgram() {
        const std::vector<uint8_t> bank = plugin->save();
        BankTrailer trailer;
        return readBankTrailer(bank.data() + kBankChunkSize, trailer) ? trailer.currentProgram : -1;
    }

    std::unique_ptr<LoadedPlugin> plugin;
    std::unique_ptr<X11TestHost> host;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2UI_Handle ui = nullptr;
    LV2UI_Touch touch;
    LV2UI_Resize resize;
    std::vector<LV2_Feature> features;
    float hostScale = 1.0f;
    std::vector<LV2_Options_Option> options;
    std::vector<const LV2_Feature*> featureList;
    LV2_URID eventTransfer = 0;
    float shown[params::kNumParams] = {};
    std::vector<std::pair<int, bool>> touches;
    std::pair<int, int> size{0, 0};
    int portWrites = 0;
};

TEST_F(Lv2UiTest, ScreenshotEqualsTheVst2EditorOfAFreshPlugin) {
    expectScreen(vst2Picture([](COstrelSynth&, CFrame&) {}), "lv2-ui.png");
}

// Snapshots cut short, in buffers of exactly the size the host reports: a
// property claiming more than the object holds is not read, and the panel
// stays the fresh plug-in's.
TEST_F(Lv2UiTest, SnapshotsCutShortAreNotReadPastTheirEnd) {
    const uint32_t snapshot = plugin->urid(kSnapshotUri), chunk = plugin->urid(LV2_ATOM__Chunk);
    const uint32_t object = plugin->urid(LV2_ATOM__Object);
    const uint32_t record = plugin->urid(kRecordUri), names = plugin->urid(kNamesUri);
    const uint32_t number = plugin->urid(kProgramNumberUri), intType = plugin->urid(LV2_ATOM__Int);
    const std::vector<std::vector<uint32_t>> messages = {
        {0, object},                                                     // no room for its kind
        {24, object, 0, snapshot, record, 0, kProgramChunkSize, chunk},  // a record's header only
        {24, object, 0, snapshot, names, 0, kNamesSize, chunk},          // the names' header only
        {24, object, 0, snapshot, number, 0, 4, intType},                // a number's body cut
        {24, object, 0, snapshot, number, 0, 0, intType},                // a number of no size
    };
    for (const std::vector<uint32_t>& words : messages) {
        const std::vector<uint32_t> message = words;  // a heap block of exactly this size
        descriptor->port_event(ui, kNotifyPort, static_cast<uint32_t>(message.size() * sizeof(uint32_t)), eventTransfer,
                               message.data());
        EXPECT_EQ(idle->idle(ui), 0);
    }
    pump();
    expectScreen(vst2Picture([](COstrelSynth&, CFrame&) {}), "lv2-ui-cut-snapshots.png");
}

TEST_F(Lv2UiTest, DragOnTheAttackKnobWritesItsPortInsideATouch) {
    const int attack = params::kEnv1Attack;  // the knob at (260, 150)
    SynthProgram expected = plugin->currentRecord();
    const float start = params::readParameter(attack, expected, 22050.0f);
    std::string moves;
    for (int i = 0; i < 10; ++i) moves += " mousemove_relative -- 0 -10";
    ASSERT_TRUE(X11TestHost::xdotool("mousemove 284 174 mousedown 1" + moves + " mouseup 1"));
    pump();
    EXPECT_EQ(touches, (std::vector<std::pair<int, bool>>{{attack, true}, {attack, false}}));
    EXPECT_EQ(portWrites, 10);
    params::storeParameter(attack, start + 0.5f, expected, 22050.0f);
    EXPECT_EQ(plugin->currentRecord().attack[0], expected.attack[0]);
}

TEST_F(Lv2UiTest, TheProgramStripChoosesAndLoadsTheFactoryBankThroughThePlugin) {
    click(kProgramNextRect);
    click(kProgramNextRect);
    click(kProgramPrevRect);
    EXPECT_EQ(pluginProgram(), 1);
    click(kProgramNameRect);
    click(listEntryRect(39));
    EXPECT_EQ(pluginProgram(), 39);

    click(kProgramNameRect);
    click(kListFactoryRect);
    EXPECT_EQ(pluginProgram(), 39) << "a bank load keeps the program index";
    SynthProgram factory39;
    std::memcpy(&factory39, factoryBankRecords() + 39 * kProgramChunkSize, sizeof factory39);
    const SynthProgram current = plugin->currentRecord();
    EXPECT_EQ(std::memcmp(&current, &factory39, sizeof factory39), 0);
    expectScreen(vst2Picture([](COstrelSynth& synth, CFrame& frame) {
                     synth.setProgram(39);
                     clickAt(frame, kProgramNameRect);
                     clickAt(frame, kListFactoryRect);
                 }),
                 "lv2-ui-factory-list.png");
    ASSERT_TRUE(X11TestHost::xdotool("key Escape"));
    pump();
    expectScreen(vst2Picture([](COstrelSynth& synth, CFrame& frame) {
                     synth.setProgram(39);
                     clickAt(frame, kProgramNameRect);
                     clickAt(frame, kListFactoryRect);
                     clickAt(frame, kListCloseRect);
                 }),
                 "lv2-ui-factory-strip.png");
}

// The host's scale factor in the options at instantiation, with no choice
// of the user's in the way: 2 opens the panel at twice the size, the stored
// picture of scale 2, and tells the host so through ui:resize; 1 keeps the
// panel as it always was.
class Lv2UiScaleTest : public Lv2UiTest {
protected:
    void SetUp() override {}
    ScaleOverride hostDecides{nullptr};
};

TEST_F(Lv2UiScaleTest, HostFactorTwoOpensTheStoredPictureOfScaleTwo) {
    openUi(2.0f, 1640, 1328);
    if (HasFatalFailure() || IsSkipped()) return;
    const CPixelBuffer reference = X11TestHost::readPicture(OSTREL_TEST_REFERENCE_DIR "/panel-scale2.png");
    ASSERT_EQ(reference.getWidth(), 1640) << "reference picture not read";
    expectScreen(reference, "lv2-ui-scale2.png");
}

TEST_F(Lv2UiScaleTest, HostFactorOneKeepsTheScaleOnePanel) {
    openUi(1.0f, 820, 664);
    if (HasFatalFailure() || IsSkipped()) return;
    expectScreen(vst2Picture([](COstrelSynth&, CFrame&) {}), "lv2-ui-scale1.png");
}

// The options interface: the scale in use is answered; a later factor is
// taken (for the next open), a value of another type and another key are
// refused, and the open window keeps its size.
TEST_F(Lv2UiScaleTest, TheOptionsInterfaceAnswersTheScaleAndRefusesWhatItCannotRead) {
    openUi(2.0f, 1640, 1328);
    if (HasFatalFailure() || IsSkipped()) return;
    const auto* interface =
        static_cast<const LV2_Options_Interface*>(descriptor->extension_data(LV2_OPTIONS__interface));
    ASSERT_NE(interface, nullptr);
    const LV2_URID scaleKey = plugin->urid(LV2_UI__scaleFactor);
    const LV2_URID floatType = plugin->urid(LV2_ATOM__Float);
    LV2_Options_Option asked[] = {{LV2_OPTIONS_INSTANCE, 0, scaleKey, 0, 0, nullptr},
                                  {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    EXPECT_EQ(interface->get(ui, asked), static_cast<uint32_t>(LV2_OPTIONS_SUCCESS));
    ASSERT_EQ(asked[0].type, floatType);
    ASSERT_EQ(asked[0].size, sizeof(float));
    EXPECT_EQ(*static_cast<const float*>(asked[0].value), 2.0f);

    const float one = 1.0f;
    const double asDouble = 1.0;
    struct Case {
        const char* name;
        LV2_Options_Option option;
        uint32_t status;
    } cases[] = {
        {"a float", {LV2_OPTIONS_INSTANCE, 0, scaleKey, sizeof one, floatType, &one}, LV2_OPTIONS_SUCCESS},
        {"a double",
         {LV2_OPTIONS_INSTANCE, 0, scaleKey, sizeof asDouble, plugin->urid(LV2_ATOM__Double), &asDouble},
         LV2_OPTIONS_ERR_BAD_VALUE},
        {"no value", {LV2_OPTIONS_INSTANCE, 0, scaleKey, sizeof one, floatType, nullptr}, LV2_OPTIONS_ERR_BAD_VALUE},
        {"a port's", {LV2_OPTIONS_PORT, 3, scaleKey, sizeof one, floatType, &one}, LV2_OPTIONS_ERR_BAD_SUBJECT},
        {"another key",
         {LV2_OPTIONS_INSTANCE, 0, plugin->urid(LV2_UI__updateRate), sizeof one, floatType, &one},
         LV2_OPTIONS_ERR_BAD_KEY},
    };
    for (const Case& c : cases) {
        const LV2_Options_Option given[] = {c.option, {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
        EXPECT_EQ(interface->set(ui, given), c.status) << c.name;
    }
    EXPECT_EQ(interface->set(ui, nullptr), static_cast<uint32_t>(LV2_OPTIONS_SUCCESS));
    pump(3);
    EXPECT_EQ(size, std::make_pair(1640, 1328));
    EXPECT_EQ(host->children().size(), 1u);
}

}  // namespace
}  // namespace ostrel::lv2
