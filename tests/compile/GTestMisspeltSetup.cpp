// A GoogleTest fixture whose Setup() (for SetUp) would never be called: the build stops, naming the fix.
#include "gtest/gtest.h"

class Account : public testing::Test {
protected:
    void Setup() {}
};

TEST_F(Account, Opens) {}
