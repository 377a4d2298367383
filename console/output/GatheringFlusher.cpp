// The flusher thread of the gathering stream: it writes flushed text within 100 ms, and sleeps while
// nothing waits.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "output/OutputGathering.h"

namespace zuvconsole {

namespace {

// How long the flusher lets flushed text gather; well inside the 100 ms that text may wait.
constexpr auto kGatherPeriod = std::chrono::milliseconds(40);

}  // namespace

void GatheringStream::StartFlusher() {
    flusherStarted_ = true;
    flusherProcess_ = ::getpid();
    // The thread takes no signal that the process gets from outside (Ctrl-C, kill): their handlers
    // run on a thread that does not hold the lock in the middle of a write.
    sigset_t blocked;
    sigset_t former;
    sigfillset(&blocked);
    for (const int synchronous : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE}) {
        sigdelset(&blocked, synchronous);
    }
    ::pthread_sigmask(SIG_SETMASK, &blocked, &former);
    const int created = ::pthread_create(&flusher_, nullptr, &GatheringStream::RunFlusher, this);
    ::pthread_sigmask(SIG_SETMASK, &former, nullptr);
    if (created != 0) {
        // Without the thread nothing would bound the wait: every flush is written at once.
        flusherStarted_ = false;
        rule_ = WriteRule::kEveryFlush;
        Push();
    }
}

void GatheringStream::StopFlusher() noexcept {
    // In a fork's child the thread was never copied.
    if (!flusherStarted_ || flusherProcess_ != ::getpid()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(sleepMutex_);
        stop_ = true;
        wake_.notify_one();
    }
    WakeFlusher();
    ::pthread_join(flusher_, nullptr);
    flusherStarted_ = false;
}

void* GatheringStream::RunFlusher(void* stream) {
    static_cast<GatheringStream*>(stream)->Flusher();
    return nullptr;
}

void GatheringStream::Flusher() {
    std::unique_lock<std::mutex> lock(sleepMutex_);
    for (;;) {
        if (capturing_.load()) {
            lock.unlock();
            FlushWhileCapturing();
            lock.lock();
            if (stop_) {
                return;
            }
            continue;
        }
        // As in Dekker's algorithm with Gather: idle is set before the last look at the text, so a
        // flush after that look sees it and wakes the thread.
        idle_.store(true);
        if (written_.load() != gathered_.load()) {
            idle_.store(false);
        }
        wake_.wait(lock, [this] { return stop_ || !idle_.load(); });
        if (stop_ || wake_.wait_for(lock, kGatherPeriod, [this] { return stop_; })) {
            return;
        }
        lock.unlock();
        // A failure keeps the text: the next round tries again, so that it goes out once the
        // descriptor takes text again even when nothing more is flushed.
        Push();
        lock.lock();
    }
}

}  // namespace zuvconsole
