// A user's module whose names test CTest discovery: nested suites, names that share prefixes, a suite
// named root, and names with spaces, semicolons, brackets, filter wildcards and text outside ASCII;
// cases that skip, alone in their test and beside a passing one. With ZUV_DISCOVERY_FAIL=1 one case
// fails and one fails before it skips, for the CTest JUnit report.
#include <cstdlib>
#include <cstring>
#include <string>

#include <zuvunittesting/zuvunittesting.h>

namespace {

using zuvunittesting::Test;
using zuvunittesting::TestFunction;
using zuvunittesting::TestSuite;

zuvcore::UTF16String Text(const std::string& utf8) {
    return zuvcore::utility::UTF8to16(utf8.data(), utf8.size(), nullptr);
}

void Passes() {}

bool FailureRequested() {
    const char* fail = std::getenv("ZUV_DISCOVERY_FAIL");
    return fail != nullptr && std::strcmp(fail, "1") == 0;
}

void FailsOnRequest() {
    if (FailureRequested()) {
        ZUV_FAIL("fails on purpose for the CTest report");
    }
}

void Skips() {
    ZUV_SKIP("skips on purpose for the CTest report");
}

// A failure recorded before a skip still fails the case, and CTest must show it failed.
void FailsOnRequestThenSkips() {
    ZUV_CHECK(!FailureRequested()) << "fails before its skip on purpose";
    ZUV_SKIP("skips after its check");
}

Test* CreateOuter() {
    auto* outer = new TestSuite("Outer");
    outer->AddTest(new TestFunction(Text("Shallow"), &Passes));
    auto* inner = new TestSuite("Inner");
    outer->AddTest(inner);
    for (const char* name : {"Deep", "Deeper", "with spaces", "semi;colon", "[brackets]", "a*b?c:d-e\\f",
                             "Gr\xc3\xb6\xc3\x9f"
                             "e"}) {
        inner->AddTest(new TestFunction(Text(name), &Passes));
    }
    outer->AddTest(new TestFunction(Text("Fails"), &FailsOnRequest));
    return outer;
}
ZUV_REGISTER_TEST("Outer", &CreateOuter);

Test* CreateOuterExtra() {
    auto* suite = new TestSuite("OuterExtra");
    suite->AddTest(new TestFunction(Text("Shallow"), &Passes));
    suite->AddTest(new TestFunction(Text("Skips"), &Skips));
    return suite;
}
ZUV_REGISTER_TEST("OuterExtra", &CreateOuterExtra);

Test* CreateSkipping() {
    auto* suite = new TestSuite("Skipping");
    suite->AddTest(new TestFunction(Text("Always"), &Skips));
    suite->AddTest(new TestFunction(Text("AfterCheck"), &FailsOnRequestThenSkips));
    return suite;
}
ZUV_REGISTER_TEST("Skipping", &CreateSkipping);

// A suite that is itself named root: its display names begin with "root.".
Test* CreateRootNamed() {
    auto* suite = new TestSuite("root");
    suite->AddTest(new TestFunction(Text("Nested"), &Passes));
    return suite;
}
ZUV_REGISTER_TEST("root", &CreateRootNamed);

}  // namespace
