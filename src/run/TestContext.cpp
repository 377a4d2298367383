// The run context: selection by path, flags, results, total time and the summary report.
#include <zuvunittesting/TestContext.h>

#include <stdexcept>
#include <utility>

#include <zuvcore/TextConversion.h>

#include <zuvunittesting/LineEnd.h>
#include "run/Timing.h"

namespace zuvunittesting {

namespace {

// Each length counts the units of its literal without the terminator, 4 for "root" and 5 for
// "root.", and goes as a count to find and insert in Specify, so literal and length must change
// together.
constexpr zuvcore::UTF16Char kRoot[] = u"root";
constexpr std::size_t kRootLength = 4;
constexpr zuvcore::UTF16Char kRootPrefix[] = u"root.";
constexpr std::size_t kRootPrefixLength = 5;

// Only A to Z fold: paths are compared without any locale, so that a selection means the same on
// every host.
inline zuvcore::UTF16Char FoldAscii(zuvcore::UTF16Char unit) {
    // The sum is computed as an int, hence the cast back; 'R' (0x52) plus 0x20 gives 'r' (0x72).
    return (unit >= u'A' && unit <= u'Z') ? static_cast<zuvcore::UTF16Char>(unit + (u'a' - u'A')) : unit;
}

// The match is by code units and knows nothing of the dots between names: "root.Math" matches
// "root.math.Add" and also "root.Mathematics.Add". An empty prefix matches every text.
bool IsFoldedPrefix(const UTF16String& prefix, const UTF16String& text) {
    const std::size_t length = prefix.size();
    if (length > text.size()) {
        return false;
    }
    const zuvcore::UTF16Char* p = prefix.data();
    const zuvcore::UTF16Char* t = text.data();
    for (std::size_t i = 0; i < length; ++i) {
        // Units that are already equal skip the folding.
        if (p[i] != t[i] && FoldAscii(p[i]) != FoldAscii(t[i])) {
            return false;
        }
    }
    return true;
}

// The fixed texts of the summary, made once on first use.
struct SummaryTexts {
    UTF16String totalTestTime = Ascii("Total Test Time: ");
    UTF16String testSummary = Ascii("Test Summary:");
    UTF16String countIndent = Ascii("    ");
    UTF16String wereRun = Ascii(" test(s) were run.");
    UTF16String failed = Ascii(" test(s) failed.");
    UTF16String failedTests = Ascii("    Failed tests:");
    UTF16String pathIndent = Ascii("        ");

