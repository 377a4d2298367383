// A fixture for tests that drive the library through its console commands.
#ifndef ZUVTEST_LIBRARYSESSION_H
#define ZUVTEST_LIBRARYSESSION_H

#include <string>

#include <gtest/gtest.h>
#include <zuvcore/Console.h>
#include <zuvcore/UTF16Stream.h>
#include <zuvunittesting/Library.h>
#include <zuvunittesting/TestDriver.h>

#include "TestSupport.h"

namespace zuvtest {

// Each test starts with the commands freshly registered and an empty tree, and ends with the library
// stopped. Base is the gtest fixture to build on (::testing::TestWithParam<...> for parameterised tests).
template <class Base = ::testing::Test>
class LibrarySession : public Base {
protected:
    void SetUp() override {
        zuvunittesting::Terminate();
        zuvunittesting::Initialize();
    }
    void TearDown() override { zuvunittesting::Terminate(); }

    static zuvunittesting::TestSuite& Root() { return zuvunittesting::TestDriver::Instance()->GetRootSuite(); }

    // Executes the console line, which a command must take, and returns all that out holds afterwards.
    static std::string Run(const std::string& line, zuvcore::oUTF16StringStream& out) {
        EXPECT_EQ(zuvcore::console::ExecuteCommandLine(U(line), out), zuvcore::console::ExecuteResult::kExecuted)
            << line;
        return Utf8(out.view());
    }
};

}  // namespace zuvtest

#endif
