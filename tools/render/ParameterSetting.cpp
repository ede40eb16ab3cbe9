#include "tools/render/ParameterSetting.h"

#include <cctype>
#include <charconv>
#include <system_error>
#include <vector>

#include "tools/common/PluginLibrary.h"
#include "tools/render/NameMatch.h"

namespace ostrel::render {

namespace {

using hosting::dispatch;

// Host values probed for a value text: fine enough for every step of a
// parameter with up to 65537 values (a pulse width 0..65536), and exact
// binary fractions, so the probe is the same on every platform.
constexpr int kProbeSteps = 65536;

template <typename T>
bool parseWhole(const std::string& text, T& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Larger than the 8 + 1 bytes the interface allows, so that an overlong
// answer is cut here instead of overrunning.
std::string askText(AEffect* effect, VstInt32 opcode, VstInt32 index) {
    char text[256] = {};
    dispatch(effect, opcode, index, 0, text);
    text[sizeof(text) - 1] = 0;
    return text;
}

std::string shown(AEffect* effect, int index, float value) {
    effect->setParameter(effect, index, value);
    return askText(effect, effGetParamDisplay, index);
}

bool findIndex(AEffect* effect, const std::string& key, int& index, std::string& error) {
    const int count = effect->numParams;
    if (parseWhole(key, index)) {
        if (index >= 0 && index < count) return true;
        error = "parameter " + key + " does not exist (the plug-in has " + std::to_string(count) + ")";
        return false;
    }
    std::vector<std::string> names;
    for (int n = 0; n < count; ++n) names.push_back(askText(effect, effGetParamName, n));
    size_t found = 0;
    if (!findNamed(names, key, found, error)) return false;
    index = (int)found;
    return true;
}

bool readsAsNumber(const std::string& text, double& number) { return parseWhole(text, number); }

// How well a shown text answers the wanted one: the same text, the same
// but for case, or the same number ("1" for "1.000000", "22050" for
// "22050.00").
enum class Match { None, Number, Loose, Exact };

Match compare(const std::string& shownText, const std::string& wanted, bool wantedIsNumber, double wantedNumber) {
    if (shownText == wanted) return Match::Exact;
    if (sameIgnoringCase(shownText, wanted)) return Match::Loose;
    double number;
    if (wantedIsNumber && readsAsNumber(shownText, number) && number == wantedNumber) return Match::Number;
    return Match::None;
}

bool findValue(AEffect* effect, int index, const ParameterSetting& setting, float& hostValue, std::string& error) {
    const float before = effect->getParameter(effect, index);
    double wantedNumber = 0.0;
    const bool wantedIsNumber = readsAsNumber(setting.valueText, wantedNumber);

    Match best = Match::None;
    float found = 0.0f;
    // A continuous parameter rarely shows the wanted number at a probe: the
    // first pair of probes whose numbers enclose it is searched by halving.
    float below = -1.0f, above = -1.0f;
    double previous = 0.0;
    bool previousIsNumber = false;
    for (int step = 0; step <= kProbeSteps && best != Match::Exact; ++step) {
        const float value = (float)step / (float)kProbeSteps;
        const std::string text = shown(effect, index, value);
        const Match match = compare(text, setting.valueText, wantedIsNumber, wantedNumber);
        if (match > best) {
            best = match;
            found = value;
        }
        double number;
        const bool isNumber = readsAsNumber(text, number);
        if (wantedIsNumber && below < 0.0f && isNumber && previousIsNumber &&
            (previous - wantedNumber) * (number - wantedNumber) < 0.0) {
            below = (float)(step - 1) / (float)kProbeSteps;
            above = value;
        }
        previous = number;
        previousIsNumber = isNumber;
    }
    if (best == Match::None && below >= 0.0f) {
        double low;
        readsAsNumber(shown(effect, index, below), low);
        const bool lowIsBelow = low < wantedNumber;
        for (int round = 0; round < 64 && best == Match::None; ++round) {
            const float middle = below + (above - below) * 0.5f;
            if (middle == below || middle == above) break;
            const std::string text = shown(effect, index, middle);
            if (compare(text, setting.valueText, true, wantedNumber) != Match::None) {
                best = Match::Number;
                found = middle;
                break;
            }
            double number;
            if (!readsAsNumber(text, number)) break;
            if ((number < wantedNumber) == lowIsBelow)
                below = middle;
            else
                above = middle;
        }
    }
    if (best == Match::None) {
        effect->setParameter(effect, index, before);
        error = "no setting of parameter " + std::to_string(index) + " ('" + askText(effect, effGetParamName, index) +
                "') shows '" + setting.valueText + "'";
        return false;
    }
    // The plug-in's own answer for the setting is the value a host would
    // store; it is taken when it shows the same text.
    const std::string wanted = shown(effect, index, found);
    const float answered = effect->getParameter(effect, index);
    hostValue = answered >= 0.0f && answered <= 1.0f && shown(effect, index, answered) == wanted ? answered : found;
    return true;
}

}  // namespace

bool parseParameterSetting(const std::string& text, ParameterSetting& out, std::string& error) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "--param wants INDEX=VALUE or NAME=VALUE, not '" + text + "'";
        return false;
    }
    out = ParameterSetting{};
    out.key = text.substr(0, equals);
    const std::string value = text.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        out.byText = true;
        out.valueText = value.substr(1, value.size() - 2);
        return true;
    }
    float number;
    if (!parseWhole(value, number)) {
        out.byText = true;
        out.valueText = value;
        return true;
    }
    if (!(number >= 0.0f && number <= 1.0f)) {
        error = "--param wants a host value from 0 to 1 or a value text, not '" + text +
                "' (a text that reads as a number goes in double quotes: " + out.key + "=\"" + value + "\")";
        return false;
    }
    out.hostValue = number;
    return true;
}

bool resolveParameterSetting(AEffect* effect, const ParameterSetting& setting, int& index, float& hostValue,
                             std::string& error) {
    if (!findIndex(effect, setting.key, index, error)) return false;
    if (!setting.byText) {
        hostValue = setting.hostValue;
        return true;
    }
    return findValue(effect, index, setting, hostValue, error);
}

}  // namespace ostrel::render
