// zuvconsole's premature end of a run: the premature-exit file of the distributed test runners'
// protocol (TEST_PREMATURE_EXIT_FILE), and exit() called while a run is under way.
#ifndef ZUVCONSOLE_SIGNALS_PREMATUREEXIT_H
#define ZUVCONSOLE_SIGNALS_PREMATUREEXIT_H

namespace zuvconsole {

// Takes the path of TEST_PREMATURE_EXIT_FILE when it is set: a path that exists must be a regular file
// (not a symbolic link, a FIFO or a device), else std::runtime_error with a message for the user. Also
// installs, once per process, the handlers of exit() and quick_exit() described at RunStarted.
void PreparePrematureExit();

// A run starts: the premature-exit file is created (opened without blocking and without following a
// symbolic link; what is not a regular file is refused with a diagnostic, as is a file that cannot be
// made). Until RunEnded, exit() or quick_exit() in this process writes the gathered output, then
// "zuvconsole: exit(N) in root.Suite.Test ended the process before the run ended" (or "during the run,
// outside a test") to standard error and leaves the file; exit(0) and quick_exit then end the process
// with status 1, another exit(N) with N. A child forked from the console (--isolate) is not watched.
void PrematureExitRunStarted() noexcept;
// The run ended as it should: the file is removed (when it is still a regular file).
void PrematureExitRunEnded() noexcept;

}  // namespace zuvconsole

#endif
