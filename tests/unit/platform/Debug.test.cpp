// Tests of the contract-violation support: address validity, the contract dialog and the hooks.
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zuvcore/Debug.h"

namespace {

using zuvcore::debug::ContractHooks;
using zuvcore::debug::IsValidAddressRange;

// Three pages mapped together, so that their neighbours are known.
class PagesTest : public testing::Test {
protected:
    // Sets pages_ only after the mapping has succeeded, so TearDown can tell by null that there is
    // nothing to unmap.
    void SetUp() override {
        pageSize_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        void* pages = ::mmap(nullptr, 3 * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(pages, MAP_FAILED);
        pages_ = static_cast<char*>(pages);
    }
    void TearDown() override {
        // Unmaps all three pages even if a test has removed the middle one; munmap accepts a range
        // with a hole.
        if (pages_ != nullptr) {
            ::munmap(pages_, 3 * pageSize_);
        }
    }
    // The index runs from 0 to 2. Page(1) - 1 is the last byte of the first page.
    char* Page(std::size_t index) const { return pages_ + index * pageSize_; }

    std::size_t pageSize_ = 0;
    char* pages_ = nullptr;
};

TEST(IsValidAddressRange, AcceptsStackAndHeapObjects) {
    int onStack = 0;
    EXPECT_TRUE(IsValidAddressRange(&onStack, sizeof onStack, false));
    EXPECT_TRUE(IsValidAddressRange(&onStack, sizeof onStack, true));
    const std::unique_ptr<int> onHeap(new int(0));
    EXPECT_TRUE(IsValidAddressRange(onHeap.get(), sizeof(int), true));
    // A block over many pages, so that every page is looked at.
    const std::vector<char> large(1 << 20);
    EXPECT_TRUE(IsValidAddressRange(large.data(), large.size(), true));
}

TEST(IsValidAddressRange, RejectsNullAndWrapAround) {
    // Null is refused even with size 0, which elsewhere stands for one byte.
    EXPECT_FALSE(IsValidAddressRange(nullptr, 0, false));
    EXPECT_FALSE(IsValidAddressRange(nullptr, 16, false));
    // Adding 100 to an address 10 below the top wraps round to a small number, so an end computed
    // without an overflow check would look harmless.
    const auto nearTop = reinterpret_cast<const void*>(UINTPTR_MAX - 10);
    EXPECT_FALSE(IsValidAddressRange(nearTop, 100, false));
    int onStack = 0;
    EXPECT_FALSE(IsValidAddressRange(&onStack, SIZE_MAX, false));
}

TEST_F(PagesTest, RejectsUnmappedMemory) {
    // Leaves a hole between two mapped pages.
    ASSERT_EQ(::munmap(Page(1), pageSize_), 0);
    EXPECT_TRUE(IsValidAddressRange(Page(0), pageSize_, true));
    EXPECT_TRUE(IsValidAddressRange(Page(2), pageSize_, true));
    EXPECT_FALSE(IsValidAddressRange(Page(1), 1, false));
    // One byte more than the page, so the last byte lies in the hole.
    EXPECT_FALSE(IsValidAddressRange(Page(0), pageSize_ + 1, false));
    // Both ends are mapped here; looking at the first and last byte alone would miss the hole.
    EXPECT_FALSE(IsValidAddressRange(Page(0), 3 * pageSize_, false));
    EXPECT_FALSE(IsValidAddressRange(Page(0), 3 * pageSize_, true));
    // Size 0 stands for the single byte at the address.
    EXPECT_TRUE(IsValidAddressRange(Page(1) - 1, 0, false));
    EXPECT_FALSE(IsValidAddressRange(Page(1), 0, false));
}

TEST_F(PagesTest, RejectsInaccessibleMemory) {
    // The page stays mapped but cannot be read, so being mapped is not enough to be valid.
    ASSERT_EQ(::mprotect(Page(1), pageSize_, PROT_NONE), 0);
    EXPECT_FALSE(IsValidAddressRange(Page(1) + 10, 1, false));
    EXPECT_FALSE(IsValidAddressRange(Page(0), 2 * pageSize_, false));
    EXPECT_TRUE(IsValidAddressRange(Page(2), pageSize_, false));
}

TEST_F(PagesTest, WritableRequiresWritableMappings) {
    ASSERT_EQ(::mprotect(Page(1), pageSize_, PROT_READ), 0);
    EXPECT_TRUE(IsValidAddressRange(Page(1), pageSize_, false));
    EXPECT_FALSE(IsValidAddressRange(Page(1), pageSize_, true));
    // One read-only page in the middle spoils the whole range for writing, while the same range is
    // fine for reading.
    EXPECT_FALSE(IsValidAddressRange(Page(0), 3 * pageSize_, true));
    EXPECT_TRUE(IsValidAddressRange(Page(0), 3 * pageSize_, false));
    // Separate mappings next to each other count as one range.
    EXPECT_TRUE(IsValidAddressRange(Page(2) - 1, 2, false));
    EXPECT_TRUE(IsValidAddressRange(Page(0), pageSize_, true));
}

TEST(ContractDialog, WritesOneLineAndAnswersTheSetting) {
    // Set explicitly, so that the result does not depend on the environment or on an earlier test.
    zuvcore::debug::SetBreakOnContractViolation(false);
    testing::internal::CaptureStderr();
    const bool first = zuvcore::debug::BreakAfterContractDialog("suite != nullptr", "src/TestQualifier.cpp", 42);
    zuvcore::debug::SetBreakOnContractViolation(true);
    const bool second = zuvcore::debug::BreakAfterContractDialog("x", "f.cpp", 7);
    zuvcore::debug::SetBreakOnContractViolation(false);
    const bool third = zuvcore::debug::BreakAfterContractDialog("y", "g.cpp", 0);
    const std::string output = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(third);
    // The line is written whatever the setting is; the setting decides the returned answer alone.
    EXPECT_EQ(output,
              "contract violation: suite != nullptr (src/TestQualifier.cpp:42)\n"
              "contract violation: x (f.cpp:7)\n"
              "contract violation: y (g.cpp:0)\n");
}

// Runs in a fresh process, where the setting has not been read yet.
TEST(ContractDialogDeathTest, OffByDefaultAndOnThroughTheEnvironment) {
    // The threadsafe style starts the test program anew for the child. A plain fork would inherit
    // a setting that another test has already made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The answer travels in the exit code: 3 for true, 4 for false. The variable is removed in the
    // child so that the caller's environment has no say.
    EXPECT_EXIT(
        {
            ::unsetenv("ZUVCORE_BREAK_ON_CONTRACT");
            std::exit(zuvcore::debug::BreakAfterContractDialog("e", "f", 1) ? 3 : 4);
        },
        testing::ExitedWithCode(4), "");
    // The expected output is a regular expression, hence the escaped brackets.
    EXPECT_EXIT(
        {
            ::setenv("ZUVCORE_BREAK_ON_CONTRACT", "1", 1);
            std::exit(zuvcore::debug::BreakAfterContractDialog("e", "f", 1) ? 3 : 4);
        },
        testing::ExitedWithCode(3), "contract violation: e \\(f:1\\)");
    // A setting made by the program wins over the environment variable.
    EXPECT_EXIT(
        {
            ::setenv("ZUVCORE_BREAK_ON_CONTRACT", "1", 1);
            zuvcore::debug::SetBreakOnContractViolation(false);
            std::exit(zuvcore::debug::BreakAfterContractDialog("e", "f", 1) ? 3 : 4);
        },
        testing::ExitedWithCode(4), "");
}

// Sets the core size limit to 0 first, so that dying from the signal leaves no core file. It runs
// in the death test's child, and the test process keeps its own limit.
void BreakWithoutCoreDump() {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    zuvcore::debug::DebugBreak();
}

TEST(DebugBreakDeathTest, RaisesSigtrap) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BreakWithoutCoreDump(), testing::KilledBySignal(SIGTRAP), "");
}

