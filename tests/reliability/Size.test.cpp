// Size: a tree a thousand suites deep and a suite of 200,000 cases list and run whole, the cost grows
// linearly with the number of cases, and the stack that each level of the walk takes is measured.
#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <zuvcore/Console.h>
#include <zuvunittesting/Library.h>
#include <zuvunittesting/TestDriver.h>

#include "FailingAllocator.h"
#include "LibrarySession.h"
#include "TestSupport.h"
#include "run/TestRunner.h"
#include "selection/TestLister.h"

namespace zuvunittesting {
namespace {

using zuvcore::console::ExecuteCommandLine;
using zuvtest::U;
using zuvtest::Utf8;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Under AddressSanitizer every allocation and every access costs several times more; a quarter of the
// cases keeps that build within seconds and still far beyond any real suite.
constexpr int kWideCases = kSanitized ? 50000 : 200000;
constexpr int kDepth = 1000;

void Passes() {}

void AddCase(TestSuite& suite, const std::string& name) {
    auto testCase = std::make_unique<TestFunction>(U(name), &Passes);
    suite.AddTest(testCase.get());
    testCase.release();
}

// Hangs a chain of suites S0.S1...S<depth-1> under root; with casesOnEveryLevel each suite holds a
// case named Case before its child suite, otherwise only the deepest suite holds one.
void AddChain(TestSuite& root, int depth, bool casesOnEveryLevel) {
    TestSuite* parent = &root;
    for (int level = 0; level < depth; ++level) {
        auto suite = std::make_unique<TestSuite>("S" + std::to_string(level));
        TestSuite* current = suite.get();
        if (casesOnEveryLevel || level == depth - 1) {
            AddCase(*current, "Case");
        }
        parent->AddTest(suite.release());
        parent = current;
    }
}

std::string CaseName(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "Case%06d", index);
    return name;
}

// Reads a text line by line, each line ending with CR LF, and keeps the first difference from what
// the caller expects, so that a mismatch among a million lines gives one readable failure.
class Transcript {
public:
    explicit Transcript(std::string text) : text_(std::move(text)) {}

    void Expect(const std::string& expected) {
        std::string line;
        if (Next(line) && line != expected) {
            Mismatch("\"" + line + "\", expected \"" + expected + "\"");
        }
    }
    // A line of the given beginning followed by a timing phrase.
    void ExpectTiming(const std::string& beginning) {
        std::string line;
        if (Next(line) &&
            (line.compare(0, beginning.size(), beginning) != 0 || !IsTimingPhrase(line, beginning.size()))) {
            Mismatch("\"" + line + "\", expected \"" + beginning + "<timing phrase>\"");
        }
    }
    void ExpectEnd() {
        if (firstDifference_.empty() && position_ != text_.size()) {
            Mismatch("more text than expected: \"" + text_.substr(position_, 200) + "\"");
        }
        EXPECT_EQ(firstDifference_, "");
    }
    long LinesRead() const { return lines_; }

private:
    bool Next(std::string& line) {
        if (!firstDifference_.empty()) {
            return false;
        }
        const std::string::size_type end = text_.find("\r\n", position_);
        if (end == std::string::npos) {
            Mismatch("the text ends early");
            return false;
        }
        line.assign(text_, position_, end - position_);
        position_ = end + 2;
        ++lines_;
        return true;
    }
    void Mismatch(const std::string& what) { firstDifference_ = "line " + std::to_string(lines_) + ": " + what; }

    // "HH:MM:SS[.ffffff] clock ticks.   (N ms)" from position on, with at least two hour digits.
    static bool IsTimingPhrase(const std::string& line, std::string::size_type position) {
        auto digits = [&](std::string::size_type count) {
            for (std::string::size_type i = 0; i < count; ++i, ++position) {
                if (position >= line.size() || line[position] < '0' || line[position] > '9') {
                    return false;
                }
            }
            return true;
        };
        auto literal = [&](const char* text) {
            const std::string::size_type length = std::strlen(text);
            if (line.compare(position, length, text) != 0) {
                return false;
            }
            position += length;
            return true;
        };
        if (!digits(2)) {
            return false;
        }
        while (position < line.size() && line[position] >= '0' && line[position] <= '9') {
            ++position;
        }
        if (!literal(":") || !digits(2) || !literal(":") || !digits(2)) {
            return false;
        }
        if (position < line.size() && line[position] == '.' && (++position, !digits(6))) {
            return false;
        }
        if (!literal(" clock ticks.   (") || !digits(1)) {
            return false;
        }
        while (position < line.size() && line[position] >= '0' && line[position] <= '9') {
            ++position;
        }
        return literal(" ms)") && position == line.size();
    }

