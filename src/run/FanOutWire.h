// What the workers of a parallel run and the process that forked them say to each other over pipes.
#ifndef ZUVUNITTESTING_SRC_RUN_FANOUTWIRE_H
#define ZUVUNITTESTING_SRC_RUN_FANOUTWIRE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <zuvcore/UTF16String.h>

namespace zuvunittesting {
namespace internal {
namespace wire {

// A record is a kind byte, a 64-bit length and that many bytes. A worker sends kNeedWork when its
// tests are done, and for each test whose result is more than a plain pass the records of its result,
// the ending last (see ResultRing). The parent answers kNeedWork with a range of test numbers
// [begin, end), an empty one when there is no more.
enum Kind : char {
    kNeedWork = 'N',
    kCollected = 'F',  // a failure line of a non-fatal check (UTF-16)
    kTrace = 'O',      // what the body wrote to the trace stream, for the results (UTF-16)
    kOutput = 'W',     // what the body wrote to standard output and the trace stream, framed (bytes)
    kErrors = 'E',     // what the body wrote to standard error (bytes)
    kStopped = 'P',    // the body stopped the run
    kDuration = 'D',   // the test's time in microseconds (int64)
    kProperty = 'Q',   // a property the body recorded: the key's count of bytes (int64), the key, the value (UTF-8)
    kReturned = 'R',   // the endings
    kFailure = 'T',
    kError = 'X',
    kSkipped = 'S',
    kUnknown = 'U',
    // Wakes a parent that waits for the result ring (no payload).
    kWake = 'w',
};

// What a worker's tests came to, one entry per test in the order run, in memory shared with the
// parent: the duration in microseconds of a test that returned and left nothing else to replay (the
// usual result, sent without a system call), or kOnPipe for one whose records went over the pipe
// before the entry was written. A test that ends the worker's process is known by the entries
// before it. The worker writes an entry, then moves written; the parent reads the entries up to
// written, then moves taken, and the worker overwrites no entry that has not been taken. A parent
// about to wait for the worker sets waiting and looks at written once more; a worker that moves
// written and finds waiting set clears it and writes kWake to the pipe (bench/parallel_bench.py:
// Trivial, a system call per batch instead of one per test on each side).
struct ResultRing {
    static constexpr std::size_t kCapacity = 1024;
    static constexpr std::int64_t kOnPipe = -1;
    std::atomic<std::uint64_t> written{0};
    alignas(64) std::atomic<std::uint64_t> taken{0};
    alignas(64) std::atomic<std::uint32_t> waiting{0};
    alignas(64) std::atomic<std::int64_t> micros[kCapacity];
};

constexpr std::size_t kHeaderBytes = 1 + sizeof(std::uint64_t);

// A frame inside kOutput: this marker, a kind byte, a 64-bit count of bytes and the bytes. Everything
// else in kOutput is bytes written to standard output.
constexpr char kFrameMarker[] = {'\0', '\x1b', 'Z', 'U', 'V', '\0'};
constexpr std::size_t kFrameMarkerBytes = sizeof kFrameMarker;
constexpr std::size_t kFrameHeaderBytes = kFrameMarkerBytes + 1 + sizeof(std::uint64_t);
enum FrameKind : char {
    // Text written to the trace stream (UTF-16 units).
    kTraceFrame = 'T',
    // A failed check, for the listeners: fatal (1 byte), line (int64), the file's address (the module
    // is mapped where it is in the parent), the test path's count of units, its units, the text's units.
    kCheckFrame = 'C',
};

// Writes a frame of payload into out.
inline void AppendFrame(std::string& out, char kind, const void* data, std::size_t bytes) {
    const std::uint64_t length = bytes;
    out.append(kFrameMarker, kFrameMarkerBytes);
    out.push_back(kind);
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out.append(static_cast<const char*>(data), bytes);
}

inline bool IsEnding(char kind) {
    return kind == kReturned || kind == kFailure || kind == kError || kind == kSkipped || kind == kUnknown;
}

inline void Append(std::string& out, char kind, const void* data, std::size_t bytes) {
    const std::uint64_t length = bytes;
    out.push_back(kind);
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out.append(static_cast<const char*>(data), bytes);
}

inline void Append(std::string& out, char kind, const UTF16String& text) {
    Append(out, kind, text.data(), text.size() * sizeof(zuvcore::UTF16Char));
}

// The length of the record at bytes[at], or false when it is not complete yet.
inline bool RecordAt(const std::string& bytes, std::size_t at, std::uint64_t& length) {
    if (bytes.size() - at < kHeaderBytes) {
        return false;
    }
    std::memcpy(&length, bytes.data() + at + 1, sizeof length);
    return length <= bytes.size() - at - kHeaderBytes;
}

inline UTF16String TextOf(const char* data, std::uint64_t bytes) {
    UTF16String text(static_cast<std::size_t>(bytes / sizeof(zuvcore::UTF16Char)), u'\0');
    if (!text.empty()) {
        std::memcpy(&text[0], data, text.size() * sizeof(zuvcore::UTF16Char));
    }
    return text;
}

}  // namespace wire
}  // namespace internal
}  // namespace zuvunittesting

#endif