// The exit status of a child that asks whether it is traced: 1 yes, 0 no, 2 when tracing is refused.
int TracedChildAnswer(bool traced) {
    const pid_t child = ::fork();
    // The child leaves through _exit on both paths, so it runs no exit handlers and does not flush
    // buffers copied from the parent.
    if (child == 0) {
        // PTRACE_TRACEME makes the parent the tracer of this child; systems may forbid it, which
        // is told apart by status 2.
        if (traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            ::_exit(2);
        }
        ::_exit(zuvcore::debug::IsDebuggerAttached() ? 1 : 0);
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal gives -1, which matches none of
    // the expected answers.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(IsDebuggerAttached, SeesATracer) {
    EXPECT_EQ(TracedChildAnswer(false), 0);
    const int traced = TracedChildAnswer(true);
    // A refusal says nothing about IsDebuggerAttached, so the test is skipped rather than failed.
    if (traced == 2) {
        GTEST_SKIP() << "this system refuses ptrace";
    }
    EXPECT_EQ(traced, 1);
}

// Kept at namespace scope because the hooks are lambdas without captures and have no other place
// to count.
struct HookCalls {
    int valid = 0;
    int dialog = 0;
    int attached = 0;
    int breaks = 0;
    std::string lastExpression;
} hookCalls;

ContractHooks FakeHooks() {
    ContractHooks hooks;
    hooks.isValidAddressRange = [](const void*, std::size_t size, bool) {
        ++hookCalls.valid;
        // Judges by the size alone, so its answers can differ from the real function's and show
        // which of the two ran.
        return size == 1;
    };
    hooks.breakAfterContractDialog = [](const char* expression, const char*, long) {
        ++hookCalls.dialog;
        hookCalls.lastExpression = expression;
        return true;
    };
    hooks.isDebuggerAttached = [] {
        ++hookCalls.attached;
        return true;
    };
    hooks.debugBreak = [] { ++hookCalls.breaks; };
    return hooks;
}

TEST(ContractHooks, ReplaceTheRealFunctionsUntilRestored) {
    // Clears the counts, since the numbers below are absolute.
    hookCalls = HookCalls();
    const ContractHooks fake = FakeHooks();
    // Returns the hooks that were set before; null members mean that the real functions were in
    // use.
    const ContractHooks original = zuvcore::debug::SetContractHooks(fake);
    EXPECT_EQ(original.isValidAddressRange, nullptr);
    EXPECT_EQ(original.debugBreak, nullptr);

    // The reverse of the real answers: null is accepted and an existing object is refused, so both
    // must come from the fake.
    EXPECT_TRUE(IsValidAddressRange(nullptr, 1, false));
    EXPECT_FALSE(IsValidAddressRange(&hookCalls, 2, false));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(zuvcore::debug::BreakAfterContractDialog("hooked", "file", 1));
    // The hook replaces the writing of the line as well, not just the answer.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(zuvcore::debug::IsDebuggerAttached());
    // With the real function this would raise SIGTRAP and end the test program.
    zuvcore::debug::DebugBreak();
    EXPECT_EQ(hookCalls.valid, 2);
    EXPECT_EQ(hookCalls.dialog, 1);
    EXPECT_EQ(hookCalls.attached, 1);
    EXPECT_EQ(hookCalls.breaks, 1);
    EXPECT_EQ(hookCalls.lastExpression, "hooked");

    // A hook set keeps the real functions for its null members.
    ContractHooks partial;
    // The other three members stay null.
    partial.isDebuggerAttached = fake.isDebuggerAttached;
    const ContractHooks replaced = zuvcore::debug::SetContractHooks(partial);
    EXPECT_EQ(replaced.isValidAddressRange, fake.isValidAddressRange);
    EXPECT_EQ(replaced.breakAfterContractDialog, fake.breakAfterContractDialog);
    // The real function is back and refuses null; the fake's count stays at 2 below.
    EXPECT_FALSE(IsValidAddressRange(nullptr, 1, false));
    EXPECT_TRUE(zuvcore::debug::IsDebuggerAttached());
    EXPECT_EQ(hookCalls.valid, 2);

    // Puts the original set back, so that later tests meet the real functions.
    const ContractHooks last = zuvcore::debug::SetContractHooks(original);
    EXPECT_EQ(last.isDebuggerAttached, fake.isDebuggerAttached);
    EXPECT_EQ(last.isValidAddressRange, nullptr);
    EXPECT_FALSE(IsValidAddressRange(nullptr, 1, false));
    EXPECT_EQ(hookCalls.valid, 2);
    // One call with the full set and one with the partial set.
    EXPECT_EQ(hookCalls.attached, 2);
}

}  // namespace
