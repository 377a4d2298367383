// Forked children that lead a process group of their own: their set-up, the wait for their end, their reaping.
#ifndef ZUVUNITTESTING_SRC_RUN_CHILDPROCESS_H
#define ZUVUNITTESTING_SRC_RUN_CHILDPROCESS_H

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace zuvunittesting {

class TestContext;

namespace internal {

// Forks a child with a pipe between the two (ends[0] to read, ends[1] to write, both close-on-exec),
// once context's trace stream (if any) and every stdio stream are flushed: what they hold would
// otherwise be written by both processes. Returns what fork returns (0 in the child). Throws
// std::system_error, its text beginning with what, when the pipe or the fork fails, leaving no
// descriptor open.
pid_t ForkWithPipe(TestContext* context, int (&ends)[2], const char* what);

// In a child just forked from parent: makes it the leader of a process group of its own, which holds
// whatever the child starts, so that all of it can be killed at once; and ends that group with the
// parent, however the parent ends (a signal, exit(), SIGKILL). Async-signal-safe: fit for the child of
// a process with other threads.
void LeadOwnGroup(pid_t parent) noexcept;

// In a child: the default action again for the signals of a crash and for SIGINT, so that a crash ends
// only the child (the parent's handlers would name the test and end the whole run). Async-signal-safe.
void RestoreCrashSignals() noexcept;

// Waits for child to end, appending what descriptor (a pipe's reading end, set non-blocking here)
// delivers meanwhile, so that a full pipe cannot stop the child. The pipe is no sign of the end: a
// process that the child started may hold it open for long. The child's zombie stays (EndChild reaps
// it). False when timeoutSeconds (0 for no limit) passed first.
bool WaitForChild(pid_t child, int descriptor, std::string& bytes, unsigned timeoutSeconds);

// After WaitForChild: kills the child first unless it finished, kills what it left running in its
// group, reaps it and returns its wait status.
int EndChild(pid_t child, bool finished) noexcept;

// Writes size bytes of data to descriptor, again after EINTR and after a short write. False when a
// write fails or writes nothing. Async-signal-safe: fit for a forked child and its pipe to the parent.
bool WriteAll(int descriptor, const char* data, std::size_t size) noexcept;

// "SIGABRT (Aborted)", or "signal 70" for a number without a name.
std::string SignalText(int signal);

}  // namespace internal
}  // namespace zuvunittesting

#endif
