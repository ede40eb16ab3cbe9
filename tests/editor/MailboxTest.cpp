// The hand-over between the threads that change parameters and the one
// that draws.
#include <gtest/gtest.h>

#include <vector>

#include "editor/ParameterMailbox.h"

namespace {

using ostrel::editor::ParameterMailbox;

// Keeps the text as a string of its own, so the checks after collect do not depend on the pointer
// the callback was given.
struct Applied {
    int index;
    float value;
    std::string text;
};

// Collecting also empties the mailbox, so a second call shows whether anything was left behind.
std::vector<Applied> collectAll(ParameterMailbox& box) {
    std::vector<Applied> out;
    box.collect([&](int i, float v, const char* t) { out.push_back(Applied{i, v, t}); });
    return out;
}

TEST(Mailbox, TextsTravelWholeUpToSevenCharacters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {nullptr, ""}, {"a", "a"}, {"1234567", "1234567"}, {"12345678", "1234567"}, {"-12.5 dB", "-12.5 d"}};
    for (const Case& c : cases) {
        // Seven characters and the terminator fill this buffer exactly.
        char text[8];
        ParameterMailbox::unpackText(ParameterMailbox::packText(c.in), text);
        EXPECT_STREQ(text, c.out);
    }
}

// Slots come out by index and not in the order they were posted. Slot 0 is posted twice and comes
// out once, with the later 0.625 and "e".
TEST(Mailbox, CollectGivesEachPostedSlotOnceWithItsLatestValue) {
    ParameterMailbox box;
    box.post(93, 0.25f, "a");
    box.post(0, 0.5f, "b");
    box.post(31, 0.75f, "c");
    box.post(32, 0.125f, "d");
    box.post(0, 0.625f, "e");
    std::vector<Applied> got = collectAll(box);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].index, 0);
    EXPECT_EQ(got[0].value, 0.625f);
    EXPECT_EQ(got[0].text, "e");
    EXPECT_EQ(got[1].index, 31);
    EXPECT_EQ(got[2].index, 32);
    EXPECT_EQ(got[3].index, 93);
    EXPECT_TRUE(collectAll(box).empty());
}

// A cleared post must not turn up in a later collect.
TEST(Mailbox, ClearDropsWhatWasNotCollected) {
    ParameterMailbox box;
    box.post(7, 0.5f, "x");
    box.clear();
    EXPECT_TRUE(collectAll(box).empty());
}

}  // namespace
