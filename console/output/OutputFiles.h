// Whole writes of a descriptor, with async-signal-safe calls only, and the reports of lost output.
#ifndef ZUVCONSOLE_OUTPUT_OUTPUTFILES_H
#define ZUVCONSOLE_OUTPUT_OUTPUTFILES_H

#include <cstddef>

namespace zuvconsole {

// Writes all count bytes at the file offset, retrying after EINTR and partial writes; false on an
// error or a descriptor that takes nothing.
bool WriteAll(int descriptor, const char* bytes, std::size_t count) noexcept;
// Where the two reports below go: standard error, or (descriptor >= 0) standard error's own copy
// while a run captures standard error together with the output (GatheringCapture.cpp), so that a
// report of output that cannot be written never waits behind that output. -1: standard error.
void SetDiagnosticDescriptor(int descriptor) noexcept;
// Writes "zuvconsole: cannot write the output: " and the text of error to standard error.
void ReportOutputError(int error) noexcept;
// Writes "zuvconsole: N bytes of the output were lost" to standard error.
void ReportOutputLost(std::size_t bytes) noexcept;

}  // namespace zuvconsole

#endif
