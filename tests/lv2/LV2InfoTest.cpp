// The bundle as an LV2 host's own tool reads it: lv2info (lilv) lists every
// port with its symbol, name, range, default, properties and scale points,
// and these must be the catalogue's facts in port units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/InitialBank.h"
#include "lv2/BundleFacts.h"
#include "params/ParamDescriptor.h"
#include "params/PortValue.h"
#include "tools/lv2gen/PortSymbols.h"

namespace ostrel::lv2 {
namespace {

// The params functions take half the sample rate, so this stands for a host at 44100 Hz.
constexpr float kNyquist44k = 22050.0f;
const std::string kLv2Prefix = "http://lv2plug.in/ns/lv2core#";

// The numbers start as NaN so that a line lv2info did not print fails its check: any comparison
// with NaN is false, and near then answers false. Types stay in listed order, while properties are
// a set because their order carries no meaning.
struct ListedPort {
    std::vector<std::string> types;
    std::string symbol, name, designation;
    double minimum = NAN, maximum = NAN, defaultValue = NAN;
    std::set<std::string> properties;
    std::map<double, std::string> scalePoints;
};

struct Listing {
    std::map<int, ListedPort> ports;
    std::vector<std::string> presets;
    std::string header;  // everything before the ports
};

// Returns an empty string for a blank line. Past that test a non-blank character exists, so the
// second search cannot fail.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// LV2_PATH is replaced, not extended, so bundles installed on the machine cannot take the place of
// the one under test. The paths are literals joined at compile time and quoted for the shell. A
// failed start gives an empty text, which parses to a listing without ports and so fails the
// tests.
std::string runLv2Info() {
    const std::string command = "LV2_PATH='" OSTREL_TEST_LV2_DIR ":" OSTREL_TEST_LV2_SPECS "' '" OSTREL_TEST_LV2INFO
                                "' " +
                                std::string(kPluginUri);
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // The output is read to its end first; closing the pipe earlier could break the tool off in
    // mid-write and spoil its exit status.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return out;
}

// lv2info's layout: "\tKey: value" for the plug-in, "\tPort N:" then
// "\t\tKey: value" lines, continuation lines without a key, scale points as
// "\t\t\tVALUE = \"LABEL\"".
Listing parse(const std::string& text) {
    Listing listing;
    std::istringstream in(text);
    // The key outlives its line, which is how a continuation line finds the field it belongs to.
    std::string line, key;
    // Null means the plug-in's part is still being read. The pointer stays valid as ports are
    // added, since a map does not move its elements.
    ListedPort* port = nullptr;
    bool inPresets = false;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.empty()) continue;
        if (!port && !(t.rfind("Port ", 0) == 0 && t.back() == ':')) {
            listing.header += t + "\n";
            // The preset labels close the plug-in's part, one a line.
            if (t.rfind("Presets:", 0) == 0) {
                inPresets = true;
                // A label may stand on the same line as "Presets:", whose 8 characters are cut
                // off; with nothing after them, the labels start on the next line.
                if (trim(t.substr(8)) != "") listing.presets.push_back(trim(t.substr(8)));
            } else if (inPresets) {
                listing.presets.push_back(t);
            }
            continue;
        }
        if (t.rfind("Port ", 0) == 0 && t.back() == ':') {
            // stoi stops at the colon, so "Port 12:" gives 12.
            port = &listing.ports[std::stoi(t.substr(5))];
            // Otherwise a line without a key at the start of this port would be filed under the
            // last key of the port before.
            key.clear();
            continue;
        }
        const size_t colon = t.find(':');
        std::string value = t;
        // A key is a word or two before a colon that is not part of a URI.
        if (colon != std::string::npos && t.compare(colon, 3, "://") != 0 && t.find(" = ") == std::string::npos) {
            key = t.substr(0, colon);
            value = trim(t.substr(colon + 1));
        }
        if (key == "Type")
            port->types.push_back(value);
        else if (key == "Symbol")
            port->symbol = value;
        else if (key == "Name")
            port->name = value;
        else if (key == "Designation")
            port->designation = value;
        else if (key == "Minimum")
            port->minimum = std::stod(value);
        else if (key == "Maximum")
            port->maximum = std::stod(value);
        else if (key == "Default")
            port->defaultValue = std::stod(value);
        else if (key == "Properties")
            port->properties.insert(value);
        else if (key == "Scale Points" && value.find(" = ") != std::string::npos) {
            // For 3 = "Saw" the value is 3 and the label loses its first and last character, the
            // quotes. The first " = " divides the two, so a label may contain another.
            const size_t eq = value.find(" = ");
            std::string label = value.substr(eq + 3);
            if (label.size() >= 2) label = label.substr(1, label.size() - 2);
            port->scalePoints[std::stod(value.substr(0, eq))] = label;
        }
    }
    return listing;
}

