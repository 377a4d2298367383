// The process-wide hooks of the gathering stream: fork, exit, the signals that end the process, and
// the functions that the console's other parts call.
#include "output/GatheringHooks.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace zuvconsole {

std::atomic<GatheringStream*> gGatheringStream{nullptr};

namespace {

void PushAtExit() {
    // Nothing is written after this: what cannot be written now is lost, and said so.
    if (GatheringStream* stream = gGatheringStream.load()) {
        stream->Finish();
    }
}

// Signals that end the process by default and come from outside (kill, timeout, a closed terminal,
// Ctrl-C outside a run): the gathered text is written, then the signal ends the process as before.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr std::size_t kEndingCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
struct sigaction gFormerEnding[kEndingCount];
bool gEndingInstalled[kEndingCount];

void OnEndingSignal(int signal) {
    PushGatheredFromSignal();
    // The handler is gone (SA_RESETHAND): the default action ends the process.
    ::raise(signal);
}

void InstallEndingHandlers() {
    for (std::size_t i = 0; i < kEndingCount; ++i) {
        struct sigaction former {};
        // Only where the signal would end the process: a handler or SIG_IGN of the host stays.
        if (::sigaction(kEndingSignals[i], nullptr, &former) != 0 || former.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = &OnEndingSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        gEndingInstalled[i] = ::sigaction(kEndingSignals[i], &action, &gFormerEnding[i]) == 0;
    }
}

void RestoreEndingHandlers() {
    for (std::size_t i = 0; i < kEndingCount; ++i) {
        if (gEndingInstalled[i]) {
            ::sigaction(kEndingSignals[i], &gFormerEnding[i], nullptr);
            gEndingInstalled[i] = false;
        }
    }
}

}  // namespace

// Around fork: no other thread is inside the buffer while the child copies it, and the child, whose
// flusher thread is not copied, writes each of its own flushes at once and none of the parent's.
struct ForkHandlers {
    static void Prepare() {
        if (GatheringStream* stream = gGatheringStream.load()) {
            stream->Lock();
        }
    }
    static void Parent() {
        if (GatheringStream* stream = gGatheringStream.load()) {
            stream->Unlock();
        }
    }
    static void Child() {
        if (GatheringStream* stream = gGatheringStream.load()) {
            stream->written_.store(stream->gathered_.load());
            stream->rule_ = WriteRule::kEveryFlush;
            // The child writes where its standard output points, into the parent's capture during a
            // run, so that its text keeps its place among its body's own writes; the parent alone
            // empties the capture.
            // Nor does the child keep the stream's own descriptors: a process that it leaves behind
            // would hold the output open, and its reader would wait for it.
            if (stream->output_ != stream->descriptor_) {
                ::close(stream->output_);
                stream->output_ = stream->descriptor_;
            }
            for (int* descriptor :
                 {&stream->captureRead_, &stream->captureWrite_, &stream->captureWake_, &stream->savedError_}) {
                if (*descriptor >= 0) {
                    ::close(*descriptor);
                    *descriptor = -1;
                }
            }
            stream->canCapture_ = false;
            stream->capturing_.store(false);
            // The parent's failed writes and their loss are the parent's to report.
            stream->failing_.store(false);
            stream->lostBytes_.store(0);
            stream->lostAny_.store(false);
            stream->owner_.store(0);
        }
    }
};

void InstallGatheringHooks(GatheringStream* stream) {
    static const bool registered = [] {
        ::pthread_atfork(&ForkHandlers::Prepare, &ForkHandlers::Parent, &ForkHandlers::Child);
        std::atexit(&PushAtExit);
        return true;
    }();
    static_cast<void>(registered);
    gGatheringStream.store(stream);
    if (stream->GetRule() != WriteRule::kEveryFlush) {
        InstallEndingHandlers();
    }
}

void RemoveGatheringHooks(GatheringStream* stream) noexcept {
    RestoreEndingHandlers();
    gGatheringStream.compare_exchange_strong(stream, nullptr);
}

void PushGatheredOutput() noexcept {
    if (GatheringStream* stream = gGatheringStream.load()) {
        stream->Push();
    }
}

void GatheredOutputBeforeCommand(bool listing) noexcept {
    if (GatheringStream* stream = gGatheringStream.load()) {
        stream->BeforeCommand(listing);
    }
}

void EndGatheredCapture() noexcept {
    if (GatheringStream* stream = gGatheringStream.load()) {
        stream->EndCapture();
    }
}

void PushGatheredFromSignal() noexcept {
    if (GatheringStream* stream = gGatheringStream.load()) {
        stream->PushFromSignal();
    }
}

}  // namespace zuvconsole
