// GoogleTest's UnitTest and its listeners over our run's events: a listener of ours, added when the
// module is loaded, that keeps the run's suites, tests and results in GoogleTest's shape and tells
// the module's GoogleTest listeners.
#include <unistd.h>

#include <chrono>
#include <climits>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest-listeners.h>
#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestListener.h>
#include <zuvunittesting/TestThreads.h>
#include <boost/date_time/posix_time/posix_time.hpp>

namespace testing {
namespace internal {
namespace {

using zuvcore::UTF16String;

// Turns the driver's run events into GoogleTest's. DescribeTest stores what is known of a test
// under "Suite.Name"; as the run goes on, ListenerBridge builds the TestSuite and TestInfo objects
// inside the UnitTest, looks those facts up, and forwards each event to the appended listeners.
// The current suite and test in the UnitTest are the shared state: test start sets them, and
// failures and skips are added to that test until its end clears it. Registration adds the bridge
// to the driver during static initialization and removes it on unload.
struct Facts {
    std::string typeParam;
    std::string valueParam;
    std::string file;
    int line = -1;
};

// A local static is built at the first call, so DescribeTest can be called from the static
// initializers of other source files, whatever order they run in.
std::map<std::string, Facts>& FactsByName() {
    static std::map<std::string, Facts> facts;
    return facts;
}

// Copies by pointer and size, so null characters inside the text survive.
std::string Narrow(const UTF16String& text) {
    const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(text, nullptr);
    return std::string(bytes.data(), bytes.size());
}

// Milliseconds since the system clock's epoch, the same scale that OnRunStart computes from 1970
// for the run's start.
TimeInMillis NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "root.Suite.Name" without the root.
std::string GoogleTestName(const UTF16String& path) {
    // "root.Math.Add" becomes "Math.Add" and "root" alone becomes empty. The dot is part of the
    // prefix, so a path such as "rootless.Add" stays whole.
    std::string name = Narrow(path);
    const std::string root = "root.";
    if (name.compare(0, root.size(), root) == 0) {
        name.erase(0, root.size());
    } else if (name == "root") {
        name.clear();
    }
    return name;
}

// A failure's text without the "; file: ...; line: ...; function: ..." that our records add.
std::string MessageOf(const UTF16String& text) {
    std::string message = Narrow(text);
    // Searches from the end, so a message that quotes "; file: " itself loses only the part from
    // the last such mark. Text without the mark is returned whole.
    const std::size_t suffix = message.rfind("; file: ");
    if (suffix != std::string::npos) {
        message.erase(suffix);
    }
    return message;
}

// A record's message lines as one message: CR LF between lines, none at the end.
std::string LinesOf(const UTF16String& text) {
    std::string lines = Narrow(text);
    std::string out;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        // Only a carriage return directly before a line feed is dropped: "a\r\nb\r\n" becomes
        // "a\nb" once the loop below has taken the last line feed off, while a lone carriage
        // return stays.
        if (lines[at] == '\r' && at + 1 < lines.size() && lines[at + 1] == '\n') {
            continue;
        }
        out += lines[at];
    }
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

}  // namespace

void DescribeTest(const char* suite, const char* name, const char* typeParam, const char* valueParam, const char* file,
                  int line) {
    // The key must have the form that GoogleTestName gives, since AddTest looks it up by that.
    // Describing the same name again overwrites the earlier facts, and null texts are stored as
    // empty ones.
    Facts& facts = FactsByName()[std::string(suite) + "." + name];
    facts.typeParam = typeParam != nullptr ? typeParam : "";
    facts.valueParam = valueParam != nullptr ? valueParam : "";
    facts.file = file != nullptr ? file : "";
    facts.line = line;
}

// Writes straight into the UnitTest's fields, so they mirror the run while it is going on. mutex_
// guards the current test and its path, because failed checks can come from other threads than the
// one that starts and ends the tests.
class ListenerBridge final : public ::zuvunittesting::TestListener {
public:
    explicit ListenerBridge(UnitTest& unit) : unit_(unit) {}

    void OnRunStart(const ::zuvunittesting::RunStartEvent& event) override {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // The pointers are cleared before the suites they point into are destroyed. The lock
            // ends with this block: a listener told below may ask for the current test, and with
            // none set that leads to Unheard, which takes the same mutex.
            unit_.currentTest_ = nullptr;
            unit_.currentSuite_ = nullptr;
            unit_.suites_.clear();
        }
        unit_.adHoc_ = TestResult();
        unit_.elapsed_ = 0;
        // Without a usable start time the clock is read now; otherwise the value is the distance
        // from 1 January 1970 in milliseconds.
        unit_.start_ = event.startTime.is_not_a_date_time()
                           ? NowMillis()
                           : (boost::posix_time::ptime(event.startTime) -
                              boost::posix_time::ptime(boost::gregorian::date(1970, 1, 1)))
                                 .total_milliseconds();
        Forward(false, [this](TestEventListener& listener) { listener.OnTestProgramStart(unit_); });
        Forward(false, [this](TestEventListener& listener) { listener.OnTestIterationStart(unit_, 0); });
        Forward(false, [this](TestEventListener& listener) { listener.OnEnvironmentsSetUpStart(unit_); });
        // Start events go through the list forward and end events backward, so the listener that
        // was told first of a start is told last of its end.
        Forward(true, [this](TestEventListener& listener) { listener.OnEnvironmentsSetUpEnd(unit_); });
    }

