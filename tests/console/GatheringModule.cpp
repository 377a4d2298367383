// Test bodies for the console's gathered output: bodies that print and then crash, abort, hang or end
// with SIGTERM, one that prints every way a body can, suites of many silent and many printing passing
// tests, and one that frees the disk space that the output ran out of.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestListener.h>
#include <zuvunittesting/TestRegistry.h>
#include <zuvunittesting/zuvunittesting.h>

namespace {

void Prints(const char* what) {
    std::printf("printf before %s\n", what);
    const std::string line = std::string("write before ") + what + "\n";
    static_cast<void>(::write(STDOUT_FILENO, line.data(), line.size()));
}

void Nothing() {}

constexpr int kManyTests = 10000;

zuvunittesting::Test* MakeMany() {
    auto* suite = new zuvunittesting::TestSuite(std::string("Many"));
    for (int i = 0; i < kManyTests; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "T%05d", i);
        suite->AddTest(new zuvunittesting::TestFunction(zuvcore::utility::AsciiToUTF16(name, 6), &Nothing));
    }
    return suite;
}

const zuvcore::UTF16String& ManyName() {
    static const zuvcore::UTF16String name = zuvcore::utility::AsciiToUTF16("Many", 4);
    return name;
}

struct RegisterMany {
    RegisterMany() { zuvunittesting::TestRegistry::RegisterTest(ManyName(), &MakeMany); }
    ~RegisterMany() { zuvunittesting::TestRegistry::UnregisterTest(ManyName(), &MakeMany); }
} registerMany;

constexpr int kChattyTests = 1000;

// A body that writes to the trace stream, with printf, std::cout and write(2), a line each.
class Chatty : public zuvunittesting::TestCaseBase {
public:
    using TestCaseBase::TestCaseBase;
    void RunTest(zuvunittesting::TestContext& context) override {
        context.TraceOut() << "trace line" << zuvunittesting::LineEnd;
        std::printf("printf line\n");
        std::cout << "std::cout line" << std::endl;
        static const char kWrite[] = "write line\n";
        static_cast<void>(::write(STDOUT_FILENO, kWrite, sizeof kWrite - 1));
    }
};

zuvunittesting::Test* MakeChatter() {
    auto* suite = new zuvunittesting::TestSuite(std::string("Chatter"));
    for (int i = 0; i < kChattyTests; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "T%04d", i);
        suite->AddTest(new Chatty(zuvcore::utility::AsciiToUTF16(name, 5)));
    }
    return suite;
}

const zuvcore::UTF16String& ChatterName() {
    static const zuvcore::UTF16String name = zuvcore::utility::AsciiToUTF16("Chatter", 7);
    return name;
}

struct RegisterChatter {
    RegisterChatter() { zuvunittesting::TestRegistry::RegisterTest(ChatterName(), &MakeChatter); }
    ~RegisterChatter() { zuvunittesting::TestRegistry::UnregisterTest(ChatterName(), &MakeChatter); }
} registerChatter;

bool InPrints(const zuvcore::UTF16String& path) {
    return zuvcore::utility::UTF16to8(path, nullptr).find("root.Prints") == 0;
}

// Prints between the console's own lines, outside the bodies: at the suite's start and end and at
// each test's end, as a module's reporter might.
class Interjector : public zuvunittesting::TestListener {
    void OnSuiteStart(const zuvcore::UTF16String& suitePath) override {
        if (InPrints(suitePath)) {
            std::printf("listener: suite starts\n");
        }
    }
    void OnTestEnd(const zuvunittesting::TestResult& result) override {
        if (InPrints(result.path)) {
            static const char kLine[] = "listener: test ends\n";
            static_cast<void>(::write(STDOUT_FILENO, kLine, sizeof kLine - 1));
        }
    }
    void OnSuiteEnd(const zuvcore::UTF16String& suitePath) override {
        if (InPrints(suitePath)) {
            std::printf("listener: suite ends\n");
        }
    }
};

struct Listen {
    Listen() { zuvunittesting::TestDriver::AddListener(&interjector); }
    ~Listen() { zuvunittesting::TestDriver::RemoveListener(&interjector); }
    Interjector interjector;
} listen;

}  // namespace

ZUV_TEST(Dies, Before) {}
ZUV_TEST(Dies, Segfault) {
    Prints("SIGSEGV");
    std::raise(SIGSEGV);
}
ZUV_TEST(Dies, Abort) {
    Prints("abort");
    std::abort();
}
ZUV_TEST(Dies, Hang) {
    Prints("the hang");
    std::this_thread::sleep_for(std::chrono::seconds(30));
}
ZUV_TEST(Dies, Exit) {
    Prints("exit");
    std::exit(3);
}
// exit(0) inside a run: the console reports it on standard error and ends with status 1, after the
// standard streams' buffers (a line without its end here) have gone out.
ZUV_TEST(Dies, ExitZero) {
    Prints("exit(0)");
    std::printf("printf without a line end");
    std::exit(0);
}
ZUV_TEST(Dies, Terminates) {
    Prints("SIGTERM");
    std::raise(SIGTERM);
}

// Every way a body's text reaches standard output or standard error, in order.
ZUV_TEST_CONTEXT(Prints, Everything, context) {
    context.TraceOut() << "trace line" << zuvunittesting::LineEnd;
    std::printf("printf line\n");
    std::cout << "std::cout line" << std::endl;
    std::fprintf(stderr, "stderr line\n");
    static const char kWrite[] = "write line\n";
    static_cast<void>(::write(STDOUT_FILENO, kWrite, sizeof kWrite - 1));
    std::cerr << "std::cerr line" << std::endl;
    std::fflush(stdout);
    static_cast<void>(std::system("echo child line"));
    std::printf("printf without a flush\n");
}
ZUV_TEST(Prints, After) {}

// Removes the file that ZUV_GATHERING_FILLER names, which filled the disk that the output goes to.
ZUV_TEST(Space, Frees) {
    if (const char* filler = std::getenv("ZUV_GATHERING_FILLER")) {
        static_cast<void>(std::remove(filler));
    }
}
