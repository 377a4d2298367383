// Values generated inside a test body, each with runs of the body of its own, and a body's expected
// outcome: the hooks that front ends with in-body generators and "may fail" cases build on.
#ifndef ZUVUNITTESTING_GENERATED_H
#define ZUVUNITTESTING_GENERATED_H

#include <cstddef>
#include <string>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// One generator of a body's runs: which of its values this run takes, and the values themselves,
// which the caller makes at the first meeting and the runs keep until the generator is done or an
// outer generator moves on (destroy, when set, frees them then).
struct GeneratorState {
    std::size_t index = 0;
    std::size_t count = 0;
    void* values = nullptr;
    void (*destroy)(void* values) = nullptr;
    // How the value of this run reads in a failure's section path ("; section: x = 2 / parse").
    std::string shown;
};

namespace section {

// Meets the generator of this name at the point the body stands (a section, or the body's top):
// the body runs from the top once for each of its count values (set count and values at the first
// meeting, when values is null), and the sections met after it, up to the end of the section it
// stands in, run once for each value. Null outside a test body's run, where a generator takes its
// first value.
ZUVUNITTESTING_API GeneratorState* MeetGenerator(const char* name, std::size_t size);

// What a body expects of itself; set by the body in each of its runs, it holds for the whole test.
enum class Expectation { kPass, kMayFail, kShouldFail };
// kMayFail: failures are written to the run's stream as "    expected failure: <line>" and the test
// passes; kShouldFail: the same, and a test without a failure fails with "the test passed, but it
// should fail; function: <test>". Skips, TestErrors and exceptions of unknown type end the test as ever.
ZUVUNITTESTING_API void Expect(Expectation expectation) noexcept;

// Asks, for the body's sections, that a run that a fatal failure ended is followed by one more run
// from the top (the code around the sections runs again), as Catch2 runs them; set by the body in
// each of its runs. Without it, a body that some run went through to its end needs no further run
// once its sections are done.
ZUVUNITTESTING_API void RunAgainAfterFailure() noexcept;

}  // namespace section
}  // namespace zuvunittesting

#endif
