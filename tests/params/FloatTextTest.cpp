// The float text must equal the C library's "%f" in the C locale character
// for character, and must not follow a host's change of locale.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "params/FloatText.h"

namespace ostrel::params {
namespace {

// Compares the project's fixed six-decimal float formatter with snprintf's "%f", using the full
// text from both, and checks the eight-character parameter text against literal strings. The
// fixture first makes sure the numeric locale is "C", since the reference text depends on it.
// Special values, random bit patterns, the parameter range and exact rounding ties are covered in
// turn. The last test switches to a decimal-comma locale itself, under a guard that restores the
// old one.
std::string libcText(float value) {
    char buffer[kFloatScratchSize];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    return buffer;
}

std::string ourText(float value) {
    char buffer[kFloatScratchSize];
    const std::size_t length = formatFixedSix(value, buffer, sizeof buffer);
    // The returned length excludes the terminator.
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
}

std::string paramText(float value) {
    char text[9];
    std::memset(text, '#', sizeof text);
    formatFloatParam(value, text);
    EXPECT_EQ(text[8], 0);
    return text;
}

class FloatTextTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. Passing nullptr to setlocale only
    // asks for the current name and changes nothing.
    void SetUp() override {
        // The comparison is only meaningful against the C locale's texts.
        ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    }
};

TEST_F(FloatTextTest, Examples) {
    EXPECT_EQ(paramText(1.0f), "1.000000");
    EXPECT_EQ(paramText(22050.0f), "22050.00");
    EXPECT_EQ(paramText(-0.5f), "-0.50000");
    EXPECT_EQ(paramText(0.0f), "0.000000");
    EXPECT_EQ(paramText(-0.0f), "-0.00000");
    // The nearest float to 286.65 is about 286.649994, and the cut after eight characters leaves
    // 286.6499.
    EXPECT_EQ(paramText(286.65f), "286.6499");
    // The cut can remove whole digits as well: 1000000000.000000 loses two of them along with its
    // decimals.
    EXPECT_EQ(paramText(1e9f), "10000000");
    EXPECT_EQ(paramText(std::numeric_limits<float>::infinity()), "inf");
}

TEST_F(FloatTextTest, SpecialValuesMatchTheCLibrary) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Besides zeros, infinities and NaNs of both signs, the list holds 2^32, the first whole
    // number beyond 32 bits, and values around 5e-7, where the sixth decimal turns from 0 to 1.
    const float specials[] = {0.0f,
                              -0.0f,
                              inf,
                              -inf,
                              nan,
                              std::copysign(nan, -1.0f),
                              FLT_MAX,
                              -FLT_MAX,
                              FLT_MIN,
                              -FLT_MIN,
                              std::numeric_limits<float>::denorm_min(),
                              1e9f,
                              4294967296.0f,
                              1e10f,
                              1e-7f,
                              5e-7f,
                              4.9999997e-7f,
                              5.0000006e-7f};
    for (float v : specials) EXPECT_EQ(ourText(v), libcText(v)) << "bits " << std::bit_cast<uint32_t>(v);
}

TEST_F(FloatTextTest, LongestTextFitsTheDocumentedSize) {
    // The length is one sign, 39 digits, the point and six decimals. With the terminator that
    // fills the 48-byte buffer below exactly.
    EXPECT_EQ(ourText(-FLT_MAX).size(), 47u);
    char small[48];
    EXPECT_EQ(formatFixedSix(-FLT_MAX, small, sizeof small), 47u);
    EXPECT_EQ(std::string(small), libcText(-FLT_MAX));
}

// Random bit patterns cover every exponent, denormals included.
TEST_F(FloatTextTest, RandomFloatsOfAllMagnitudesMatchTheCLibrary) {
    // The fixed seed repeats the same bit patterns on every run, so a reported failure can be
    // reproduced.
    std::mt19937 random(20240611u);
    int mismatches = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = std::bit_cast<float>(static_cast<uint32_t>(random()));
        // The counter rises only on a mismatch, because && skips it otherwise. All mismatches are
        // counted but only the first ten are printed.
        if (ourText(v) != libcText(v) && ++mismatches <= 10)
            ADD_FAILURE() << "bits " << std::bit_cast<uint32_t>(v) << ": " << ourText(v) << " vs " << libcText(v);
    }
    EXPECT_EQ(mismatches, 0);
}

