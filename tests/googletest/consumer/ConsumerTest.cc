// A client's GoogleTest file: it uses std::cout, std::string, std::vector and std::unique_ptr without
// including their headers, as files written for GoogleTest do.
#include "gtest/gtest.h"

namespace {

class Stack : public testing::Test {
protected:
    void SetUp() override { values_ = std::make_unique<std::vector<std::string>>(); }
    std::unique_ptr<std::vector<std::string>> values_;
};

TEST_F(Stack, StartsEmpty) {
    std::cout << "checking\n";
    EXPECT_TRUE(values_->empty());
    values_->push_back("x");
    ASSERT_EQ(values_->size(), 1u);
    EXPECT_EQ(values_->back(), "x");
}

class Sizes : public testing::TestWithParam<std::size_t> {};
TEST_P(Sizes, Fit) {
    EXPECT_LE(GetParam(), 8u);
}
INSTANTIATE_TEST_SUITE_P(Small, Sizes, testing::Values(1u, 8u));

TEST(Text, Equal) {
    EXPECT_STREQ(std::string("a").c_str(), "a");
    EXPECT_NEAR(1.0, 1.05, 0.1);
}

}  // namespace
