// The bounded text copies into the interface's fixed fields: never past the
// buffer, always terminated, UTF-8 widened to UTF-16 correctly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vst3/abi/Strings.h"

namespace {

struct Utf16Case {
    const char* what;
    const char* utf8;
    // In UTF-16 units, terminator included: capacity 4 leaves room for the three letters of "Res".
    size_t capacity;
    std::u16string expected;
};

TEST(Vst3Strings, Utf16CopiesAreBoundedTerminatedAndDecoded) {
    // With capacity 3, the a and the terminator leave one unit free, while the surrogate pair
    // needs two, so neither half is written. A malformed sequence yields one U+FFFD as a whole:
    // the three bytes ED A0 80 become a single replacement.
    const Utf16Case cases[] = {
        {"ASCII", "Cutoff", 128, u"Cutoff"},
        {"empty", "", 8, u""},
        {"null source", nullptr, 8, u""},
        {"cut to capacity", "Resonance", 4, u"Res"},
        {"capacity 1 leaves only the terminator", "abc", 1, u""},
        {"two-byte sequence", "\xC2\xB0\x43", 8, u"\u00B0C"},
        {"three-byte sequence", "\xE2\x82\xAC", 8, u"\u20AC"},
        {"four-byte sequence as a surrogate pair", "a\xF0\x9F\x8E\xB9", 8, u"a\U0001F3B9"},
        {"a pair that does not fit is dropped whole", "a\xF0\x9F\x8E\xB9", 3, u"a"},
        {"stray continuation byte", "a\x80z", 8, u"a\uFFFDz"},
        {"sequence cut by the end", "a\xE2\x82", 8, u"a\uFFFD"},
        {"sequence cut by a new character", "\xE2\x82z", 8, u"\uFFFDz"},
        {"encoded surrogate refused", "\xED\xA0\x80", 8, u"\uFFFD"},
        {"beyond the last code point refused", "\xF4\x90\x80\x80", 8, u"\uFFFD"},
        {"byte never valid", "\xFF\x62", 8, u"\uFFFDb"},
    };
    for (const auto& c : cases) {
        // A guard unit past the capacity shows any write beyond it.
        std::vector<vst3::char16> buffer(c.capacity + 1, 0x5A5A);
        vst3::copyUtf16(buffer.data(), c.capacity, c.utf8);
        // Reads up to the first zero unit. The buffer was filled with a non-zero value, so the
        // copy must have written the terminator itself.
        EXPECT_EQ(std::u16string(buffer.data()), c.expected) << c.what;
        EXPECT_EQ(buffer[c.capacity], 0x5A5A) << c.what << ": wrote past the capacity";
    }
}

TEST(Vst3Strings, String128TakesAtMost127Units) {
    vst3::String128 text;
    std::string longName(300, 'x');
    vst3::copyUtf16(text, longName.c_str());
    // The 300 letters are cut so that the terminator takes the last of the 128 units.
    EXPECT_EQ(std::u16string(text).size(), 127u);
}

TEST(Vst3Strings, AsciiCopiesAreBoundedAndTerminated) {
    char field[8];
    // Non-zero filler, so the terminator found afterwards can only come from the copy.
    std::fill(std::begin(field), std::end(field), '#');
    vst3::copyAscii(field, "Instrument|Synth");
    EXPECT_STREQ(field, "Instrum");
    // A null source must still clear the field, which holds "Instrum" from the copy before.
    vst3::copyAscii(field, nullptr);
    EXPECT_STREQ(field, "");
}

TEST(Vst3Strings, NarrowingKeepsAsciiOnly) {
    char text[8];
    // The degree sign becomes one question mark, and the z is cut because seven characters and the
    // terminator fill the eight bytes.
    vst3::narrowAscii(text, sizeof text, u"1.5\u00B0 kHz");
    EXPECT_STREQ(text, "1.5? kH");
    vst3::narrowAscii(text, sizeof text, nullptr);
    EXPECT_STREQ(text, "");
}

}  // namespace
