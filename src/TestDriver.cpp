// TestDriver: the process-wide owner of the test tree and the run context, and the listing and run.
#include "zuvunittesting/TestDriver.h"

#include <atomic>

#include <zuvcore/TextConversion.h>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/once.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include "TestLister.h"
#include "TestRegistry.h"
#include "TestRunner.h"
#include "zuvunittesting/LineEnd.h"

namespace zuvunittesting {

namespace {

// Read without the lock on the fast path of Instance, hence atomic.
std::atomic<TestDriver*> gInstance{nullptr};

boost::once_flag gDriverLockOnce = BOOST_ONCE_INIT;

// The host's hook for the end of a run; a file static keeps the driver's own layout unchanged.
TestDriver::RunObserver gRunObserver = nullptr;
void* gRunObserverData = nullptr;

boost::recursive_mutex& DriverLockStorage() {
    // Never destroyed by Terminate: the lock outlives every driver.
    static boost::recursive_mutex lock;
    return lock;
}

void CreateDriverLock() {
    DriverLockStorage();
}

// The lock that guards creating and destroying the driver, brought into being once even when two
// threads need it for the first time together.
boost::recursive_mutex& DriverLock() {
    boost::call_once(gDriverLockOnce, &CreateDriverLock);
    return DriverLockStorage();
}

template <std::size_t N>
UTF16String Ascii(const char (&text)[N]) {
    return zuvcore::utility::AsciiToUTF16(text, N - 1);
}

// Writes the title, the path as given (when there is one) and a colon, over a rule of as many "-" as
// the first line has code units.
void WriteHeading(zuvcore::UTF16OutputStream& out, const UTF16String& title, const UTF16String& path) {
    UTF16String line(title);
    if (!path.empty()) {
        line += Ascii(" (");
        line += path;
        line += Ascii(")");
    }
    line += Ascii(":");
    out << line << LineEnd;
    const UTF16String rule(line.size(), u'-');
    out << rule << LineEnd;
}

}  // namespace

TestDriver::TestDriver() : rootSuite_("root"), context_() {}

TestDriver::~TestDriver() = default;

TestDriver* TestDriver::Instance() {
    TestDriver* driver = gInstance.load(std::memory_order_acquire);
    if (driver != nullptr) {
        return driver;
    }
    boost::lock_guard<boost::recursive_mutex> guard(DriverLock());
    // Another thread may have created the driver while this one waited for the lock.
    driver = gInstance.load(std::memory_order_acquire);
    if (driver == nullptr) {
        // A throwing constructor frees the memory and leaves the pointer null for a later attempt.
        driver = new TestDriver();
        gInstance.store(driver, std::memory_order_release);
    }
    return driver;
}

void TestDriver::Terminate() {
    boost::lock_guard<boost::recursive_mutex> guard(DriverLock());
    TestDriver* driver = gInstance.load(std::memory_order_acquire);
    delete driver;
    gInstance.store(nullptr, std::memory_order_release);
    if (driver != nullptr) {
        // The registry's entries pointed into the tree just deleted; the next installation must
        // create their tests afresh.
        TestRegistry::ForgetInstalledTests();
    }
}

void TestDriver::SetRunObserver(RunObserver observer, void* userData) {
    gRunObserver = observer;
    gRunObserverData = userData;
}

void TestDriver::List(const UTF16String& path) {
    WriteHeading(context_.TraceOut(), Ascii("Installed tests"), path);
    try {
        context_.Specify(path);
        TestLister lister(context_);
        rootSuite_.Accept(lister);
        context_.TraceOut() << LineEnd;
        context_.TraceOut().flush();
    } catch (...) {
        // The next command must not inherit this selection.
        context_.Reset();
        throw;
    }
    context_.Reset();
}

void TestDriver::Run(const UTF16String& path) {
    WriteHeading(context_.TraceOut(), Ascii("Running tests"), path);
    try {
        context_.Specify(path);
        context_.SetVerbose(true);
        TestRunner runner(context_);
        rootSuite_.Accept(runner);
        context_.TraceOut() << LineEnd;
        context_.Summary();
        context_.TraceOut().flush();
        if (gRunObserver != nullptr) {
            gRunObserver(context_, gRunObserverData);
        }
    } catch (...) {
        // The next command must not inherit this selection, these results, the stop flag or the
        // verbose flag, whether the walk, the summary or the observer failed.
        context_.Reset();
        throw;
    }
    context_.Reset();
}

void TestDriver::AddTest(Test* test) {
    rootSuite_.AddTest(test);
}

}  // namespace zuvunittesting
