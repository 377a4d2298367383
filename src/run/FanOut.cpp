// The parent's side of a parallel run: forks the workers, hands out cases, gathers and replays results.
#include "run/FanOut.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestFailure.h>

#include "run/ChildProcess.h"
#include "run/FanOutWire.h"
#include "run/FanOutWorker.h"
#include "run/RunEvents.h"
#include "run/RunningTest.h"
#include "run/TestRecord.h"
#include "run/Timing.h"
#include "selection/TestSelection.h"

namespace zuvunittesting {
namespace internal {

namespace {

std::size_t gJobs = 1;

double Now() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

UTF16String Ascii(const std::string& text) {
    return zuvcore::utility::AsciiToUTF16(text.data(), text.size());
}

// The result of a test whose worker's process ended in it.
std::string EndedResult(const std::string& text, double seconds, int output, int errors) {
    std::string result;
    // What the test wrote before its end is still in the worker's files.
    for (const auto& file : {std::make_pair(output, wire::kOutput), std::make_pair(errors, wire::kErrors)}) {
        const off_t size = ::lseek(file.first, 0, SEEK_END);
        if (size > 0) {
            std::string bytes(static_cast<std::size_t>(size), '\0');
            const ssize_t got = ::pread(file.first, &bytes[0], bytes.size(), 0);
            if (got > 0) {
                wire::Append(result, file.second, bytes.data(), static_cast<std::size_t>(got));
            }
        }
    }
    const std::int64_t micros = static_cast<std::int64_t>(seconds * 1e6);
    wire::Append(result, wire::kDuration, &micros, sizeof micros);
    wire::Append(result, wire::kFailure, Ascii(text));
    return result;
}

}  // namespace

std::size_t Jobs() noexcept {
    return gJobs;
}

FanOut::FanOut(TestSuite& root, TestContext& context, MakeSelection makeSelection, std::size_t count, std::size_t jobs,
               unsigned timeoutSeconds, std::vector<bool> plan)
    : root_(root),
      context_(context),
      makeSelection_(std::move(makeSelection)),
      count_(count),
      jobs_(std::min(jobs, count)),
      timeoutSeconds_(timeoutSeconds),
      plan_(std::move(plan)),
      arrivals_(count, kPending) {
    workers_.reserve(jobs_ * 2);
    // The others come when the run waits for them (Pump): a fork costs time in proportion to this
    // process's memory, and quick tests keep few workers busy (bench/parallel_bench.py: Trivial).
    for (std::size_t i = 0; i < std::min<std::size_t>(jobs_, kFirstWorkers); ++i) {
        Spawn(0, 0);
    }
}

FanOut::~FanOut() {
    for (Worker& worker : workers_) {
        if (worker.pid > 0) {
            EndChild(worker.pid, false);
            worker.pid = -1;
        }
        CloseEnds(worker);
    }
}

void FanOut::CloseEnds(Worker& worker) noexcept {
    for (int* descriptor : {&worker.commands, &worker.results, &worker.output, &worker.errors, &worker.ending}) {
        if (*descriptor >= 0) {
            ::close(*descriptor);
            *descriptor = -1;
        }
    }
    if (worker.ring != nullptr) {
        worker.ring->~ResultRing();
        ::munmap(worker.ring, sizeof(wire::ResultRing));
        worker.ring = nullptr;
    }
}

void FanOut::Spawn(std::size_t takenBegin, std::size_t takenEnd) {
    int commands[2];
    // A socket rather than a pipe: a send to a worker that has just died fails instead of raising
    // SIGPIPE in the host.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0) {
        throw std::system_error(errno, std::generic_category(), "starting a worker: socketpair");
    }
    const int output = static_cast<int>(::syscall(SYS_memfd_create, "zuvunittesting-worker", MFD_CLOEXEC));
    const int errors = static_cast<int>(::syscall(SYS_memfd_create, "zuvunittesting-worker", MFD_CLOEXEC));
    if (output < 0 || errors < 0) {
        const int error = errno;
        for (const int descriptor : {commands[0], commands[1], output, errors}) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
        }
        throw std::system_error(error, std::generic_category(), "starting a worker: memfd_create");
    }
    // Mapped before the fork, so that the worker shares it.
    void* shared = ::mmap(nullptr, sizeof(wire::ResultRing), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        const int error = errno;
        for (const int descriptor : {commands[0], commands[1], output, errors}) {
            ::close(descriptor);
        }
        throw std::system_error(error, std::generic_category(), "starting a worker: mmap");
    }
    auto* ring = new (shared) wire::ResultRing();
    int results[2];
    const pid_t parent = ::getpid();
    pid_t child = -1;
    try {
        child = ForkWithPipe(&context_, results, "starting a worker");
    } catch (...) {
        ::close(commands[0]);
        ::close(commands[1]);
        ::close(output);
        ::close(errors);
        ring->~ResultRing();
        ::munmap(shared, sizeof(wire::ResultRing));
        throw;
    }
    if (child == 0) {
        ::close(commands[1]);
        ::close(results[0]);
        // The other workers' descriptors are none of this one's business.
        for (Worker& other : workers_) {
            CloseEnds(other);
        }
        std::unique_ptr<TestSelection> selection;
        try {
            selection = makeSelection_();
        } catch (...) {
            ::_exit(1);
        }
        RunWorker(root_, context_, selection.get(), plan_.empty() ? nullptr : &plan_,
                  WorkerEnds{commands[0], results[1], output, errors, ring}, parent);
    }
    // Also here, so that the group exists before a kill, whoever runs first.
    ::setpgid(child, child);
    ::close(commands[0]);
    ::close(results[1]);
    ::fcntl(results[0], F_SETFL, ::fcntl(results[0], F_GETFL) | O_NONBLOCK);
    Worker worker;
    worker.pid = child;
    worker.commands = commands[1];
    worker.results = results[0];
    worker.output = output;
    worker.errors = errors;
    worker.ending = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    worker.ring = ring;
    worker.takenBegin = takenBegin;
    worker.takenEnd = takenEnd;
    worker.testStart = Now();
    workers_.push_back(std::move(worker));
}

