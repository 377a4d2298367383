// The parent's side of a parallel run, replaying: a worker's result of one test, written and thrown here.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <zuvunittesting/TestFailure.h>

#include "run/ChildProcess.h"
#include "run/FanOut.h"
#include "run/FanOutWire.h"
#include "run/PropertyStore.h"
#include "run/RunEvents.h"
#include "run/RunningTest.h"
#include "run/TestRecord.h"

namespace zuvunittesting {
namespace internal {

namespace {

// Any exception of a worker's test that is neither a failure nor an error: "Unknown Error!" here too.
struct WorkerUnknownError {};

// Tells the listeners of a failed check that a worker sent.
void TellCheckFailure(const char* data, std::size_t size) {
    constexpr std::size_t kFixed = 1 + sizeof(std::int64_t) + 2 * sizeof(std::uint64_t);
    if (size < kFixed) {
        return;
    }
    CheckFailureEvent event;
    std::int64_t line = 0;
    std::uint64_t file = 0;
    std::uint64_t pathUnits = 0;
    event.fatal = data[0] != 0;
    std::memcpy(&line, data + 1, sizeof line);
    std::memcpy(&file, data + 1 + sizeof line, sizeof file);
    std::memcpy(&pathUnits, data + 1 + sizeof line + sizeof file, sizeof pathUnits);
    const std::size_t pathBytes = std::min<std::uint64_t>(pathUnits * sizeof(zuvcore::UTF16Char), size - kFixed);
    event.line = static_cast<long>(line);
    event.file = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(file));
    event.testPath = wire::TextOf(data + kFixed, pathBytes);
    event.text = wire::TextOf(data + kFixed + pathBytes, size - kFixed - pathBytes);
    RunEvents::CheckFailed(event);
}

// Writes a worker's output of one test: trace frames to the trace stream, the other bytes to standard
// output after everything written before them, as the body's own writes would have gone, and tells
// the listeners of each failed check in its place.
void WriteOutput(TestContext& context, const char* data, std::size_t size) {
    std::size_t at = 0;
    while (at < size) {
        const char* found =
            std::search(data + at, data + size, wire::kFrameMarker, wire::kFrameMarker + wire::kFrameMarkerBytes);
        const std::size_t raw = static_cast<std::size_t>(found - (data + at));
        if (raw != 0) {
            context.TraceOut().flush();
            std::fflush(stdout);
            WriteAll(STDOUT_FILENO, data + at, raw);
            at += raw;
        }
        if (at + wire::kFrameHeaderBytes > size) {
            break;
        }
        const char kind = data[at + wire::kFrameMarkerBytes];
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, data + at + wire::kFrameMarkerBytes + 1, sizeof bytes);
        at += wire::kFrameHeaderBytes;
        bytes = std::min<std::uint64_t>(bytes, size - at);
        if (kind == wire::kTraceFrame) {
            const UTF16String text = wire::TextOf(data + at, bytes);
            context.TraceOut().write(text.data(), text.size());
            context.TraceOut().flush();
        } else if (kind == wire::kCheckFrame) {
            TellCheckFailure(data + at, static_cast<std::size_t>(bytes));
        }
        at += static_cast<std::size_t>(bytes);
    }
}

}  // namespace

void FanOut::Replay(std::size_t number, TestRecord& record) {
    if (number >= arrivals_.size()) {
        throw std::logic_error("a parallel run replays a case that it did not hand out");
    }
    while (arrivals_[number] == kPending) {
        Pump(true);
    }
    if (arrivals_[number] >= 0) {
        record.StopTimerAt(boost::posix_time::microseconds(arrivals_[number]));
        if (++sincePump_ >= kPumpEvery) {
            // The results come faster than they are replayed: the workers that wait for more get it
            // now rather than when the replay catches up with them (bench/parallel_bench.py: Trivial).
            Pump(false);
        }
        return;
    }
    const auto found = results_.find(number);
    const std::string result = std::move(found->second);
    results_.erase(found);
    std::int64_t micros = 0;
    char ending = wire::kUnknown;
    UTF16String endingText;
    std::uint64_t length = 0;
    for (std::size_t at = 0; wire::RecordAt(result, at, length); at += wire::kHeaderBytes + length) {
        const char kind = result[at];
        const char* data = result.data() + at + wire::kHeaderBytes;
        if (kind == wire::kCollected) {
            UTF16String line = wire::TextOf(data, length);
            RunningTest::Add(line);
        } else if (kind == wire::kOutput) {
            WriteOutput(context_, data, static_cast<std::size_t>(length));
        } else if (kind == wire::kErrors) {
            context_.TraceOut().flush();
            std::fflush(stdout);
            std::fflush(stderr);
            WriteAll(STDERR_FILENO, data, static_cast<std::size_t>(length));
        } else if (kind == wire::kStopped) {
            context_.Stop();
        } else if (kind == wire::kProperty && length >= sizeof(std::uint64_t)) {
            std::uint64_t keyBytes = 0;
            std::memcpy(&keyBytes, data, sizeof keyBytes);
            if (keyBytes <= length - sizeof keyBytes) {
                const char* key = data + sizeof keyBytes;
                AddTestProperty(
                    std::string(key, static_cast<std::size_t>(keyBytes)),
                    std::string(key + keyBytes, static_cast<std::size_t>(length - sizeof keyBytes - keyBytes)));
            }
        } else if (kind == wire::kDuration && length == sizeof micros) {
            std::memcpy(&micros, data, sizeof micros);
        } else if (wire::IsEnding(kind)) {
            ending = kind;
            endingText = wire::TextOf(data, length);
        }
    }
    record.StopTimerAt(boost::posix_time::microseconds(micros));
    switch (ending) {
        case wire::kReturned:
            return;
        case wire::kFailure:
            throw TestFailure(std::move(endingText));
        case wire::kError:
            throw TestError();
        case wire::kSkipped:
            throw SkipSignal{std::move(endingText)};
        default:
            throw WorkerUnknownError{};
    }
}

}  // namespace internal
}  // namespace zuvunittesting
