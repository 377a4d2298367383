// The process-wide hooks of the gathering stream (fork, exit, ending signals); the console's own code
// uses the functions of OutputGathering.h instead.
#ifndef ZUVCONSOLE_OUTPUT_GATHERINGHOOKS_H
#define ZUVCONSOLE_OUTPUT_GATHERINGHOOKS_H

#include <atomic>

#include "output/OutputGathering.h"

namespace zuvconsole {

// The process's gathering stream, or null.
extern std::atomic<GatheringStream*> gGatheringStream;

// Makes stream the process's gathering stream. Once per process: fork handlers (no other thread inside
// the buffer while a child copies it; the child drops the parent's gathered text and writes each flush
// at once) and an exit handler that writes the gathered text. While a stream gathers: handlers of
// SIGTERM, SIGHUP and SIGINT, where they would end the process, that write the gathered text first.
void InstallGatheringHooks(GatheringStream* stream);
// Undoes what InstallGatheringHooks did for stream, but for the once-per-process handlers.
void RemoveGatheringHooks(GatheringStream* stream) noexcept;

}  // namespace zuvconsole

#endif
