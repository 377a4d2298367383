// GoogleMock's interface on zuvunittesting: GoogleTest's (gtest/gtest.h) with EXPECT_THAT and
// ASSERT_THAT over the matchers of gmock/gmock-matchers.h (the library's matcher objects). Mock objects
// are not supported: MOCK_METHOD, EXPECT_CALL and ON_CALL stop the build saying so.
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GMOCK_GMOCK_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GMOCK_GMOCK_H

#include <gtest/gtest.h>
#include <zuvunittesting/MatcherChecks.h>
#include <zuvunittesting/Matchers.h>

#include <gmock/gmock-matchers.h>

// value matches matcher; a failure says what was expected and why the value did not match. An
// ASSERT_THAT failure returns from the current function, as every ASSERT_ does.
#define EXPECT_THAT(value, matcher) \
    ZUV_GTEST_NONFATAL_(            \
        ::zuvunittesting::check::That((value), ::testing::internal::ToZuvMatcher(matcher), #value, #matcher))
#define ASSERT_THAT(value, matcher) \
    ZUV_GTEST_FATAL_(               \
        ::zuvunittesting::check::That((value), ::testing::internal::ToZuvMatcher(matcher), #value, #matcher))

#define ZUV_GTEST_NO_MOCKS_(name) \
    static_assert(sizeof(char) == 0, name ": mock objects are not supported by zuvunittesting's GoogleTest front end")
#define MOCK_METHOD(...) ZUV_GTEST_NO_MOCKS_("MOCK_METHOD")
#define MOCK_METHOD0(...) ZUV_GTEST_NO_MOCKS_("MOCK_METHOD0")
#define MOCK_METHOD1(...) ZUV_GTEST_NO_MOCKS_("MOCK_METHOD1")
#define MOCK_METHOD2(...) ZUV_GTEST_NO_MOCKS_("MOCK_METHOD2")
#define MOCK_METHOD3(...) ZUV_GTEST_NO_MOCKS_("MOCK_METHOD3")
#define MOCK_CONST_METHOD0(...) ZUV_GTEST_NO_MOCKS_("MOCK_CONST_METHOD0")
#define MOCK_CONST_METHOD1(...) ZUV_GTEST_NO_MOCKS_("MOCK_CONST_METHOD1")
#define EXPECT_CALL(...) ZUV_GTEST_NO_MOCKS_("EXPECT_CALL")
#define ON_CALL(...) ZUV_GTEST_NO_MOCKS_("ON_CALL")

#endif
