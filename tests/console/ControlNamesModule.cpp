// Test cases whose names hold control characters, for what the console shows of them on a terminal.
#include <string>

#include <zuvunittesting/zuvunittesting.h>

namespace {

void Pass() {}

zuvunittesting::Test* CreateControls() {
    auto* suite = new zuvunittesting::TestSuite("Controls");
    // ESC with a screen-clearing sequence, BEL, a lone CR that would write over the line (also as the
    // last unit of the name, just before the line end), DEL, the C1
    // CSI (U+009B), a NUL; a TAB and a letter above U+009F are not controls.
    const std::string names[] = {"Escape\x1B[2J",
                                 "Bell\a",
                                 "Return\rOver",
                                 "Ends\r",
                                 "Delete\x7F",
                                 "Csi\xC2\x9B"
                                 "31m",
                                 std::string("Nul\0End", 7),
                                 "Tab\tHere",
                                 "Gr\xC3\xB6\xC3\x9F"
                                 "e"};
    for (const std::string& name : names) {
        suite->AddTest(
            new zuvunittesting::TestFunction(zuvcore::utility::UTF8to16(name.data(), name.size(), nullptr), &Pass));
    }
    return suite;
}

}  // namespace

ZUV_REGISTER_TEST("Controls", &CreateControls);