void FanOut::ReadPipe(Worker& worker) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(worker.results, buffer, sizeof buffer);
        if (got > 0) {
            worker.bytes.append(buffer, static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) < sizeof buffer) {
                // The rest of what was there: no second read to find the pipe empty.
                return;
            }
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

bool FanOut::TakeFromPipe(Worker& worker) {
    std::size_t scan = worker.at;
    std::uint64_t length = 0;
    bool stopped = false;
    std::int64_t micros = 0;
    while (wire::RecordAt(worker.bytes, scan, length)) {
        const char kind = worker.bytes[scan];
        const std::size_t next = scan + wire::kHeaderBytes + static_cast<std::size_t>(length);
        if (kind == wire::kWake && scan == worker.at) {
            worker.at = next;
        } else if (kind == wire::kStopped) {
            stopped = true;
        } else if (kind == wire::kDuration && length == sizeof micros) {
            std::memcpy(&micros, worker.bytes.data() + scan + wire::kHeaderBytes, sizeof micros);
        } else if (wire::IsEnding(kind)) {
            results_[worker.next].assign(worker.bytes, worker.at, next - worker.at);
            arrivals_[worker.next] = kKept;
            Reported(worker.next, micros);
            ++worker.next;
            worker.at = next;
            worker.stopping = stopped || kind == wire::kError || kind == wire::kUnknown;
            return true;
        }
        scan = next;
    }
    return false;
}

void FanOut::Receive(Worker& worker, bool readable) {
    if (readable) {
        ReadPipe(worker);
    }
    wire::ResultRing& ring = *worker.ring;
    const std::uint64_t written = ring.written.load(std::memory_order_acquire);
    const std::uint64_t seen = worker.seen;
    while (worker.seen < written && worker.next < worker.end) {
        const std::int64_t micros =
            ring.micros[worker.seen % wire::ResultRing::kCapacity].load(std::memory_order_relaxed);
        if (micros == wire::ResultRing::kOnPipe) {
            // Its records were all written before the entry: in bytes, or still in the pipe.
            if (!TakeFromPipe(worker)) {
                ReadPipe(worker);
                if (!TakeFromPipe(worker)) {
                    break;
                }
            }
        } else {
            arrivals_[worker.next] = micros;
            Reported(worker.next, micros);
            ++worker.next;
            worker.stopping = false;
        }
        ++worker.seen;
    }
    if (worker.seen != seen) {
        ring.taken.store(worker.seen, std::memory_order_release);
        worker.testStart = Now();
    }
    // What follows the results: wake-ups, and a request for more once every result has been taken.
    std::uint64_t length = 0;
    while (wire::RecordAt(worker.bytes, worker.at, length)) {
        const char kind = worker.bytes[worker.at];
        if (kind != wire::kWake && !(kind == wire::kNeedWork && worker.seen == written)) {
            break;
        }
        worker.at += wire::kHeaderBytes + static_cast<std::size_t>(length);
        if (kind == wire::kNeedWork) {
            HandOut(worker);
        }
    }
    if (worker.at == worker.bytes.size()) {
        worker.bytes.clear();
        worker.at = 0;
    } else if (worker.at > 64 * 1024) {
        worker.bytes.erase(0, worker.at);
        worker.at = 0;
    }
}

