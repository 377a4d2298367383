// A GoogleTest file, unchanged, built by zuv_test with the GoogleTest front end.
#include <gtest/gtest.h>

#include <string>

namespace {

int Twice(int value) {
    return 2 * value;
}

class Words : public testing::Test {
protected:
    void SetUp() override { word = "zuv"; }
    std::string word;
};

}  // namespace

TEST(Numbers, Doubles) {
    EXPECT_EQ(Twice(2), 4);
    ASSERT_GT(Twice(3), 5) << "three doubled";
}

TEST_F(Words, HasThreeLetters) {
    EXPECT_EQ(word.size(), 3u);
}

TEST(Numbers, DISABLED_NotRun) {
    FAIL() << "a disabled test runs only when asked";
}
