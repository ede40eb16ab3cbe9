// The XSETTINGS block reader against blocks as managers write them, and
// against every way another program's block can be cut short or lie.
#include <gtest/gtest.h>

#include "gui/platform/x11/XSettings.h"
#include "tests/editor/XSettingsBlock.h"

namespace ostrel::test {
namespace {

// Builds blocks with XSettingsBlock and asks the reader for one integer by name. Well-formed
// blocks must give the value in both byte orders; truncated or altered ones must give nothing. The
// altered blocks are patched at fixed offsets, so those cases depend on the builder's exact
// layout.
constexpr const char* kName = "Net/DoubleClickTime";

std::optional<int32_t> find(const std::vector<unsigned char>& block, const char* name = kName) {
    return findXSettingsInteger(block.data(), block.size(), name);
}

XSettingsBlock desktop(bool bigEndian) {
    XSettingsBlock block(bigEndian);
    // The wanted integer comes last, so the reader has to step over a padded string, a colour and
    // another integer to reach it.
    block.string("Net/ThemeName", "Adwaita").colour("Gtk/Color").integer("Net/CursorBlink", 1).integer(kName, 250);
    return block;
}

TEST(XSettings, FindsTheIntegerAmongSettingsOfEveryTypeInEitherByteOrder) {
    for (bool bigEndian : {false, true}) {
        const std::vector<unsigned char> block = desktop(bigEndian).bytes();
        EXPECT_EQ(find(block), 250) << bigEndian;
        EXPECT_EQ(find(block, "Net/CursorBlink"), 1) << bigEndian;
        EXPECT_EQ(find(block, "Net/ThemeName"), std::nullopt) << "a string is no integer";
        EXPECT_EQ(find(block, "Gtk/Color"), std::nullopt) << "a colour is no integer";
        EXPECT_EQ(find(block, "Net/DoubleClick"), std::nullopt) << "only the whole name";
    }
    // A negative value is stored as its unsigned bit pattern and must come back with its sign.
    EXPECT_EQ(find(XSettingsBlock().integer(kName, -5).bytes()), -5);
}

TEST(XSettings, ABlockCutShortAnywhereGivesTheValueOnlyWhenItIsWhole) {
    const std::vector<unsigned char> block = desktop(false).bytes();
    // The value looked for fills the block's last four bytes, so even one missing byte cuts into
    // it. A setting added after it would break this loop.
    for (size_t size = 0; size < block.size(); ++size)
        EXPECT_EQ(findXSettingsInteger(block.data(), size, kName), std::nullopt) << size;
    EXPECT_EQ(findXSettingsInteger(nullptr, block.size(), kName), std::nullopt);
}

TEST(XSettings, ABlockThatLiesEndsAtItsEnd) {
    const std::vector<unsigned char> good = XSettingsBlock().integer("A", 1).bytes();
    struct Case {
        const char* what;
        std::vector<unsigned char> block;
    } cases[] = {
        {"more settings counted than written", XSettingsBlock().integer("A", 1).bytesCounting(0xffffffffu)},
        {"fewer counted", XSettingsBlock().integer("A", 1).integer(kName, 9).bytesCounting(1)},
        {"a byte order of neither kind",
         [&] {
             auto b = good;
             b[0] = 7;
             return b;
         }()},
        {"a name longer than the block",
         [&] {
             auto b = good;
             // The first setting starts at 12, after the header; its name length is at 14 and 15,
             // here raised from 1 to 65535.
             b[14] = 0xff;
             b[15] = 0xff;
             return b;
         }()},
        {"a type of a later protocol",
         [&] {
             auto b = XSettingsBlock().integer("A", 1).integer(kName, 9).bytes();
             // The length of an unknown type's value can't be known, so the integer behind it must
             // not be found either.
             b[12] = 3;
             return b;
         }()},
        {"a string longer than the block",
         [&] {
             auto b = XSettingsBlock().string("A", "xy").integer(kName, 9).bytes();
             // Header 12, type and name length 4, padded name 4, serial 4: byte 24 is the low byte
             // of the string's length, which goes from 2 to 255.
             b[24] = 0xff;
             return b;
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(find(c.block), std::nullopt) << c.what;
}

}  // namespace
}  // namespace ostrel::test