    // N includes the literal's terminating null, so N - 1 units are converted.
    template <std::size_t N>
    static UTF16String Ascii(const char (&text)[N]) {
        return zuvcore::utility::AsciiToUTF16(text, N - 1);
    }
};

const SummaryTexts& GetSummaryTexts() {
    // The initialisation of a local static is thread-safe, and one that throws is tried again at
    // the next call.
    static const SummaryTexts texts;
    return texts;
}

}  // namespace

// The stop flag became atomic without changing the context's layout.
static_assert(sizeof(std::atomic<bool>) == sizeof(bool) && alignof(std::atomic<bool>) == alignof(bool),
              "the stop flag keeps the size and alignment of a bool");
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set without a lock");

TestContext::TestContext() : traceOut_(nullptr), stop_(false), verbose_(false), totalDuration_(0, 0, 0, 0) {}

// Written out because an atomic cannot be copied; the flag's current value is read instead. Both
// contexts then write to the same trace stream, which neither owns.
TestContext::TestContext(const TestContext& other)
    : selectedPaths_(other.selectedPaths_),
      traceOut_(other.traceOut_),
      stop_(other.ShouldStop()),
      verbose_(other.verbose_),
      passedTests_(other.passedTests_),
      failedTests_(other.failedTests_),
      totalDuration_(other.totalDuration_) {}

TestContext& TestContext::operator=(const TestContext& other) {
    if (this != &other) {
        // Copies first, then non-throwing moves: running out of memory leaves this context unchanged.
        std::set<UTF16String> selectedPaths(other.selectedPaths_);
        std::vector<UTF16String> passedTests(other.passedTests_);
        std::vector<UTF16String> failedTests(other.failedTests_);
        selectedPaths_ = std::move(selectedPaths);
        traceOut_ = other.traceOut_;
        stop_.store(other.ShouldStop(), std::memory_order_relaxed);
        verbose_ = other.verbose_;
        passedTests_ = std::move(passedTests);
        failedTests_ = std::move(failedTests);
        totalDuration_ = other.totalDuration_;
    }
    return *this;
}

TestContext::~TestContext() = default;

// Stores the path as a prefix for IncludesTest: "Math.Add" becomes "root.Math.Add", while
// "root.Math" stays as it is. An empty path becomes "root." and so selects everything below the
// root. The set drops duplicates.
void TestContext::Specify(const UTF16String& path) {
    UTF16String pattern = path;
    if (pattern.find(kRoot, 0, kRootLength) != 0) {
        pattern.insert(0, kRootPrefix, kRootPrefixLength);
    }
    selectedPaths_.insert(std::move(pattern));
}

// One matching pattern is enough. With nothing specified, as after Reset, no path is included.
bool TestContext::IncludesTest(const UTF16String& path) {
    if (path.empty()) {
        return false;
    }
    for (const UTF16String& pattern : selectedPaths_) {
        if (IsFoldedPrefix(pattern, path)) {
            return true;
        }
    }
    return false;
}

// Relaxed order makes only the flag itself visible to other threads; it publishes no other write.
// The flag stays set until Reset or an assignment replaces it.
void TestContext::Stop() {
    stop_.store(true, std::memory_order_relaxed);
}

void TestContext::SetVerbose(bool verbose) {
    verbose_ = verbose;
}

// Only the address is kept, so the stream must outlive its use here.
void TestContext::SetTraceOut(zuvcore::UTF16OutputStream& stream) {
    traceOut_ = &stream;
}

zuvcore::UTF16OutputStream& TestContext::TraceOut() const {
    if (traceOut_ == nullptr) {
        throw std::logic_error("TestContext: no trace stream is set; call SetTraceOut first");
    }
    return *traceOut_;
}

void TestContext::AddPassedTest(const UTF16String& path) {
    passedTests_.push_back(path);
}

// Summary adds the sizes of the two lists to get the number of tests run, so a test belongs in
// just one of them, once.
void TestContext::AddFailedTest(const UTF16String& path) {
    failedTests_.push_back(path);
}

void TestContext::AddDuration(const boost::posix_time::time_duration& duration) {
    // time_duration's own addition carries the special values (not-a-date-time, the infinities).
    totalDuration_ = totalDuration_ + duration;
}

// The trace stream is kept on purpose: TestDriver resets the context after each listing and run,
// and the next one writes its heading to the same stream before anything else is set up.
void TestContext::Reset() {
    selectedPaths_.clear();
    stop_.store(false, std::memory_order_relaxed);
    verbose_ = false;
    passedTests_.clear();
    failedTests_.clear();
    totalDuration_ = boost::posix_time::time_duration(0, 0, 0, 0);
}

void TestContext::Summary() const {
    // Throws when no stream is set, before any work is done.
    zuvcore::UTF16OutputStream& out = TraceOut();
    // Everything that can fail for lack of memory is made before the first line is written.
    const SummaryTexts& texts = GetSummaryTexts();
    const UTF16String phrase = internal::TimingPhrase(totalDuration_);
    const long long failedCount = static_cast<long long>(failedTests_.size());
    // With 3 passed and 2 failed paths this is 5.
    const long long runCount = static_cast<long long>(passedTests_.size()) + failedCount;

    out << texts.totalTestTime << phrase << LineEnd;
    out << LineEnd;
    out << texts.testSummary << LineEnd;
    out << texts.countIndent << runCount << texts.wereRun << LineEnd;
    out << texts.countIndent << failedCount << texts.failed << LineEnd;
    if (failedCount != 0) {
        out << texts.failedTests << LineEnd;
        // Failed paths appear in the order they were added.
        for (const UTF16String& path : failedTests_) {
            out << texts.pathIndent << path << LineEnd;
        }
    }
}

}  // namespace zuvunittesting
