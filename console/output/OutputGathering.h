// zuvconsole's output stream: on a terminal every flush is written at once; to a file or a pipe the
// flushed text is gathered and written in large blocks, without losing or reordering what a reader sees.
#ifndef ZUVCONSOLE_OUTPUT_OUTPUTGATHERING_H
#define ZUVCONSOLE_OUTPUT_OUTPUTGATHERING_H

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

#include <zuvcore/UTF16Stream.h>
#include <zuvunittesting/TestListener.h>

namespace zuvconsole {

// How a GatheringStream hands its flushed text to the descriptor.
enum class WriteRule {
    // Each flush is one write, at once: a terminal, --line-writes, a descriptor that fstat cannot
    // describe, and the child of a fork.
    kEveryFlush,
    // A file, a pipe, a socket or a character device that is not a terminal: gathered, and written out
    // before code other than the console's may write (each command, each event of a run) and before
    // every diagnostic; inside a test body and outside runs and listings each flush is written at once.
    // Others' bytes (the body's printf, std::cout, write(2), its child processes, listeners, standard
    // error as 2>&1) thus always land after everything flushed before them, so that the file or pipe
    // holds at every moment, a kill included, what a line-by-line writer would have written so far.
    // Into a file, a pipe or a socket a run instead captures others' writes (GatheringCapture.cpp):
    // standard output, and standard error when it is the same file or pipe, go into a pipe of the
    // stream's own for the run, which the stream empties into the output in its place, so that the
    // run's text is gathered as well and others' bytes still land where a line-by-line writer would
    // have put them.
    kBeforeOthers,
    // /dev/null: gathered, written in blocks only; nobody reads the order.
    kFully,
};

// The rule for descriptor, as above; lineWrites asks for kEveryFlush whatever the descriptor is.
WriteRule ChooseWriteRule(int descriptor, bool lineWrites);

// A stream that writes its text as UTF-8 to a descriptor that it does not own, by the rule given.
//
// Gathered text goes out in blocks of 64 KiB, and within 100 ms of its flush through a flusher thread
// that sleeps while nothing waits; at a fatal signal (PushGatheredFromSignal), at exit() and when the
// stream is destroyed. Text written but not flushed is not gathered, as with UTF16ConsoleStream. A
// fork's child drops the parent's gathered text (the parent writes it) and writes each flush at once.
// Unpaired surrogates become U+FFFD. One thread writes to the stream.
//
// A write error never sets badbit: the first one since the output last went out whole is reported on
// standard error ("zuvconsole: cannot write the output: No space left on device"), the text that could
// not be written is kept (up to 1 MiB; flushes beyond that are dropped) and tried again at the next
// flush and by the flusher thread, so that the output goes on where it stopped once the descriptor
// takes text again. Dropped text, and what is still kept at Finish, is counted as lost and reported
// ("zuvconsole: N bytes of the output were lost") once the output goes out whole again or at Finish.
//
// While it gathers, the stream listens to every run, to know where the code of modules runs: in a
// run only test bodies and listeners run it, and the events bracket them. Made before any module is
// loaded, its listener comes first, so that the gathered text goes out before another listener's.
// (A module's own override of Test::Accept that prints is the one code of a module that runs in a run
// outside them; its lines would stand before the console's last ones.)
class GatheringStream : public zuvcore::UTF16OutputStream, private zuvunittesting::TestListener {
public:
    GatheringStream(int descriptor, WriteRule rule);
    GatheringStream(const GatheringStream&) = delete;
    GatheringStream& operator=(const GatheringStream&) = delete;
    // Stops the flusher thread and writes everything flushed.
    ~GatheringStream() override;

    WriteRule GetRule() const { return rule_; }

    // Writes the gathered text now; false when some of it could not be written. Never throws.
    bool Push() noexcept;
    // Writes the gathered text; what cannot be written now counts as lost and the loss is reported.
    // Returns whether any output was lost since the stream was made. Never throws.
    bool Finish() noexcept;
    // Before each command: code other than the console's may write. A listing (test.list,
    // test.find) runs no code of a module, so that its lines are gathered, as in a run.
    void BeforeCommand(bool listing) noexcept;
    // Writes the gathered text and what a run captured, and gives standard output and error back to
    // the output, for the process's end inside a run (exit() from a body); later flushes are gathered
    // or written as outside a run. Never throws.
    void EndCapture() noexcept;
    // Writes the gathered text with async-signal-safe calls only, for a handler of a fatal signal;
    // the stream takes no more text afterwards. A handler that interrupted its own thread inside the
    // stream writes nothing: whether the write it interrupted went out cannot be known, and writing it
    // again would repeat it.
    void PushFromSignal() noexcept;
    // Appends bytes as they are, never escaped for a terminal: the terminal view's ANSI styles
    // (TerminalView.h), between whole lines of text. Throws std::bad_alloc.
    void WriteRaw(const char* bytes, std::size_t count);

protected:
    bool DoWrite(const zuvcore::UTF16Char* units, std::size_t count) override;
    bool DoFlush() override;

private:
    friend struct ForkHandlers;

