// Our records against the layout the binary interface fixes, field by field,
// and the interface IDs against their bytes in both platform orders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/vst3abi/IidTable.h"
#include "tests/vst3abi/LayoutTable.h"
#include "vst3/abi/Layout.h"

namespace {

TEST(Vst3Layout, EveryRecordSizeAndFieldOffset) {
    for (const auto& fact : layouttable::kLayout) EXPECT_EQ(fact.declared, fact.expected) << fact.what;
}

std::string hex(const vst3::Uid& uid) {
    std::string text;
    char digits[3];
    for (char byte : uid.bytes) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(byte));
        text += digits;
    }
    return text;
}

vst3::Uid fromWords(const char* hex, bool comOrder) {
    using iidtable::hexWord;
    return vst3::makeUidInOrder(comOrder, hexWord(hex, 0), hexWord(hex, 1), hexWord(hex, 2), hexWord(hex, 3));
}

// Off Windows the 16 bytes are the four words written out big-endian.
TEST(Vst3Iids, DeclaredBytesAreTheBigEndianWords) {
    for (const auto& fact : iidtable::kIids) EXPECT_EQ(hex(fact.declared), fact.bigEndianHex) << fact.name;
}

// The same words laid out as Windows hosts compare them, against byte lists
// found independently of our rule.
TEST(Vst3Iids, ComOrderMatchesTheWindowsByteLists) {
    int checked = 0;
    for (const auto& fact : iidtable::kIids) {
        if (!fact.comOrderHex) continue;
        EXPECT_EQ(hex(fromWords(fact.bigEndianHex, true)), fact.comOrderHex) << fact.name;
        ++checked;
    }
    EXPECT_GE(checked, 30);
}

// A host writes a class ID as its four words, read back out of the bytes in
// the platform's order.
TEST(Vst3Iids, WordsReadBackInBothOrders) {
    for (bool comOrder : {false, true}) {
        for (const auto& fact : iidtable::kIids) {
            vst3::Uid uid = fromWords(fact.bigEndianHex, comOrder);
            vst3::UidWords words = vst3::uidWordsInOrder(comOrder, uid.bytes);
            char text[33];
            std::snprintf(text, sizeof text, "%08X%08X%08X%08X", words.l1, words.l2, words.l3, words.l4);
            EXPECT_STREQ(text, fact.bigEndianHex) << fact.name << (comOrder ? " in COM order" : "");
        }
    }
}

TEST(Vst3Iids, MatchingComparesAllSixteenBytes) {
    vst3::Uid uid = vst3::IComponent::iid;
    EXPECT_TRUE(vst3::IComponent::iid.matches(uid.bytes));
    for (int i = 0; i < vst3::kTuidBytes; ++i) {
        vst3::Uid other = uid;
        other.bytes[i] ^= 1;
        EXPECT_FALSE(vst3::IComponent::iid.matches(other.bytes)) << "byte " << i;
    }
    EXPECT_FALSE(vst3::IComponent::iid.matches(nullptr));
}

TEST(Vst3Iids, EveryIdDistinct) {
    for (const auto& a : iidtable::kIids)
        for (const auto& b : iidtable::kIids)
            if (&a != &b) {
                EXPECT_FALSE(a.declared.matches(b.declared.bytes)) << a.name << " = " << b.name;
            }
}

}  // namespace
