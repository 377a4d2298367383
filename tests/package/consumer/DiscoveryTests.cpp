// A user's module whose names test CTest discovery: nested suites, names that share prefixes, and
// names with spaces, semicolons, brackets, filter wildcards and text outside ASCII. One case fails
// when ZUV_DISCOVERY_FAIL=1, for the CTest JUnit report.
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

void FailsOnRequest() {
    const char* fail = std::getenv("ZUV_DISCOVERY_FAIL");
    if (fail != nullptr && std::strcmp(fail, "1") == 0) {
        ZUV_FAIL("fails on purpose for the CTest report");
    }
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
    return suite;
}
ZUV_REGISTER_TEST("OuterExtra", &CreateOuterExtra);

}  // namespace