    void OnTestStart(const UTF16String& testPath) override {
        const std::string full = GoogleTestName(testPath);
        // Cuts at the first dot: "Math.Sub.Add" belongs to the suite "Math" and is named "Sub.Add"
        // there. A name without a dot goes to the suite with the empty name.
        const std::size_t dot = full.find('.');
        const std::string suiteName = dot == std::string::npos ? std::string() : full.substr(0, dot);
        // The suite is opened before the test is added, so listeners hear of the suite's start
        // before that of its first test.
        TestSuite& suite = OpenSuite(suiteName);
        TestInfo& test = AddTest(suite, full, dot);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            unit_.currentTest_ = &test;
            // Kept with the root and unconverted, because the failure and skip events are compared
            // with it as they arrive.
            currentPath_ = testPath;
        }
        Forward(false, [&test](TestEventListener& listener) { listener.OnTestStart(test); });
    }

    void OnCheckFailed(const ::zuvunittesting::CheckFailureEvent& event) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A failure that names another test than the running one, or comes when none runs, is
        // dropped, so it cannot be charged to the wrong test.
        if (unit_.currentTest_ == nullptr || event.testPath != currentPath_) {
            return;
        }
        // GoogleTest holds the line as an int and uses -1 for an unknown one. Values above INT_MAX
        // become -1 here, before the narrowing cast, and 0 or less becomes -1 below.
        const long line = event.line > INT_MAX ? -1 : event.line;
        AddPart(TestPartResult(event.fatal ? TestPartResult::kFatalFailure : TestPartResult::kNonFatalFailure,
                               event.file, line <= 0 ? -1 : static_cast<int>(line), MessageOf(event.text).c_str()));
    }

    void OnTestSkipped(const UTF16String& testPath, const UTF16String& reason) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The same match as for failed checks; a skip carries no file or line, only its reason.
        if (unit_.currentTest_ != nullptr && testPath == currentPath_) {
            AddPart(TestPartResult(TestPartResult::kSkip, nullptr, -1, Narrow(reason).c_str()));
        }
    }

    // Completes the result before any listener sees it: first the times, then a failure part if
    // one is lacking, and only then the event.
    void OnTestEnd(const ::zuvunittesting::TestResult& result) override {
        TestInfo* test = unit_.currentTest_;
        if (test == nullptr) {
            return;
        }
        test->result_.elapsed_ = result.duration.total_milliseconds();
        if (unit_.currentSuite_ != nullptr) {
            // The suite's time is the sum of its tests' times: tests of 20 ms and 30 ms give 50
            // ms.
            unit_.currentSuite_->elapsed_ += test->result_.elapsed_;
        }
        const bool failed = result.outcome == ::zuvunittesting::TestOutcome::kFailed ||
                            result.outcome == ::zuvunittesting::TestOutcome::kError ||
                            result.outcome == ::zuvunittesting::TestOutcome::kUnknownError;
        // Failed() looks at the parts gathered so far. Without this step a test ended by an
        // exception would reach the listeners as passed; with a failed check already recorded no
        // second part is added.
        if (failed && !test->result_.Failed()) {
            // An exception ended it, which no check reported.
            const std::lock_guard<std::mutex> lock(mutex_);
            AddPart(TestPartResult(TestPartResult::kFatalFailure, nullptr, -1, LinesOf(result.failureText).c_str()));
        }
        // The destructor clears the current test after the listeners have been told, so they can
        // still ask for it during the event, and it does so even when Forward throws.
        struct Ends {
            ListenerBridge& bridge;
            ~Ends() {
                const std::lock_guard<std::mutex> lock(bridge.mutex_);
                bridge.unit_.currentTest_ = nullptr;
                bridge.currentPath_.clear();
            }
        } ends{*this};
        Forward(true, [test](TestEventListener& listener) { listener.OnTestEnd(*test); });
    }

    void OnSuiteEnd(const UTF16String& suitePath) override {
        // The end of a nested suite is ignored: "root.Math.Sub" gives "Math.Sub", which is not the
        // open suite "Math". That one closes when its own end arrives, or when a test of another
        // suite starts.
        if (unit_.currentSuite_ != nullptr && GoogleTestName(suitePath) == unit_.currentSuite_->name_) {
            CloseSuite();
        }
    }

    void OnRunEnd(const ::zuvunittesting::RunEndEvent& event) override {
        // A suite still open is closed first, so that its end comes before the events that end the
        // run.
        if (unit_.currentSuite_ != nullptr) {
            CloseSuite();
        }
        // Comes before the closing events so that the disabled tests are in the suites when
        // listeners read the counts there. The suites are kept afterwards, until the next run
        // starts.
        TellDisabled();
        unit_.elapsed_ = event.totalDuration.total_milliseconds();
        Forward(false, [this](TestEventListener& listener) { listener.OnEnvironmentsTearDownStart(unit_); });
        Forward(true, [this](TestEventListener& listener) { listener.OnEnvironmentsTearDownEnd(unit_); });
        Forward(true, [this](TestEventListener& listener) { listener.OnTestIterationEnd(unit_, 0); });
        Forward(true, [this](TestEventListener& listener) { listener.OnTestProgramEnd(unit_); });
    }

