// A module whose listener is defined and added with the light headers alone, as the listeners' page
// shows: TestListener.h with its AddListener, the test header and the trace line, no driver header
// and no Boost (compile.ListenerHeaderIncludes checks that this file pulls in none). A leak check
// around every test and one line per failed test.
#include <zuvunittesting/TestListener.h>
#include <zuvunittesting/TestMacros.h>
#include <zuvunittesting/Trace.h>

namespace {
int openFiles = 0;  // what the module's code must give back

// Fails every test that leaves a file open, and prints one line per failed test.
class Guard : public zuvunittesting::TestListener {
public:
    void OnTestStart(const zuvcore::UTF16String&) override { before_ = openFiles; }
    void OnTestBodyEnd(const zuvcore::UTF16String&) override {
        ZUV_CHECK_EQUAL(openFiles, before_) << "files left open";
    }
    void OnTestEnd(const zuvunittesting::TestResult& result) override {
        if (result.outcome == zuvunittesting::TestOutcome::kFailed) {
            zuvunittesting::Trace(u"[ FAILED ] " + result.path);
        }
    }

private:
    int before_ = 0;
};
Guard guard;
struct Install {
    Install() { zuvunittesting::AddListener(&guard); }
    ~Install() { zuvunittesting::RemoveListener(&guard); }
} install;
}  // namespace

ZUV_TEST(Files, OpenAndClose) {
    ++openFiles;
    --openFiles;
}

ZUV_TEST(Files, LeftOpen) {
    ++openFiles;
}

ZUV_TEST(Files, AfterTheLeak) {
    ++openFiles;
    --openFiles;
}
