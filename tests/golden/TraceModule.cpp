// The golden module of trace lines: written with Trace.h on the light test header, from a body, from
// a thread the body starts and at the module's load.
#include <string>
#include <string_view>
#include <thread>

#include <zuvunittesting/TestMacros.h>
#include <zuvunittesting/Trace.h>

namespace {

// No test runs while the console loads the module: standard error gets the line.
struct TracedAtLoad {
    TracedAtLoad() { zuvunittesting::Trace("at load"); }
} tracedAtLoad;

ZUV_TEST(Trace, Texts) {
    zuvunittesting::Trace(
        "UTF-8: Gr\xC3\xB6\xC3\x9F"
        "e");
    zuvunittesting::Trace(u"UTF-16: \u00E9t\u00E9 \U0001F600");
    zuvunittesting::Trace(std::string("a std::string"));
    zuvunittesting::Trace(std::u16string(u"a std::u16string"));
    zuvunittesting::Trace(std::string_view("a view, cut here").substr(0, 6));
    zuvunittesting::Trace("counted, not to the end", 7);
    zuvunittesting::Trace("");
    zuvunittesting::Trace(static_cast<const char*>(nullptr));
    zuvunittesting::Trace(static_cast<const char16_t*>(nullptr), 3);
    zuvunittesting::Trace("after the empty lines");
}

// The lines come before the failure's, in the order they were written.
ZUV_TEST(Trace, BeforeAFailure) {
    zuvunittesting::Trace("before the check");
    ZUV_CHECK_EQUAL(1 + 1, 3);
    zuvunittesting::Trace("after the check");
}

// The test's stream is its runner thread's: another thread's lines go to standard error.
ZUV_TEST(Trace, FromAThread) {
    std::thread worker([] {
        zuvunittesting::Trace("from a thread");
        zuvunittesting::Trace(u"from a thread in UTF-16: \u00E9");
    });
    worker.join();
    zuvunittesting::Trace("back on the test's thread");
}

}  // namespace