// lv2info runs once for the whole suite. The tests share the parsed listing and must only read it,
// or their results would depend on their order.
class LV2InfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { listing = new Listing(parse(runLv2Info())); }
    static void TearDownTestSuite() { delete listing; }
    static Listing* listing;
};
Listing* LV2InfoTest::listing = nullptr;

// The allowance is half a unit of the sixth decimal, plus a small relative part for large values.
// An expected 0.1234567 is listed as 0.123457, which is off by 3e-7 and passes.
bool near(double listed, float expected) {
    // lv2info prints six decimals.
    return std::fabs(listed - expected) <= 5e-7 + 1e-9 * std::fabs(expected);
}

TEST_F(LV2InfoTest, EveryParameterIsAControlInputWithTheCatalogueFacts) {
    SynthProgram initial[kNumPrograms];
    fillInitialBank(initial, kNyquist44k);
    for (int index = 0; index < params::kNumParams; ++index) {
        const params::ParamDescriptor& d = params::catalogue()[index];
        SCOPED_TRACE(d.name);
        // An assertion, because at() below would throw for a missing port; it ends the test at the
        // first gap.
        ASSERT_EQ(listing->ports.count(kFirstParameterPort + index), 1u);
        const ListedPort& p = listing->ports.at(kFirstParameterPort + index);
        const std::set<std::string> types(p.types.begin(), p.types.end());
        EXPECT_EQ(types, (std::set<std::string>{kLv2Prefix + "ControlPort", kLv2Prefix + "InputPort"}));
        EXPECT_EQ(p.symbol, lv2gen::portSymbol(index));
        EXPECT_EQ(p.name, d.name);

        // The cutoff port is listed in fractions of the sample rate, so its range and default are
        // divided by 44100 before comparing: 22050 Hz must appear as 0.5.
        const bool relative = d.conversion == params::Conversion::Cutoff;
        const float rate = 2.0f * kNyquist44k;
        const params::PortRange range = params::portRange(index, kNyquist44k);
        // The default of every other port is what the first initial program holds, converted to
        // port units; the channel's is the port value of channel 0.
        const float initialValue = index == params::kChannel ? params::channelToPort(0)
                                                             : params::readPortValue(index, initial[0], kNyquist44k);
        EXPECT_TRUE(near(p.minimum, relative ? range.minimum / rate : range.minimum)) << p.minimum;
        EXPECT_TRUE(near(p.maximum, relative ? range.maximum / rate : range.maximum)) << p.maximum;
        EXPECT_TRUE(near(p.defaultValue, relative ? initialValue / rate : initialValue)) << p.defaultValue;

        // The sets are compared whole, so a property too many fails just as a missing one does. A
        // list must be both integer and enumeration, and the channel is integer whatever its
        // descriptor says.
        std::set<std::string> expected;
        if (d.isSwitch()) expected.insert(kLv2Prefix + "toggled");
        if (d.isList() || d.isInteger() || index == params::kChannel) expected.insert(kLv2Prefix + "integer");
        if (d.isList()) expected.insert(kLv2Prefix + "enumeration");
        if (relative) expected.insert(kLv2Prefix + "sampleRate");
        EXPECT_EQ(p.properties, expected);

        // Stays empty for a parameter that is not a list, so stray scale points fail too. A list
        // with first value 1 and length 3 expects the points 1, 2 and 3.
        std::map<double, std::string> points;
        if (d.isList())
            for (int v = params::listFirstValue(d.list);
                 v < params::listFirstValue(d.list) + params::listLength(d.list); ++v)
                points[v] = params::valueName(d.list, v);
        EXPECT_EQ(p.scalePoints, points);
    }
}