    std::string text_;
    std::string::size_type position_ = 0;
    long lines_ = 0;
    std::string firstDifference_;
};

void ExpectHeading(Transcript& transcript, const std::string& line) {
    transcript.Expect(line);
    transcript.Expect(std::string(line.size(), '-'));
}

void ExpectPassingRecord(Transcript& transcript, const std::string& displayName) {
    transcript.Expect("Running: " + displayName);
    transcript.Expect("Test: root." + displayName);
    transcript.ExpectTiming("Elapsed Time: ");
    transcript.Expect("");
}

void ExpectPassingSummary(Transcript& transcript, long count) {
    transcript.Expect("");
    transcript.ExpectTiming("Total Test Time: ");
    transcript.Expect("");
    transcript.Expect("Test Summary:");
    transcript.Expect("    " + std::to_string(count) + " test(s) were run.");
    transcript.Expect("    0 test(s) failed.");
    transcript.ExpectEnd();
}

class SizeTest : public zuvtest::LibrarySession<> {
protected:
    static std::string Execute(const std::string& line) {
        zuvcore::oUTF16StringStream out;
        return Run(line, out);
    }
};

TEST_F(SizeTest, ATreeAThousandSuitesDeepListsAndRunsWhole) {
    AddChain(Root(), kDepth, true);
    std::string prefix;

    Transcript listing(Execute("test.list"));
    ExpectHeading(listing, "Installed tests:");
    for (int level = 0; level < kDepth; ++level) {
        prefix += "S" + std::to_string(level) + ".";
        listing.Expect(prefix + "Case");
    }
    listing.Expect("");
    listing.ExpectEnd();
    EXPECT_EQ(listing.LinesRead(), kDepth + 3);

    Transcript run(Execute("test.run"));
    ExpectHeading(run, "Running tests:");
    prefix.clear();
    for (int level = 0; level < kDepth; ++level) {
        prefix += "S" + std::to_string(level) + ".";
        ExpectPassingRecord(run, prefix + "Case");
    }
    ExpectPassingSummary(run, kDepth);
    EXPECT_EQ(run.LinesRead(), 4 * kDepth + 8);

    // The deepest case alone, by its full path: the walk still goes down every level to find it.
    const std::string deepest = prefix + "Case";
    Transcript single(Execute("test.run " + deepest));
    ExpectHeading(single, "Running tests (" + deepest + "):");
    ExpectPassingRecord(single, deepest);
    ExpectPassingSummary(single, 1);
}

// What a listing and a run of a wide suite cost, in allocations, bytes asked for and seconds.
struct WideCost {
    long allocations;
    unsigned long long bytes;
    double seconds;
};

WideCost ListAndRunWideSuite(int cases) {
    TestDriver::Terminate();
    auto suite = std::make_unique<TestSuite>("Wide");
    for (int index = 0; index < cases; ++index) {
        AddCase(*suite, CaseName(index));
    }
    TestDriver::Instance()->GetRootSuite().AddTest(suite.release());

    const long allocationsBefore = zuvtest::allocation::AllocationCount();
    const unsigned long long bytesBefore = zuvtest::allocation::RequestedBytes();
    const auto start = std::chrono::steady_clock::now();
    zuvcore::oUTF16StringStream listed;
    zuvcore::oUTF16StringStream ran;
    ExecuteCommandLine(U("test.list Wide"), listed);
    ExecuteCommandLine(U("test.run Wide"), ran);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const WideCost cost{zuvtest::allocation::AllocationCount() - allocationsBefore,
                        zuvtest::allocation::RequestedBytes() - bytesBefore, elapsed.count()};

    Transcript listing(Utf8(listed.view()));
    ExpectHeading(listing, "Installed tests (Wide):");
    for (int index = 0; index < cases; ++index) {
        listing.Expect("Wide." + CaseName(index));
    }
    listing.Expect("");
    listing.ExpectEnd();
    EXPECT_EQ(listing.LinesRead(), cases + 3L);

    Transcript run(Utf8(ran.view()));
    ExpectHeading(run, "Running tests (Wide):");
    for (int index = 0; index < cases; ++index) {
        ExpectPassingRecord(run, "Wide." + CaseName(index));
    }
    ExpectPassingSummary(run, cases);
    EXPECT_EQ(run.LinesRead(), 4L * cases + 8);
    return cost;
}

TEST_F(SizeTest, ASuiteOfManyCasesListsAndRunsWholeAtALinearCost) {
    const WideCost quarter = ListAndRunWideSuite(kWideCases / 4);
    const WideCost whole = ListAndRunWideSuite(kWideCases);
    std::printf(
        "[ SIZE     ] %d cases: %ld allocations, %llu bytes, %.3f s; %d cases: %ld allocations, %llu bytes, "
        "%.3f s%s\n",
        kWideCases / 4, quarter.allocations, quarter.bytes, quarter.seconds, kWideCases, whole.allocations, whole.bytes,
        whole.seconds, kSanitized ? " (a quarter of the cases under AddressSanitizer)" : "");
    // Four times the cases: four times the allocations, give or take the doublings of growing
    // buffers, and at most eight times the bytes (a buffer that has just doubled against one that is
    // about to). Work that grows with the square of the cases would show sixteen.
    EXPECT_LE(whole.allocations, quarter.allocations * 41 / 10);
    EXPECT_LE(whole.bytes, quarter.bytes * 8);
}

// Runs work on a thread whose stack is a mapping of this program, painted beforehand, and returns how
// many bytes of it the work touched.
class PaintedStack {
public:
    static constexpr std::size_t kSize = 64 << 20;
    static constexpr unsigned char kPaint = 0xA5;

