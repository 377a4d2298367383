// zuvconsole's output stream: flushed text gathered into large writes off a terminal.
#include "output/OutputGathering.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestDriver.h>

#include "output/GatheringHooks.h"
#include "output/OutputFiles.h"
#include "output/TerminalText.h"

namespace zuvconsole {

namespace {

using zuvcore::UTF16Char;

// Gathered text of this many bytes is written at once by the writing thread.
constexpr std::size_t kBlockBytes = 64 * 1024;
// The buffer's first size: a block and the lines that fill it past its end.
constexpr std::size_t kInitialBytes = 2 * kBlockBytes;
// Lock waits this many times by yielding the processor before it sleeps between tries.
constexpr int kYieldsBeforeSleeping = 64;
// A signal handler waits this many times 1 ms for another thread to leave the lock.
constexpr int kSignalWaits = 1000;
// Text that could not be written is kept up to this size; later flushes are dropped and counted.
constexpr std::size_t kKeptBytes = 1024 * 1024;

bool IsHighSurrogate(UTF16Char unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(UTF16Char unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

pid_t ThisThread() noexcept {
    // Cached: the lock is taken on every flush. gettid is async-signal-safe for a handler's first use.
    static thread_local pid_t id = 0;
    if (id == 0) {
        id = static_cast<pid_t>(::syscall(SYS_gettid));
    }
    return id;
}

}  // namespace

GatheringStream::GatheringStream(int descriptor, WriteRule rule)
    : descriptor_(descriptor), output_(descriptor), rule_(rule), terminal_(::isatty(descriptor) != 0) {
    if (rule_ == WriteRule::kBeforeOthers && CanCapture(descriptor)) {
        // The output's own copy, written to while a run captures the descriptor; not inherited by
        // the programs that a body starts.
        const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        if (copy >= 0) {
            output_ = copy;
            canCapture_ = true;
        }
    }
    if (rule_ != WriteRule::kEveryFlush) {
        // First, since it may run out of memory, before the hooks point at the stream.
        zuvunittesting::TestDriver::AddListener(this);
    }
    InstallGatheringHooks(this);
}

GatheringStream::~GatheringStream() {
    try {
        flush();
    } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor has nobody to report to.
    }
    StopFlusher();
    Finish();
    RemoveGatheringHooks(this);
    zuvunittesting::TestDriver::RemoveListener(this);
    for (const int descriptor : {captureRead_, captureWrite_, captureWake_, output_ != descriptor_ ? output_ : -1}) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
}

void GatheringStream::Lock() noexcept {
    const pid_t self = ThisThread();
    pid_t none = 0;
    for (int tries = 0; !owner_.compare_exchange_weak(none, self, std::memory_order_acquire); ++tries) {
        none = 0;
        // The holder is inside a write, which takes microseconds; unless the reader of a pipe is
        // slow, and then the wait should not cost a processor.
        if (tries < kYieldsBeforeSleeping) {
            ::sched_yield();
        } else {
            const timespec pause{0, 200 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

void GatheringStream::Unlock() noexcept {
    owner_.store(0, std::memory_order_release);
}

bool GatheringStream::DoWrite(const UTF16Char* units, std::size_t count) {
    if (terminal_ && HasTerminalControls(units, count)) {
        const zuvcore::UTF16String shown = EscapeForTerminal(units, count);
        Convert(shown.data(), shown.size());
    } else {
        Convert(units, count);
    }
    // A very large text that nobody flushes is written out early, as UTF16ConsoleStream does.
    if (size_ - gathered_.load(std::memory_order_relaxed) > kBlockBytes) {
        return Gather();
    }
    return true;
}

bool GatheringStream::DoFlush() {
    if (heldSurrogate_ != 0) {
        // No low half can follow any more: the lone high surrogate is written as U+FFFD.
        const UTF16Char unit = heldSurrogate_;
        heldSurrogate_ = 0;
        ConvertUnicode(&unit, 1);
    }
    return Gather();
}

bool GatheringStream::Gather() {
    const std::size_t gathered = gathered_.load(std::memory_order_relaxed);
    const auto full = [this] {
        return failing_.load() && (lostBytes_.load() != 0 || size_ - written_.load() > kKeptBytes);
    };
    // Room may have come back: the kept text is tried first, and this flush kept when it went out.
    if (full() && !Push() && full()) {
        // The descriptor takes nothing and enough waits: this flush is lost, whole, and so is every
        // later one until the kept text has gone out, so that one stretch of the text is missing.
        lostBytes_.fetch_add(size_ - gathered);
        lostAny_.store(true);
        size_ = gathered;
    }
    const bool capturing = capturing_.load(std::memory_order_relaxed);
    if (capturing) {
        // Under the lock, so that the flusher never writes captured bytes ahead of text gathered
        // before them. What others wrote since the last look stands before this flush: the text
        // gathered before goes out, then theirs; this flush's text waits behind both.
        Lock();
        if (othersMayHaveWritten_ || inBody_) {
            othersMayHaveWritten_ = false;
            if (CapturedWaiting()) {
                PushLocked(true);
            }
        }
        gathered_.store(size_);
        Unlock();
    } else {
        gathered_.store(size_);
    }
    // A body or a command of a module may write at any moment after a flush of its own; while a run
    // captures their writes, the look above keeps the order instead.
    const bool others = rule_ == WriteRule::kBeforeOthers && !capturing && (inBody_ || (!inRun_ && !listing_));
    if (rule_ == WriteRule::kEveryFlush || others || size_ - written_.load(std::memory_order_relaxed) >= kBlockBytes) {
        // A failure is reported and the text kept; the stream stays good, so later text is taken.
        Push();
        return true;
    }
    if (!flusherStarted_) {
        StartFlusher();
    } else if (idle_.load()) {
        // Once per pause of the flusher, not once per flush.
        const std::lock_guard<std::mutex> lock(sleepMutex_);
        idle_.store(false);
        wake_.notify_one();
    }
    return true;
}

bool GatheringStream::Push() noexcept {
    Lock();
    const bool written = PushLocked(true);
    Unlock();
    return written;
}

bool GatheringStream::Finish() noexcept {
    Lock();
    // At exit the standard streams' buffers are written after this: to the output itself.
    const bool written = PushLocked(true);
    EndCaptureLocked();
    if (!written) {
        // Nothing later will write it: the rest is lost.
        const std::size_t to = gathered_.load();
        lostBytes_.fetch_add(to - written_.load());
        lostAny_.store(true);
        written_.store(to);
    }
    Recovered();
    Unlock();
    return lostAny_.load();
}

void GatheringStream::ForeignCodeRuns() noexcept {
    if (capturing_.load(std::memory_order_relaxed)) {
        othersMayHaveWritten_ = true;
    } else if (rule_ == WriteRule::kBeforeOthers) {
        Push();
    }
}

void GatheringStream::BeforeCommand(bool listing) noexcept {
    listing_ = listing;
    ForeignCodeRuns();
}

void GatheringStream::OnRunStart(const zuvunittesting::RunStartEvent& /*event*/) {
    inRun_ = true;
    ForeignCodeRuns();
    StartCapture();
}

void GatheringStream::OnSuiteStart(const zuvcore::UTF16String& /*suitePath*/) {
    ForeignCodeRuns();
}

void GatheringStream::OnTestStart(const zuvcore::UTF16String& /*testPath*/) {
    ForeignCodeRuns();
    inBody_ = true;
}

void GatheringStream::OnTestEnd(const zuvunittesting::TestResult& /*result*/) {
    inBody_ = false;
    ForeignCodeRuns();
}

void GatheringStream::OnSuiteEnd(const zuvcore::UTF16String& /*suitePath*/) {
    ForeignCodeRuns();
}

void GatheringStream::OnRunEnd(const zuvunittesting::RunEndEvent& /*event*/) {
    inRun_ = false;
    inBody_ = false;
    // The listeners after this one write to the output itself, after the run's text.
    EndCapture();
    ForeignCodeRuns();
}

void GatheringStream::PushFromSignal() noexcept {
    const pid_t self = ThisThread();
    if (owner_.load() == self) {
        // Interrupted inside the stream: a write whose outcome this handler cannot see, or the
        // buffer half rearranged. The text is cut short here rather than repeated; the handler's
        // report still goes to the output itself.
        RestoreDescriptors();
        return;
    }
    pid_t none = 0;
    // The flusher thread or the writing thread leaves the lock within a write.
    for (int wait = 0; !owner_.compare_exchange_strong(none, self); ++wait) {
        none = 0;
        if (wait == kSignalWaits) {
            return;
        }
        const timespec millisecond{0, 1000 * 1000};
        ::nanosleep(&millisecond, nullptr);
    }
    PushLocked(false);
    // The handler's report goes to the output itself. Kept: nothing more goes out of this process
    // through the stream.
    EndCaptureLocked();
}

bool GatheringStream::PushLocked(bool report) noexcept {
    const std::size_t to = gathered_.load();
    std::size_t done = written_.load(std::memory_order_relaxed);
    while (done != to) {
        const ssize_t result = ::write(output_, buffer_.get() + done, to - done);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            const int error = result < 0 ? errno : EIO;
            // Once until the output goes out whole again; a signal handler may not format it.
            if (!failing_.exchange(true) && report) {
                ReportOutputError(error);
            }
            return false;
        }
        done += static_cast<std::size_t>(result);
        // Each part counts as written as soon as it is, for a handler of a signal on another thread.
        written_.store(done);
    }
    if (captureRead_ >= 0 && !DrainLocked(report)) {
        return false;
    }
    if (failing_.load() && report) {
        Recovered();
    }
    return true;
}

void GatheringStream::Recovered() noexcept {
    failing_.store(false);
    const std::size_t lost = lostBytes_.exchange(0);
    if (lost != 0) {
        ReportOutputLost(lost);
    }
}

void GatheringStream::WriteRaw(const char* bytes, std::size_t count) {
    if (capacity_ - size_ < count) {
        Reserve(count);
    }
    std::memcpy(buffer_.get() + size_, bytes, count);
    size_ += count;
}

void GatheringStream::Convert(const UTF16Char* units, std::size_t count) {
    if (heldSurrogate_ != 0) {
        const UTF16Char pair[2] = {heldSurrogate_, count != 0 ? units[0] : UTF16Char(0)};
        const bool paired = count != 0 && IsLowSurrogate(units[0]);
        heldSurrogate_ = 0;
        ConvertUnicode(pair, paired ? 2 : 1);
        if (paired) {
            ++units;
            --count;
        }
    }
    if (count != 0 && IsHighSurrogate(units[count - 1])) {
        heldSurrogate_ = units[count - 1];
        --count;
    }
    if (count == 0) {
        return;
    }
    if (capacity_ - size_ < count) {
        Reserve(count);
    }
    const std::size_t ascii = zuvcore::utility::NarrowAsciiPrefix(units, count, buffer_.get() + size_);
    size_ += ascii;
    if (ascii != count) {
        ConvertUnicode(units + ascii, count - ascii);
    }
}

void GatheringStream::ConvertUnicode(const UTF16Char* units, std::size_t count) {
    zuvcore::UTF8String converted;
    zuvcore::utility::AppendUTF16to8(units, count, converted);
    if (capacity_ - size_ < converted.size()) {
        Reserve(converted.size());
    }
    std::memcpy(buffer_.get() + size_, converted.data(), converted.size());
    size_ += converted.size();
}

void GatheringStream::Reserve(std::size_t more) {
    if (more > static_cast<std::size_t>(-1) / 4 - size_) {
        throw std::length_error("zuvconsole: output text too long");
    }
    // The written text goes; when the rest and more do not fit, a larger buffer is allocated, before
    // the lock, so that running out of memory leaves the lock free. The flusher may write more
    // meanwhile, which only leaves more room.
    std::unique_ptr<char[]> grown;
    const std::size_t needed = size_ - written_.load() + more;
    if (needed > capacity_) {
        const std::size_t doubled = capacity_ < kInitialBytes ? kInitialBytes : 2 * capacity_;
        const std::size_t capacity = doubled < needed ? needed : doubled;
        grown.reset(new char[capacity]);
        capacity_ = capacity;
    }
    Lock();
    const std::size_t from = written_.load(std::memory_order_relaxed);
    char* const target = grown ? grown.get() : buffer_.get();
    if (size_ != from) {
        std::memmove(target, buffer_.get() + from, size_ - from);
    }
    if (grown) {
        buffer_.swap(grown);
    }
    gathered_.store(gathered_.load(std::memory_order_relaxed) - from);
    written_.store(0);
    size_ -= from;
    Unlock();
}

}  // namespace zuvconsole
