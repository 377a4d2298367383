// The process-wide driver: owns the root suite and the run context, lists and runs test paths.
#ifndef ZUVUNITTESTING_TESTDRIVER_H
#define ZUVUNITTESTING_TESTDRIVER_H

#include <zuvcore/UTF16String.h>

#include "zuvunittesting/Export.h"
#include "zuvunittesting/TestContext.h"
#include "zuvunittesting/TestTree.h"

namespace zuvunittesting {

// The one driver of the process. Created by the first Instance(), destroyed by Terminate(). Instance
// and Terminate are thread-safe; everything else is used by one thread at a time.
class ZUVUNITTESTING_API TestDriver {
public:
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // The driver, created with an empty root suite named "root" on first use; never null. Once the
    // driver exists this is one atomic load. Exceptions of the creation leave no driver behind.
    static TestDriver* Instance();
    // Destroys the driver, its context and its whole tree of tests; does nothing when there is none.
    // Pointers from Instance() are invalid afterwards.
    static void Terminate();

    // Called by Run once the summary is written and flushed, just before the context is reset, so that
    // a host can read the run's results and whether it was stopped.
    using RunObserver = void (*)(const TestContext& context, void* userData);
    // Installs observer (null for none), to be called with userData after every Run; replaces the one
    // installed before. Not thread-safe: set it while no Run is in progress.
    static void SetRunObserver(RunObserver observer, void* userData);

    // The context of every listing and run; set its trace stream before List or Run.
    TestContext& Context() { return context_; }
    // The root suite, under which test modules hang their nodes.
    TestSuite& GetRootSuite() { return rootSuite_; }

    // Writes a heading, then the display names of the selected test cases, then an empty line.
    void List(const UTF16String& path);
    // Writes a heading, runs the selected test cases verbosely, then writes an empty line and the
    // summary.
    void Run(const UTF16String& path);

    // Appends a node to the root suite, which owns it from then on.
    ZUVUNITTESTING_HIDDEN void AddTest(Test* test);

private:
    TestDriver();
    ~TestDriver();

    TestSuite rootSuite_;
    TestContext context_;
};

}  // namespace zuvunittesting

#endif