private:
    // The selected tests that did not run because they are disabled: our run tells no event for
    // them, but the driver, which hears the end of the run before any listener, has them in its
    // results by now.
    void TellDisabled() {
        ::zuvunittesting::TestDriver* driver = ::zuvunittesting::TestDriver::Instance();
        if (!driver->HasLastRun()) {
            return;
        }
        for (const ::zuvunittesting::TestResult& result : driver->GetLastRun().tests) {
            if (!result.disabled) {
                continue;
            }
            const std::string full = GoogleTestName(result.path);
            const std::size_t dot = full.find('.');
            // FindSuite and not OpenSuite: a suite holding only disabled tests is created for the
            // counts, yet its start and end are not announced.
            TestSuite& suite = FindSuite(dot == std::string::npos ? std::string() : full.substr(0, dot));
            TestInfo& test = AddTest(suite, full, dot);
            // Set before the event, so that the listener already sees a test that was not meant to
            // run.
            test.shouldRun_ = false;
            Forward(false, [&test](TestEventListener& listener) { listener.OnTestDisabled(test); });
        }
    }

    // Tells every listener of the list as it stands when the event begins (start events in the order
    // of the list, end events in reverse); one that throws does not keep the others from hearing
    // the event, and the first exception goes on to our run, which reports it.
    template <class Call>
    void Forward(bool reverse, const Call& call) {
        // A copy, so a listener may append or release listeners during the event without
        // disturbing the loop. One that is released stays in this copy and must not be deleted
        // before the event is over.
        const std::vector<TestEventListener*> listeners = unit_.listeners_.listeners_;
        std::exception_ptr first;
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            // With three listeners and reverse set, the indexes go 2, 1, 0.
            TestEventListener* listener = listeners[reverse ? listeners.size() - 1 - i : i];
            try {
                call(*listener);
            } catch (...) {
                if (!first) {
                    first = std::current_exception();
                }
            }
        }
        if (first) {
            std::rethrow_exception(first);
        }
    }

    // Under mutex_. Checks of a test's own threads arrive here on those threads.
    void AddPart(const TestPartResult& part) {
        // The current test must be set, which every caller checks first. As it is set, a listener
        // that asks for it during the event gets it without locking mutex_, which is already held
        // here and cannot be locked twice by one thread.
        unit_.currentTest_->result_.parts_.push_back(part);
        Forward(false, [&part](TestEventListener& listener) { listener.OnTestPartResult(part); });
    }

    TestSuite& FindSuite(const std::string& name) {
        for (const auto& suite : unit_.suites_) {
            if (suite->name_ == name) {
                return *suite;
            }
        }
        // The suites are held by pointer, so references handed out earlier stay good when the
        // vector grows. The start time is set only at creation and so keeps the first visit's
        // time.
        unit_.suites_.emplace_back(new TestSuite());
        TestSuite& suite = *unit_.suites_.back();
        suite.name_ = name;
        suite.start_ = NowMillis();
        return suite;
    }

    // GoogleTest's suites are not nested, and a shuffled run may come back to one.
    TestSuite& OpenSuite(const std::string& name) {
        if (unit_.currentSuite_ != nullptr && unit_.currentSuite_->name_ == name) {
            return *unit_.currentSuite_;
        }
        if (unit_.currentSuite_ != nullptr) {
            // At most one suite is open at a time. For tests ordered Math, Text, Math, the suite
            // Math is started and ended twice, but FindSuite returns the same object and its tests
            // add up there.
            CloseSuite();
        }
        TestSuite& suite = FindSuite(name);
        unit_.currentSuite_ = &suite;
        Forward(false, [&suite](TestEventListener& listener) { listener.OnTestSuiteStart(suite); });
        Forward(false, [&suite](TestEventListener& listener) { listener.OnTestCaseStart(suite); });
        return suite;
    }

    void CloseSuite() {
        TestSuite& suite = *unit_.currentSuite_;
        // Cleared before the events, so an exception from a listener cannot leave the suite open
        // to be closed a second time; the reference keeps it reachable for the calls below.
        unit_.currentSuite_ = nullptr;
        Forward(true, [&suite](TestEventListener& listener) { listener.OnTestSuiteEnd(suite); });
        Forward(true, [&suite](TestEventListener& listener) { listener.OnTestCaseEnd(suite); });
    }

    // Appends without looking for an earlier entry, so a test that runs twice within a run has two
    // entries. The full name is the key for the facts; without any, the fields keep their
    // defaults.
    TestInfo& AddTest(TestSuite& suite, const std::string& full, std::size_t dot) {
        suite.tests_.emplace_back(new TestInfo());
        TestInfo& test = *suite.tests_.back();
        test.suite_ = suite.name_;
        test.name_ = dot == std::string::npos ? full : full.substr(dot + 1);
        const auto facts = FactsByName().find(full);
        if (facts != FactsByName().end()) {
            test.typeParam_ = facts->second.typeParam;
            test.valueParam_ = facts->second.valueParam;
            test.file_ = facts->second.file;
            test.line_ = facts->second.line;
            // The suite takes the type parameter of the described test added last.
            suite.typeParam_ = test.typeParam_;
        }
        test.result_.start_ = NowMillis();
        return test;
    }

    UnitTest& unit_;
    std::mutex mutex_;
    // Empty while no test runs; changed only under mutex_, together with the current test.
    UTF16String currentPath_;