    PaintedStack() {
        base_ = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    }
    PaintedStack(const PaintedStack&) = delete;
    PaintedStack& operator=(const PaintedStack&) = delete;
    ~PaintedStack() {
        if (base_ != MAP_FAILED) {
            munmap(base_, kSize);
        }
    }

    std::size_t Measure(const std::function<void()>& work) {
        if (base_ == MAP_FAILED) {
            ADD_FAILURE() << "no memory for the stack";
            return 0;
        }
        std::memset(base_, kPaint, kSize);
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstack(&attributes, base_, kSize);
        pthread_t thread;
        std::function<void()> task = work;
        const int created = pthread_create(
            &thread, &attributes,
            [](void* argument) -> void* {
                (*static_cast<std::function<void()>*>(argument))();
                return nullptr;
            },
            &task);
        pthread_attr_destroy(&attributes);
        if (created != 0) {
            ADD_FAILURE() << "pthread_create: " << created;
            return 0;
        }
        pthread_join(thread, nullptr);
        return kSize - Untouched();
    }

private:
    // The stack grows down, so the untouched bytes are those at its low end. Under AddressSanitizer
    // the finished thread's frames may still be marked in its shadow; reading them is the point here.
    __attribute__((no_sanitize("address"))) std::size_t Untouched() const {
        const auto* bytes = static_cast<const unsigned char*>(base_);
        std::size_t count = 0;
        while (count < kSize && bytes[count] == kPaint) {
            ++count;
        }
        return count;
    }

    void* base_;
};

TEST(StackDepth, EachLevelOfTheWalkAndOfTheTeardownTakesAFixedAmountOfStack) {
    enum Operation { kTeardown, kListing, kRun };
    // Builds the tree here and does only the operation on the measured thread. A chain with a single
    // case at its bottom keeps the output small however deep the tree.
    auto measure = [](PaintedStack& stack, int depth, Operation operation) {
        auto root = std::make_unique<TestSuite>("root");
        AddChain(*root, depth, false);
        zuvcore::oUTF16StringStream out;
        TestContext context;
        context.SetTraceOut(out);
        context.Specify(UTF16String());
        context.SetVerbose(true);
        return stack.Measure([&] {
            if (operation == kListing) {
                TestLister lister(context);
                root->Accept(lister);
            } else if (operation == kRun) {
                TestRunner runner(context);
                root->Accept(runner);
            } else {
                // Deleting the root deletes the chain, one destructor inside the other.
                root.reset();
            }
        });
    };
    const char* const names[] = {"teardown", "listing", "run"};
    constexpr int kShallow = kDepth;
    constexpr int kDeep = 4 * kDepth;
    PaintedStack stack;
    std::size_t worstPerLevel = 0;
    for (Operation operation : {kTeardown, kListing, kRun}) {
        const std::size_t shallow = measure(stack, kShallow, operation);
        const std::size_t deep = measure(stack, kDeep, operation);
        ASSERT_GT(deep, shallow) << names[operation];
        const std::size_t perLevel = (deep - shallow) / (kDeep - kShallow);
        worstPerLevel = std::max(worstPerLevel, perLevel);
        std::printf("[ STACK    ] %s: %zu bytes at depth %d, %zu at depth %d, %zu bytes per level\n", names[operation],
                    shallow, kShallow, deep, kDeep, perLevel);
        // A thousand levels fit in a small thread's stack with room to spare.
        EXPECT_LT(shallow, std::size_t{1} << 20) << names[operation];
    }
    const std::size_t eightMiB = std::size_t{8} << 20;
    std::printf("[ STACK    ] an 8 MiB stack holds a tree about %zu suites deep%s\n", eightMiB / worstPerLevel,
                kSanitized ? " (AddressSanitizer build)" : "");
}

}  // namespace
}  // namespace zuvunittesting