    void OnRunStart(const zuvunittesting::RunStartEvent& event) override;
    void OnSuiteStart(const zuvcore::UTF16String& suitePath) override;
    void OnTestStart(const zuvcore::UTF16String& testPath) override;
    void OnTestEnd(const zuvunittesting::TestResult& result) override;
    void OnSuiteEnd(const zuvcore::UTF16String& suitePath) override;
    void OnRunEnd(const zuvunittesting::RunEndEvent& event) override;
    // Code other than the console's may write before the next flush.
    void ForeignCodeRuns() noexcept;

    // The capture of others' writes during a run into a pipe (GatheringCapture.cpp).
    // Whether a run's others' writes can be captured: the output is a file, a pipe or a socket.
    static bool CanCapture(int descriptor) noexcept;
    // At a run's start, after the text before it went out: standard output (and standard error when it
    // is the same pipe) go into the capture pipe; nothing happens when it cannot be made.
    void StartCapture() noexcept;
    // With the lock: the descriptors are the output's again; the captured bytes have gone out before.
    void EndCaptureLocked() noexcept;
    // Standard output and error are the output's again, without a write (async-signal-safe); false
    // when no capture was under way.
    bool RestoreDescriptors() noexcept;
    // At a flush during the capture: whether others wrote since the last look (one ioctl).
    bool CapturedWaiting() noexcept;
    // With the lock, after the gathered text went out: the captured bytes, in their order. False when
    // some could not be written (counted as lost).
    bool DrainLocked(bool report) noexcept;
    // The flusher thread's round during the capture: waits for captured bytes or the gather period,
    // then writes what waits.
    // Ends the flusher's wait on the capture at once.
    void WakeFlusher() noexcept;
    void FlushWhileCapturing() noexcept;

    // Appends the UTF-8 form of the units, holding back a trailing high surrogate.
    void Convert(const zuvcore::UTF16Char* units, std::size_t count);
    void ConvertUnicode(const zuvcore::UTF16Char* units, std::size_t count);
    // Makes room for more bytes after the converted ones: moves the unwritten text to the front and
    // grows the buffer when that is not enough.
    void Reserve(std::size_t more);
    // Everything converted so far counts as flushed; the flusher is woken when it sleeps.
    bool Gather();
    void Lock() noexcept;
    void Unlock() noexcept;
    // With the lock: writes the gathered text; false on an error, which keeps the rest for later.
    // report: whether a failure and the end of one may be reported (not from a signal handler).
    bool PushLocked(bool report) noexcept;
    // With the lock: the output went out whole after a failure; the loss, if any, is reported.
    void Recovered() noexcept;
    void StartFlusher();
    void StopFlusher() noexcept;
    static void* RunFlusher(void* stream);
    void Flusher();

    const int descriptor_;
    // Where the text is written: the descriptor, or a copy of it that stays the output's while a run
    // captures the descriptor itself.
    int output_;
    WriteRule rule_;
    // A terminal shows control characters escaped (TerminalText.h); files and pipes get every byte.
    const bool terminal_;
    zuvcore::UTF16Char heldSurrogate_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    // Converted bytes end here; only the writing thread touches it.
    std::size_t size_ = 0;
    // [written_, gathered_) is flushed text that waits for its write.
    std::atomic<std::size_t> gathered_{0};
    std::atomic<std::size_t> written_{0};
    // Where the console's code runs; only the writing thread touches them.
    bool inRun_ = false;
    bool listing_ = false;
    bool inBody_ = false;
    // The capture: its pipe (read end non-blocking), standard error's own copy while it is captured,
    // and whether others may have written since the last look (set by every event of the run).
    bool canCapture_ = false;
    int captureRead_ = -1;
    int captureWrite_ = -1;
    // An event that wakes the flusher from its wait on the capture when the capture or the stream ends.
    int captureWake_ = -1;
    int savedError_ = -1;
    std::atomic<bool> capturing_{false};
    bool othersMayHaveWritten_ = false;
    std::unique_ptr<char[]> drainBuffer_;
    // A write failed and the output has not gone out whole since (under the lock, read without it).
    std::atomic<bool> failing_{false};
    // Bytes dropped since the output last went out whole, and whether any were since the start.
    std::atomic<std::size_t> lostBytes_{0};
    std::atomic<bool> lostAny_{false};
    // The lock over the buffer's layout and the writes: the holder's thread id, or 0. A plain atomic,
    // so that a signal handler can tell who holds it.
    std::atomic<pid_t> owner_{0};

    // The flusher thread, started by the first gathered flush.
    pthread_t flusher_{};
    bool flusherStarted_ = false;
    pid_t flusherProcess_ = 0;
    std::mutex sleepMutex_;
    std::condition_variable wake_;
    std::atomic<bool> idle_{false};
    bool stop_ = false;
};

// Each acts on the process's gathering stream and does nothing without one.
// Writes the gathered text now, before a diagnostic that goes to standard error; never throws.
void PushGatheredOutput() noexcept;
// GatheringStream::BeforeCommand; never throws.
void GatheredOutputBeforeCommand(bool listing) noexcept;
// GatheringStream::EndCapture: before the process ends inside a run; never throws.
void EndGatheredCapture() noexcept;
// Async-signal-safe: writes the gathered text before a fatal signal ends the process.
void PushGatheredFromSignal() noexcept;

}  // namespace zuvconsole

#endif
