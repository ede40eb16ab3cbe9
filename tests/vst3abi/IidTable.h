// Every interface ID we declare, with its 16 bytes as the binary interface
// fixes them: in the big-endian order used off Windows, and in COM order on
// Windows (the last column, where an independent byte list exists).
#pragma once

#include "vst3/abi/AudioProcessor.h"
#include "vst3/abi/Component.h"
#include "vst3/abi/EditController.h"
#include "vst3/abi/Factory.h"
#include "vst3/abi/LinuxRunLoop.h"
#include "vst3/abi/Messages.h"
#include "vst3/abi/MidiMapping.h"
#include "vst3/abi/PlugView.h"
#include "vst3/abi/Stream.h"
#include "vst3/abi/Units.h"

namespace iidtable {

// One interface with the ID our header declares and the two spellings it may have to match. Each
// spelling is 32 upper-case hex digits without separators; comOrderHex may be null, and the row is
// then not checked on a platform that uses COM order.
struct IidFact {
    const char* name;
    vst3::Uid declared;
    const char* bigEndianHex;
    const char* comOrderHex;
};

// Takes 0 to 9 and upper-case A to F: 'C' gives 67 - 65 + 10 = 12. Nothing rejects other
// characters; a lower-case 'c' would give 44 and make the comparison fail.
constexpr int hexDigit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// Whether 16 bytes spell the 32 upper-case hex digits.
constexpr bool bytesAre(const vst3::Uid& uid, const char* hex) {
    // Two digits make one byte, "7A" being 7 * 16 + 10 = 122. The cast matters where char is
    // signed: a byte of 0xC0 would otherwise read as -64 and never equal 192.
    for (int i = 0; i < vst3::kTuidBytes; ++i)
        if (static_cast<unsigned char>(uid.bytes[i]) != hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1]))
            return false;
    return true;
}

// Reads the word-th group of eight digits, word being 0 to 3, with the first digit the most
// significant. Word 0 of "22888DDB156E45AE..." is 0x22888DDB and word 1 is 0x156E45AE.
constexpr vst3::uint32 hexWord(const char* hex, int word) {
    vst3::uint32 v = 0;
    for (int i = 0; i < 8; ++i) v = v * 16 + hexDigit(hex[8 * word + i]);
    return v;
}

using namespace vst3;

// The two columns differ in the first eight bytes only: COM order reverses the first four and
// swaps each of the next two pairs. For IPluginBase, 22888DDB 156E 45AE becomes DB8D8822 6E15
// AE45, and the last eight bytes stay. FUnknown reads the same both ways because its first eight
// bytes are zero. The position of a row is the index firstDeclaredMismatch returns, so moving rows
// changes what a reported number points to.
constexpr IidFact kIids[] = {
    {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046", "0000000000000000C000000000000046"},
    {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625", "DB8D88226E15AE458358B34808190625"},
    {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F", "1C814D7A11521F4AAED9D2EE0B43BF9F"},
    {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB", "50B607004BF20B4CA464EDB9F00B2ABB"},
    {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931", "ABA2554523C1574E9B12291036878931"},
    {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802", "31FF31E8D5F20143928EBBEE25697802"},
    {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D", "993F0442DAB73C45A569E79D9AAEC33D"},
    {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E", "E3BBD7DC42778D44A874AACC979C759E"},
    {"IEditController2", IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038", "59FE4E7F20F36749AC27A3AEAFB63038"},
    {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1", "6F15A4706E6E2640989148BFAA60D8D1"},
    {"IMessage", IMessage::iid, "936F033BC6C047DBBB0882F813C1E613", "3B036F93C0C6DB47BB0882F813C1E613"},
    {"IAttributeList", IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4", "EB0A5F1E7FCC3345A254401138AD5EE4"},
    {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1", "B5D64B3D3A91D24FA886E768A5EB92C1"},
    {"IProgramListData", IProgramListData::iid, "8683B01F7B354F70A2651DEC353AF4FF", "1FB08386357B704FA2651DEC353AF4FF"},
    {"IUnitHandler", IUnitHandler::iid, "4B5147F84654486B8DAB30BA163A3C56", "F847514B54466B488DAB30BA163A3C56"},
    {"IMidiMapping", IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5", "F7F90FDFB7496946B63AB7327ADBF5E5"},
    {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29", "0725C35B60D0EA49A6151B522B755B29"},
    {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3", "01AF7F36A9AF93468D4DA2A0ED0882A3"},
    {"Linux::IRunLoop", Linux::IRunLoop::iid, "18C3536697764F1A9C5B83857A871389", "6653C31876971A4F9C5B83857A871389"},
    {"Linux::IEventHandler", Linux::IEventHandler::iid, "561E65C913A0496F813A2C35654D7983",
     "C9651E56A0136F49813A2C35654D7983"},
    {"Linux::ITimerHandler", Linux::ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9",
     "4FD9BD1042417447821FAD8FECA72CA9"},
    {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6",
     "A3BEA093D00BDB458E890B0CC1E46AC6"},
    {"IComponentHandler2", IComponentHandler2::iid, "F040B4B3A36045ECABCDC045B4D5A2CC",
     "B3B440F060A3EC45ABCDC045B4D5A2CC"},
    {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B", "A26EBFC3993052479B6BF9901EE33E9B"},
    {"ISizeableStream", ISizeableStream::iid, "04F9549EE02F4E6E87E86A8747F4E17F", "9E54F9042FE06E4E87E86A8747F4E17F"},
    {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5", "CC95E5582DDB69498B6AAF8C36A664E5"},
    {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D",
     "639677A4B60B564AB44384A8466FEB9D"},
    {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA", "183A260107ED6F4F98C9D3564686F9BA"},
    {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44", "14422C3A6334FE49B2C4F397B9695A44"},
    {"IProcessContextRequirements", IProcessContextRequirements::iid, "2A654303EF764E3D95B5FE83730EF6D0",
     "0343652A76EF3D4E95B5FE83730EF6D0"},
    {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid, "65ED96908AC445258AADEF7A72EA703F", nullptr},
    {"IEditControllerHostEditing", IEditControllerHostEditing::iid, "C127120870594098B9DD34B36BB0195E", nullptr},
};

// The declared bytes against the column of the platform compiled for: the
// index of the first that differs, or -1.
constexpr int firstDeclaredMismatch() {
    int index = 0;
    for (const auto& fact : kIids) {
        // The choice follows kComUidOrder, so one build checks one column; an error in the other
        // column shows only on a platform that uses it.
        const char* expected = kComUidOrder ? fact.comOrderHex : fact.bigEndianHex;
        // The null test has to come first, as bytesAre reads the digits without asking whether
        // there are any.
        if (expected && !bytesAre(fact.declared, expected)) return index;
        // Rows passed over for want of a spelling are counted too, which keeps the result a true
        // index into kIids.
        ++index;
    }
    return -1;
}

}  // namespace iidtable
