// The capture of others' writes while a run goes into a file, a pipe or a socket: the body's printf,
// std::cout and write(2), its child processes, listeners, and standard error when it is the same
// file or pipe (2>&1) go into a pipe of the stream's own, and the stream writes them into the output
// in their place.
//
// Without it the stream needs one write a test (its text out before each body, which may print:
// WriteRule::kBeforeOthers), the dearest part of a passing test: into a pipe each write wakes the
// reader, into a file on ext4 it costs about 1 us of system time (bench/run_benchmark.py, the pipe,
// '>' and '>>' columns). With the capture a run's
// text is gathered into blocks as into /dev/null, and the order holds by one rule: at each flush of
// the stream after an event of the run (or inside a body), bytes that others wrote since the last
// look stand before it, so that the text gathered before goes out first, then theirs, and the flush
// waits behind both. The flusher thread also waits on the capture and writes what it holds at
// once, so that a body that prints and then hangs shows its lines as a line-by-line writer would,
// also when the console is killed with SIGKILL. A fatal signal, SIGTERM, exit() and the run's end
// write everything and give the descriptors back to the output.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "output/OutputFiles.h"
#include "output/OutputGathering.h"

namespace zuvconsole {

namespace {

// Bytes read from the capture at a time.
constexpr std::size_t kDrainBytes = 64 * 1024;
// The capture pipe's size where the system allows it, so that a body's long text seldom waits for
// the flusher thread.
constexpr int kCaptureBytes = 1024 * 1024;
// Reads of the capture at one look at most, so that a thread that writes without end cannot hold
// the lock: what is left goes out at the next look.
constexpr int kDrainsAtOnce = kCaptureBytes / static_cast<int>(kDrainBytes) + 1;
// How long the flusher waits on the capture before it looks at the gathered text.
constexpr int kCapturePollMilliseconds = 40;

bool SameFile(int first, int second) noexcept {
    struct stat one {};
    struct stat other {};
    return ::fstat(first, &one) == 0 && ::fstat(second, &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

}  // namespace

bool GatheringStream::CanCapture(int descriptor) noexcept {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 &&
           (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

void GatheringStream::StartCapture() noexcept {
    if (!canCapture_ || capturing_.load() || descriptor_ != STDOUT_FILENO) {
        return;
    }
    if (captureRead_ < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return;
        }
        drainBuffer_.reset(new (std::nothrow) char[kDrainBytes]);
        if (!drainBuffer_) {
            ::close(ends[0]);
            ::close(ends[1]);
            return;
        }
        // Only the stream's end waits for nothing; a body's write into a full capture waits.
        ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        ::fcntl(ends[1], F_SETPIPE_SZ, kCaptureBytes);
        captureRead_ = ends[0];
        captureWrite_ = ends[1];
        // Without it the flusher still ends, after its period on the capture.
        captureWake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    if (!flusherStarted_) {
        StartFlusher();
        if (rule_ != WriteRule::kBeforeOthers) {
            return;
        }
    }
    Lock();
    // Standard error joins the capture only when it is the output's own file or pipe (2>&1): apart,
    // its order against standard output is nobody's to see.
    if (SameFile(STDERR_FILENO, output_)) {
        savedError_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (savedError_ >= 0 && ::dup2(captureWrite_, STDERR_FILENO) < 0) {
            ::close(savedError_);
            savedError_ = -1;
        }
    }
    if (::dup2(captureWrite_, STDOUT_FILENO) >= 0) {
        capturing_.store(true);
        othersMayHaveWritten_ = true;
        SetDiagnosticDescriptor(savedError_);
        Unlock();
        // A sleeping flusher takes up its round on the capture.
        const std::lock_guard<std::mutex> lock(sleepMutex_);
        idle_.store(false);
        wake_.notify_one();
        return;
    }
    if (savedError_ >= 0) {
        ::dup2(savedError_, STDERR_FILENO);
        ::close(savedError_);
        savedError_ = -1;
    }
    Unlock();
}

bool GatheringStream::RestoreDescriptors() noexcept {
    if (!capturing_.load()) {
        return false;
    }
    ::dup2(output_, STDOUT_FILENO);
    if (savedError_ >= 0) {
        ::dup2(savedError_, STDERR_FILENO);
        ::close(savedError_);
        savedError_ = -1;
    }
    SetDiagnosticDescriptor(-1);
    capturing_.store(false);
    WakeFlusher();
    return true;
}

void GatheringStream::EndCaptureLocked() noexcept {
    if (RestoreDescriptors()) {
        // What a thread of a body wrote while the descriptors changed back.
        DrainLocked(false);
    }
}

void GatheringStream::EndCapture() noexcept {
    if (!capturing_.load()) {
        return;
    }
    Lock();
    PushLocked(true);
    EndCaptureLocked();
    Unlock();
}

bool GatheringStream::CapturedWaiting() noexcept {
    int waiting = 0;
    return ::ioctl(captureRead_, FIONREAD, &waiting) == 0 && waiting > 0;
}

bool GatheringStream::DrainLocked(bool report) noexcept {
    bool whole = true;
    for (int reads = 0; reads < kDrainsAtOnce; ++reads) {
        const ssize_t got = ::read(captureRead_, drainBuffer_.get(), kDrainBytes);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return whole;
        }
        std::size_t done = 0;
        while (done != static_cast<std::size_t>(got)) {
            const ssize_t result = ::write(output_, drainBuffer_.get() + done, static_cast<std::size_t>(got) - done);
            if (result < 0 && errno == EINTR) {
                continue;
            }
            if (result <= 0) {
                // Read out of the capture already: what the output does not take is lost, and said so.
                const int error = result < 0 ? errno : EIO;
                if (!failing_.exchange(true) && report) {
                    ReportOutputError(error);
                }
                lostBytes_.fetch_add(static_cast<std::size_t>(got) - done);
                lostAny_.store(true);
                whole = false;
                break;
            }
            done += static_cast<std::size_t>(result);
        }
    }
    return whole;
}

// The flusher's round while a run captures: it waits on the capture as well as on the time, and
// writes the gathered text and the captured bytes once either is there.
void GatheringStream::WakeFlusher() noexcept {
    if (captureWake_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(captureWake_, &one, sizeof one);
    }
}

void GatheringStream::FlushWhileCapturing() noexcept {
    // A poll without the wake would keep the end of a run, and so the console's exit, waiting for the
    // period (bench/parallel_bench.py --table: CTest a test per case).
    pollfd waits[2] = {{captureRead_, POLLIN, 0}, {captureWake_, POLLIN, 0}};
    ::poll(waits, 2, kCapturePollMilliseconds);
    if ((waits[1].revents & POLLIN) != 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t ignored = ::read(captureWake_, &count, sizeof count);
    }
    if (!Push()) {
        // The output takes nothing now and the capture stays full: the next try after the period,
        // not at once.
        const timespec pause{0, kCapturePollMilliseconds * 1000L * 1000L};
        ::nanosleep(&pause, nullptr);
    }
}

}  // namespace zuvconsole