TEST_F(LV2InfoTest, MidiInAndTwoAudioOutsFollowTheParameters) {
    // The total catches an extra port, which looking up the expected indices one by one would not
    // notice.
    EXPECT_EQ(static_cast<int>(listing->ports.size()), kNumPorts);
    const ListedPort& events = listing->ports.at(kEventsPort);
    EXPECT_EQ(events.symbol, kEventsSymbol);
    EXPECT_EQ(events.designation, kLv2Prefix + "control");
    EXPECT_EQ(std::set<std::string>(events.types.begin(), events.types.end()),
              (std::set<std::string>{"http://lv2plug.in/ns/ext/atom#AtomPort", kLv2Prefix + "InputPort"}));
    for (const int index : {kLeftOutputPort, kRightOutputPort}) {
        const ListedPort& out = listing->ports.at(index);
        EXPECT_EQ(std::set<std::string>(out.types.begin(), out.types.end()),
                  (std::set<std::string>{kLv2Prefix + "AudioPort", kLv2Prefix + "OutputPort"}));
    }
    EXPECT_EQ(listing->ports.at(kLeftOutputPort).symbol, kLeftOutputSymbol);
    EXPECT_EQ(listing->ports.at(kRightOutputPort).symbol, kRightOutputSymbol);
}

TEST_F(LV2InfoTest, FeaturesUiAndEveryFactoryPresetAreListed) {
    // The header's lines were trimmed only at their ends, so the spaces inside the texts searched
    // for must match lv2info's columns. The line break in the UI check demands that the class
    // follows directly after the UI's URI.
    const std::string& h = listing->header;
    EXPECT_NE(h.find("Required Features: http://lv2plug.in/ns/ext/urid#map"), std::string::npos) << h;
    EXPECT_NE(h.find("Extension Data:    http://lv2plug.in/ns/ext/state#interface"), std::string::npos) << h;
    EXPECT_NE(h.find(std::string(kUiUri) + "\nClass:  http://lv2plug.in/ns/extensions/ui#X11UI"), std::string::npos)
        << h;
    EXPECT_NE(h.find("Class:             Instrument Plugin"), std::string::npos) << h;
    EXPECT_EQ(static_cast<int>(listing->presets.size()), kNumPrograms);
    // The vector keeps repeated labels and the set drops them, so differing sizes reveal a
    // duplicate.
    const std::set<std::string> distinct(listing->presets.begin(), listing->presets.end());
    EXPECT_EQ(distinct.size(), listing->presets.size()) << "two presets share a label";
}

TEST(PortSymbolTest, SymbolsAreValidUniqueAndApartFromTheFixedPorts) {
    // Seeded with the fixed ports' symbols, so a parameter that takes one of them fails the
    // insertion below like any other duplicate.
    std::set<std::string> symbols = {kEventsSymbol, kLeftOutputSymbol, kRightOutputSymbol};
    for (int index = 0; index < params::kNumParams; ++index) {
        const std::string symbol = lv2gen::portSymbol(index);
        EXPECT_TRUE(lv2gen::isValidSymbol(symbol)) << symbol;
        EXPECT_TRUE(symbols.insert(symbol).second) << symbol << " twice";
    }
    // The two parameters named "Ring 2" both carry their index.
    EXPECT_EQ(lv2gen::portSymbol(params::kOsc2Ring), "ring_2_25");
    EXPECT_EQ(lv2gen::portSymbol(params::kOsc3Ring), "ring_2_32");
    EXPECT_EQ(lv2gen::portSymbol(params::kOsc1Ring), "ring_1");
    EXPECT_EQ(lv2gen::portSymbol(params::kFilterParam), "f_param");
    EXPECT_EQ(lv2gen::portSymbol(params::kMod8Amount), "m8_amnt");
    // An LV2 symbol must be a valid C identifier, so a leading digit, a space and an empty text
    // are all refused.
    EXPECT_FALSE(lv2gen::isValidSymbol("1st"));
    EXPECT_FALSE(lv2gen::isValidSymbol("a b"));
    EXPECT_FALSE(lv2gen::isValidSymbol(""));
}

}  // namespace
}  // namespace ostrel::lv2