// The values an engine parameter actually takes: 0..65536 on a fine grid.
TEST_F(FloatTextTest, ParameterRangeMatchesTheCLibrary) {
    std::mt19937 random(7u);
    // Starting at -100 gives roughly 150 negative values among the 100000.
    std::uniform_real_distribution<float> range(-100.0f, 65536.0f);
    int mismatches = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = range(random);
        if (ourText(v) != libcText(v) && ++mismatches <= 10)
            ADD_FAILURE() << v << ": " << ourText(v) << " vs " << libcText(v);
    }
    EXPECT_EQ(mismatches, 0);
}

// A float lies exactly half-way between two six-decimal texts only when its
// fraction is an odd number of 128ths; those round half to even. Their
// neighbours one unit away must round away from the tie.
TEST_F(FloatTextTest, HalfwayCasesRoundLikeTheCLibrary) {
    constexpr int kFractionSteps = 128;
    int mismatches = 0;
    auto check = [&](float v) {
        if (ourText(v) != libcText(v) && ++mismatches <= 10)
            ADD_FAILURE() << "bits " << std::bit_cast<uint32_t>(v) << ": " << ourText(v) << " vs " << libcText(v);
    };
    // Whole parts below 2^17 need at most 17 bits and the 128ths need 7, which together fill a
    // float's 24-bit precision, so the ties are exact. Above 512 the step of 509 keeps the run
    // short.
    for (int whole = 0; whole < (1 << 17); whole += (whole < 512 ? 1 : 509)) {
        for (int odd = 1; odd < kFractionSteps; odd += 2) {
            const float tie = static_cast<float>(whole) + static_cast<float>(odd) / kFractionSteps;
            for (float v : {tie, -tie, std::nextafter(tie, 0.0f), std::nextafter(tie, FLT_MAX)}) check(v);
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ourText(1.0f / 128), "0.007812");  // tie, down to even
    EXPECT_EQ(ourText(3.0f / 128), "0.023438");  // tie, up to even
}

TEST_F(FloatTextTest, ScratchTooSmallGivesAnEmptyText) {
    // The full text, 12345.000000, needs 13 bytes with its terminator. The expected result is an
    // empty string, not a shortened number.
    char tiny[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(formatFixedSix(12345.0f, tiny, sizeof tiny), 0u);
    EXPECT_EQ(tiny[0], 0);
}

// Restores the locale the test found, whatever happens in between.
class LocaleGuard {
public:
    // The name must be copied, since a later setlocale call may overwrite the string that the
    // returned pointer refers to.
    LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    // Being a destructor, this also runs when a skip or a failed ASSERT leaves the test early.
    ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST(FloatTextLocaleTest, DecimalCommaLocaleStillWritesAPoint) {
    LocaleGuard guard;
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    const char* chosen = nullptr;
    for (const char* name : names) {
        // A locale that is not installed returns null and leaves the current one in place, so the
        // next spelling can be tried.
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    }
    if (!chosen) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (apt-get install locales; generate de_DE.UTF-8)";

    char comma[32];
    // Shows that the locale really changes the C library's output. Without this check the test
    // could pass under a locale that writes a point anyway.
    std::snprintf(comma, sizeof comma, "%f", 1.5);
    ASSERT_STREQ(comma, "1,500000") << "the " << chosen << " locale does not use a decimal comma";

    const std::string before = std::setlocale(LC_ALL, nullptr);
    EXPECT_EQ(paramText(1.5f), "1.500000");
    EXPECT_EQ(paramText(-0.5f), "-0.50000");
    EXPECT_EQ(paramText(22050.0f), "22050.00");
    EXPECT_EQ(ourText(1234567.25f), "1234567.250000");
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before) << "formatting changed the locale";
}

}  // namespace
}  // namespace ostrel::params