void FanOut::Ended(std::size_t which, bool timedOut) {
    Receive(workers_[which], true);
    Worker& worker = workers_[which];
    const double seconds = Now() - worker.testStart;
    const int status = EndChild(worker.pid, !timedOut);
    worker.pid = -1;
    const bool inTest = worker.next < worker.end && !worker.stopping;
    std::size_t takenBegin = 0;
    std::size_t takenEnd = 0;
    if (inTest) {
        std::string text;
        if (timedOut) {
            text = "the test timed out after " + std::to_string(timeoutSeconds_) + " s and was killed";
        } else if (WIFSIGNALED(status)) {
            text = "the test crashed: " + SignalText(WTERMSIG(status));
        } else {
            text = "the test ended its process with status " +
                   std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        results_[worker.next] = EndedResult(text, seconds, worker.output, worker.errors);
        arrivals_[worker.next] = kKept;
        takenBegin = worker.next + 1;
        takenEnd = worker.end;
    }
    const bool replace =
        !worker.stopping && !worker.done && !context_.ShouldStop() && (takenBegin < takenEnd || cursor_ < count_);
    CloseEnds(worker);
    // The slot goes; the vector keeps the live workers only.
    workers_.erase(workers_.begin() + static_cast<std::ptrdiff_t>(which));
    if (replace) {
        Spawn(takenBegin, takenEnd);
    }
}

void FanOut::Pump(bool wait) {
    sincePump_ = 0;
    std::vector<pollfd> ready;
    ready.reserve(workers_.size() * 2);
    int timeout = wait ? -1 : 0;
    const double now = Now();
    for (Worker& worker : workers_) {
        ready.push_back(pollfd{worker.results, POLLIN, 0});
        ready.push_back(pollfd{worker.ending, POLLIN, 0});
        if (timeoutSeconds_ != 0 && worker.next < worker.end) {
            const double left = worker.testStart + timeoutSeconds_ - now;
            const int milliseconds = left <= 0 ? 0 : static_cast<int>(left * 1000) + 1;
            timeout = timeout < 0 ? milliseconds : std::min(timeout, milliseconds);
        }
        if (!suiteStarts_.empty() && worker.next < worker.end && worker.looked != worker.next) {
            // A case that has run for kSlowSeconds already is slow, whatever its time will be.
            const double left = worker.testStart + kSlowSeconds - now;
            if (left <= 0) {
                worker.looked = worker.next;
                Promote(worker.next);
            } else {
                const int milliseconds = static_cast<int>(left * 1000) + 1;
                timeout = timeout < 0 ? milliseconds : std::min(timeout, milliseconds);
            }
        }
        if (worker.ending < 0) {
            // Without a pidfd (an old kernel) the workers are looked at every 10 ms.
            timeout = timeout < 0 ? 10 : std::min(timeout, 10);
        }
        if (timeout != 0) {
            // Sequentially consistent with the worker's store of written and its load of waiting.
            worker.ring->waiting.store(1, std::memory_order_seq_cst);
            if (worker.ring->written.load(std::memory_order_seq_cst) != worker.seen) {
                timeout = 0;
            }
        }
    }
    if (ready.empty()) {
        if (!wait) {
            return;
        }
        throw std::logic_error("a parallel run has no worker left");
    }
    // A run that waits for its workers while it may have more: more of them after kGrowAfterMs.
    const bool mayGrow = wait && workers_.size() < jobs_ && !context_.ShouldStop() &&
                         (cursor_ < count_ || firstNext_ < first_.size() || !promoted_.empty());
    if (mayGrow) {
        timeout = timeout < 0 ? kGrowAfterMs : std::min(timeout, kGrowAfterMs);
    }
    const int polled = ::poll(ready.data(), ready.size(), timeout);
    if (polled < 0 && errno != EINTR) {
        throw std::system_error(errno, std::generic_category(), "waiting for the workers");
    }
    if (polled == 0 && mayGrow) {
        // Twice as many, up to the run's jobs; the new ones are looked at from the next call on.
        for (std::size_t more = std::min(workers_.size(), jobs_ - workers_.size()); more-- > 0;) {
            Spawn(0, 0);
        }
    }
    // Back to front, so that a worker that ended and goes leaves the others' places as they are.
    for (std::size_t i = ready.size() / 2; i-- > 0;) {
        Worker& worker = workers_[i];
        worker.ring->waiting.store(0, std::memory_order_relaxed);
        Receive(worker, ready[2 * i].revents != 0);
        siginfo_t info{};
        const bool ended = (worker.ending < 0 || ready[2 * i + 1].revents != 0) &&
                           ::waitid(P_PID, static_cast<id_t>(worker.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                           info.si_pid == worker.pid;
        if (ended) {
            Ended(i, false);
        } else if (timeoutSeconds_ != 0 && worker.next < worker.end && Now() - worker.testStart >= timeoutSeconds_) {
            Ended(i, true);
        }
    }
}

void FanOut::Finish() {
    // The workers that still work get no more and end.
    while (!workers_.empty()) {
        Pump(true);
    }
}

}  // namespace internal

void TestDriver::SetJobs(std::size_t jobs) {
    if (jobs == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        jobs = ::sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<std::size_t>(CPU_COUNT(&set)) : 1;
    }
    internal::gJobs = std::max<std::size_t>(1, jobs);
}

}  // namespace zuvunittesting
