// The progress line of a run on standard error: "[ 340/10000 ] root.Parse.Empty", redrawn in place.
#ifndef ZUVCONSOLE_OUTPUT_PROGRESSLINE_H
#define ZUVCONSOLE_OUTPUT_PROGRESSLINE_H

#include <chrono>
#include <cstddef>

#include <zuvcore/UTF16String.h>

namespace zuvconsole {

// Draws on a terminal descriptor that it does not own. The line is shown from the first test that
// starts once the run is a second old, redrawn at most every 100 ms, cut to the terminal's width so
// that it never wraps, and cleared before any other output of the console and at the run's end.
class ProgressLine {
public:
    explicit ProgressLine(int descriptor) : descriptor_(descriptor) {}
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { Clear(); }

    void Start(std::size_t total);
    // The test with the full path testPath starts; draws the line when it is due.
    void TestStarts(const zuvcore::UTF16String& testPath);
    // Clears the line if it is shown; never throws.
    void Clear() noexcept;

private:
    using Clock = std::chrono::steady_clock;

    const int descriptor_;
    std::size_t total_ = 0;
    std::size_t started_ = 0;
    Clock::time_point runStart_;
    Clock::time_point drawn_;
    bool shown_ = false;
};

}  // namespace zuvconsole

#endif