public:
    // The running test when this process heard no start of it: a worker of a parallel run, whose
    // events the console's process is told. Its TestInfo is kept apart from the run's suites, which
    // the console's process keeps; null when no test is running.
    const TestInfo* Unheard(const TestSuite** suite) {
        UTF16String running;
        if (!::zuvunittesting::RunningTestName(running)) {
            return nullptr;
        }
        const std::string full = Narrow(running);
        const std::lock_guard<std::mutex> lock(mutex_);
        // One entry is kept for each name, so repeated calls during a test return the same
        // pointers, and the entries stay as long as the bridge. When null is returned, *suite is
        // left as the caller set it.
        auto found = unheard_.find(full);
        if (found == unheard_.end()) {
            const std::size_t dot = full.find('.');
            std::unique_ptr<TestSuite> own(new TestSuite());
            own->name_ = dot == std::string::npos ? std::string() : full.substr(0, dot);
            TestInfo& test = AddTest(*own, full, dot);
            // Moving the owner into the map does not move the TestSuite or its TestInfo, so the
            // address taken from AddTest stays right.
            found = unheard_.emplace(full, std::make_pair(std::move(own), &test)).first;
        }
        *suite = found->second.first.get();
        return found->second.second;
    }

private:
    std::map<std::string, std::pair<std::unique_ptr<TestSuite>, TestInfo*>> unheard_;
};

namespace {

ListenerBridge& Bridge() {
    // The UnitTest is complete before the bridge is, and statics are destroyed in reverse, so the
    // bridge's reference to it holds until the bridge is gone.
    static ListenerBridge bridge(*UnitTest::GetInstance());
    return bridge;
}

// Adds the bridge to the driver when the module is loaded, and takes it away before the module's
// code goes.
struct Registration {
    Registration() { ::zuvunittesting::TestDriver::AddListener(&Bridge()); }
    ~Registration() { ::zuvunittesting::TestDriver::RemoveListener(&Bridge()); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
};
// Its constructor calls Bridge(), so the bridge is complete first and destroyed later; the
// destructor here still finds it alive when it removes it from the driver.
const Registration registration;

}  // namespace
}  // namespace internal

UnitTest::UnitTest() {
    char directory[4096];
    // getcwd returns null on failure, for example when the path does not fit the buffer;
    // workingDir_ is then left as it was.
    if (::getcwd(directory, sizeof directory) != nullptr) {
        workingDir_ = directory;
    }
}

UnitTest::~UnitTest() = default;

UnitTest* UnitTest::GetInstance() {
    static UnitTest instance;
    return &instance;
}

// Asks the run's own state first and turns to Unheard only when no test is current, so in the
// process that hears the events the answer is the suite that the listeners were told of.
const TestSuite* UnitTest::current_test_suite() const {
    if (currentTest_ != nullptr) {
        return currentSuite_;
    }
    const TestSuite* suite = nullptr;
    return internal::Bridge().Unheard(&suite) != nullptr ? suite : nullptr;
}

const TestInfo* UnitTest::current_test_info() const {
    if (currentTest_ != nullptr) {
        return currentTest_;
    }
    const TestSuite* suite = nullptr;
    return internal::Bridge().Unheard(&suite);
}

}  // namespace testing
