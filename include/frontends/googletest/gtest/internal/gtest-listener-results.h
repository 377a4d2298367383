// What GoogleTest's listeners are told about: TestPartResult (one check's result), TestResult,
// TestInfo and TestSuite, filled from our run's events by the front end's listener bridge.
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_GTEST_LISTENER_RESULTS_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_GTEST_LISTENER_RESULTS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testing {

// Milliseconds, as GoogleTest counts time.
using TimeInMillis = std::int64_t;

namespace internal {
class ListenerBridge;
}  // namespace internal

// The result of one check (or skip) of a test: its kind, where it was made and its message.
class TestPartResult {
public:
    enum Type {
        kSuccess,
        kNonFatalFailure,
        kFatalFailure,
        kSkip,
    };
    // file may be null (unknown), line -1 (unknown).
    TestPartResult(Type type, const char* file, int line, const char* message)
        : type_(type), file_(file != nullptr ? file : ""), line_(line), message_(message) {}

    Type type() const { return type_; }
    bool passed() const { return Is(kSuccess); }
    bool skipped() const { return Is(kSkip); }
    bool nonfatally_failed() const { return Is(kNonFatalFailure); }
    bool fatally_failed() const { return Is(kFatalFailure); }
    bool failed() const { return nonfatally_failed() || fatally_failed(); }

    // Where the check was made: the source file, or null when it is not known (an exception, a
    // skip), and the line, or -1.
    const char* file_name() const { return file_.empty() ? nullptr : file_.c_str(); }
    int line_number() const { return line_; }
    // What it says. Without a stack trace to leave out, the summary is the whole message.
    const char* message() const { return message_.c_str(); }
    const char* summary() const { return message(); }

private:
    bool Is(Type type) const { return type_ == type; }

    Type type_;
    std::string file_;
    int line_;
    std::string message_;
};

// A key and value that a test recorded for the reports.
class TestProperty {
public:
    TestProperty(const std::string& key, const std::string& value) : key_(key), value_(value) {}
    const char* key() const { return key_.c_str(); }
    const char* value() const { return value_.c_str(); }

private:
    std::string key_;
    std::string value_;
};

// The results of one test: its parts in the order they happened, and its time.
class TestResult {
public:
    int total_part_count() const { return static_cast<int>(parts_.size()); }
    int test_property_count() const { return static_cast<int>(properties_.size()); }
    // Neither failed nor skipped.
    bool Passed() const { return !Skipped() && !Failed(); }
    // Skipped and not failed.
    bool Skipped() const { return !Failed() && Has(TestPartResult::kSkip); }
    bool Failed() const { return Has(TestPartResult::kFatalFailure) || Has(TestPartResult::kNonFatalFailure); }
    bool HasFatalFailure() const { return Has(TestPartResult::kFatalFailure); }
    bool HasNonfatalFailure() const { return Has(TestPartResult::kNonFatalFailure); }
    TimeInMillis elapsed_time() const { return elapsed_; }
    // Milliseconds since the epoch when the test started.
    TimeInMillis start_timestamp() const { return start_; }
    // The i-th part (0-based); i must be below total_part_count().
    const TestPartResult& GetTestPartResult(int i) const { return parts_.at(static_cast<std::size_t>(i)); }
    const TestProperty& GetTestProperty(int i) const { return properties_.at(static_cast<std::size_t>(i)); }

private:
    friend class internal::ListenerBridge;
    bool Has(TestPartResult::Type type) const {
        for (const TestPartResult& part : parts_) {
            if (part.type() == type) {
                return true;
            }
        }
        return false;
    }

    std::vector<TestPartResult> parts_;
    std::vector<TestProperty> properties_;
    TimeInMillis elapsed_ = 0;
    TimeInMillis start_ = 0;
};

// One test as GoogleTest names it: the test path "Suite.Name" has the suite "Suite" and the name
// "Name"; "Prefix/Suite.Name/0" the suite "Prefix/Suite" and the name "Name/0".
class TestInfo {
public:
    TestInfo(const TestInfo&) = delete;
    TestInfo& operator=(const TestInfo&) = delete;

    const char* test_suite_name() const { return suite_.c_str(); }
    const char* test_case_name() const { return suite_.c_str(); }
    const char* name() const { return name_.c_str(); }
    // The type of a typed test and the parameter of a value-parameterised one, as text; null for
    // other tests (and for those the front end did not describe).
    const char* type_param() const { return typeParam_.empty() ? nullptr : typeParam_.c_str(); }
    const char* value_param() const { return valueParam_.empty() ? nullptr : valueParam_.c_str(); }
    // Where the test was defined, when the front end knows it ("" and -1 otherwise).
    const char* file() const { return file_.c_str(); }
    int line() const { return line_; }
    bool is_in_another_shard() const { return false; }
    // False for a disabled test that the run did not run.
    bool should_run() const { return shouldRun_; }
    bool is_reportable() const { return true; }
    const TestResult* result() const { return &result_; }

private:
    friend class internal::ListenerBridge;
    TestInfo() = default;

    std::string suite_;
    std::string name_;
    std::string typeParam_;
    std::string valueParam_;
    std::string file_;
    int line_ = -1;
    bool shouldRun_ = true;
    TestResult result_;
};

// The tests of one suite that the latest run met, in the order they ran.
class TestSuite {
public:
    TestSuite(const TestSuite&) = delete;
    TestSuite& operator=(const TestSuite&) = delete;

    const char* name() const { return name_.c_str(); }
    // The type of a typed suite, or null.
    const char* type_param() const { return typeParam_.empty() ? nullptr : typeParam_.c_str(); }
    bool should_run() const { return test_to_run_count() > 0; }
    int successful_test_count() const {
        return Count([](const TestInfo& t) { return t.should_run() && t.result()->Passed(); });
    }
    int skipped_test_count() const {
        return Count([](const TestInfo& t) { return t.should_run() && t.result()->Skipped(); });
    }
    int failed_test_count() const {
        return Count([](const TestInfo& t) { return t.should_run() && t.result()->Failed(); });
    }
    int disabled_test_count() const {
        return Count([](const TestInfo& t) { return !t.should_run(); });
    }
    int reportable_disabled_test_count() const { return disabled_test_count(); }
    int reportable_test_count() const { return total_test_count(); }
    int test_to_run_count() const {
        return Count([](const TestInfo& t) { return t.should_run(); });
    }
    int total_test_count() const { return static_cast<int>(tests_.size()); }
    bool Passed() const { return !Failed(); }
    bool Failed() const { return failed_test_count() > 0; }
    TimeInMillis elapsed_time() const { return elapsed_; }
    TimeInMillis start_timestamp() const { return start_; }
    // The i-th test (0-based), or null when i is out of range.
    const TestInfo* GetTestInfo(int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < tests_.size() ? tests_[static_cast<std::size_t>(i)].get()
                                                                     : nullptr;
    }
    const TestResult& ad_hoc_test_result() const { return adHoc_; }

private:
    friend class internal::ListenerBridge;
    TestSuite() = default;
    template <class Predicate>
    int Count(Predicate predicate) const {
        int count = 0;
        for (const auto& test : tests_) {
            count += predicate(*test) ? 1 : 0;
        }
        return count;
    }

    std::string name_;
    std::string typeParam_;
    std::vector<std::unique_ptr<TestInfo>> tests_;
    TestResult adHoc_;
    TimeInMillis elapsed_ = 0;
    TimeInMillis start_ = 0;
};
using TestCase = TestSuite;

}  // namespace testing

#endif
