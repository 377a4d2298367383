// A module whose listener needs only the light core of the listener's header (ListenerCore.h): a
// check around every test, which takes the test paths by reference without reading them, and the
// counts at the end of a run. compile.ListenerCoreIncludes checks that this file pulls in no string,
// vector or stream.
#include <cstdio>

#include <zuvunittesting/ListenerCore.h>
#include <zuvunittesting/TestMacros.h>

namespace {
int openFiles = 0;  // what the module's code must give back

// Fails every test that leaves a file open; says at the end of a run how many tests failed.
class FileCheck : public zuvunittesting::TestListener {
public:
    void OnTestStart(const zuvcore::UTF16String&) override { before_ = openFiles; }
    void OnTestBodyEnd(const zuvcore::UTF16String&) override {
        ZUV_CHECK_EQUAL(openFiles, before_) << "files left open";
    }
    void OnRunEnd(const zuvunittesting::RunEndEvent& event) override {
        std::fprintf(stderr, "file check: %zu of %zu tests failed\n", event.testsFailed, event.testsRun);
    }

private:
    int before_ = 0;
};
FileCheck check;
struct Install {
    Install() { zuvunittesting::AddListener(&check); }
    ~Install() { zuvunittesting::RemoveListener(&check); }
} install;
}  // namespace

ZUV_TEST(CoreFiles, OpenAndClose) {
    ++openFiles;
    --openFiles;
}

ZUV_TEST(CoreFiles, LeftOpen) {
    ++openFiles;
}
