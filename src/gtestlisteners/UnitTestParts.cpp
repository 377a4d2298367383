// GoogleTest's list of listeners of a UnitTest and the UnitTest's counts of suites and tests, over the
// suites that the listener bridge keeps (ListenerBridge.cpp).
#include <cstddef>
#include <memory>
#include <vector>

#include <gtest/gtest-listeners.h>

namespace testing {
namespace internal {
namespace {

// The stand-ins for GoogleTest's printer and XML writer: our console prints and writes the reports.
class DefaultStandIn final : public EmptyTestEventListener {};

}  // namespace
}  // namespace internal

TestEventListeners::TestEventListeners()
    : printer_(new internal::DefaultStandIn()), xml_(new internal::DefaultStandIn()) {
    listeners_.push_back(printer_);
    listeners_.push_back(xml_);
}

// Deletes whatever is still listed. A listener that was released has left the list and belongs to
// whoever released it.
TestEventListeners::~TestEventListeners() {
    for (TestEventListener* listener : listeners_) {
        delete listener;
    }
}

// Takes ownership, so the listener must come from new and be listed only once, since the
// destructor deletes every entry. A null pointer is ignored, which lets the loops over the list
// call through each entry unchecked.
void TestEventListeners::Append(TestEventListener* listener) {
    if (listener != nullptr) {
        listeners_.push_back(listener);
    }
}

// Hands ownership back to the caller. A pointer that is not in the list, null included, gives null
// and changes nothing.
TestEventListener* TestEventListeners::Release(TestEventListener* listener) {
    for (auto at = listeners_.begin(); at != listeners_.end(); ++at) {
        if (*at == listener) {
            listeners_.erase(at);
            // Forgets the default too, so no pointer remains here to an object that the caller may
            // delete. The return right after matters as well, because erase has made the iterator
            // invalid.
            printer_ = printer_ == listener ? nullptr : printer_;
            xml_ = xml_ == listener ? nullptr : xml_;
            return listener;
        }
    }
    return nullptr;
}
namespace {
// Adds up what the function returns for each suite: 0 or 1 when suites are counted, a number of
// tests when tests are. Two suites with 3 and 4 tests give 7, and no suites give 0.
template <class Predicate>
int CountSuites(const std::vector<std::unique_ptr<TestSuite>>& suites, Predicate predicate) {
    int count = 0;
    for (const auto& suite : suites) {
        count += predicate(*suite);
    }
    return count;
}
}  // namespace

// A suite that should not run is counted neither here nor among the failed ones.
int UnitTest::successful_test_suite_count() const {
    return CountSuites(suites_, [](const TestSuite& s) { return s.should_run() && s.Passed() ? 1 : 0; });
}
int UnitTest::failed_test_suite_count() const {
    return CountSuites(suites_, [](const TestSuite& s) { return s.should_run() && s.Failed() ? 1 : 0; });
}
int UnitTest::test_suite_to_run_count() const {
    return CountSuites(suites_, [](const TestSuite& s) { return s.should_run() ? 1 : 0; });
}
int UnitTest::successful_test_count() const {
    return CountSuites(suites_, [](const TestSuite& s) { return s.successful_test_count(); });
}
int UnitTest::skipped_test_count() const {
    return CountSuites(suites_, [](const TestSuite& s) { return s.skipped_test_count(); });
}
int UnitTest::failed_test_count() const {
    return CountSuites(suites_, [](const TestSuite& s) { return s.failed_test_count(); });
}
int UnitTest::disabled_test_count() const {
    return CountSuites(suites_, [](const TestSuite& s) { return s.disabled_test_count(); });
}
int UnitTest::total_test_count() const {
    return CountSuites(suites_, [](const TestSuite& s) { return s.total_test_count(); });
}
int UnitTest::test_to_run_count() const {
    return CountSuites(suites_, [](const TestSuite& s) { return s.test_to_run_count(); });
}

// The index follows the order in which the bridge first created the suites, not their names. A
// negative index or one past the end gives null.
const TestSuite* UnitTest::GetTestSuite(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < suites_.size() ? suites_[static_cast<std::size_t>(i)].get()
                                                                  : nullptr;
}

}  // namespace testing
