// What the workers of a parallel run and the process that forked them say to each other over pipes.
#ifndef ZUVUNITTESTING_SRC_RUN_FANOUTWIRE_H
#define ZUVUNITTESTING_SRC_RUN_FANOUTWIRE_H

#include <cstdint>
#include <cstring>
#include <string>

#include <zuvcore/UTF16String.h>

namespace zuvunittesting {
namespace internal {
namespace wire {

// A record is a kind byte, a 64-bit length and that many bytes. A worker sends kNeedWork when its
// tests are done, and for each test it runs the records of its result, the ending last. The parent
// answers kNeedWork with a range of test numbers [begin, end), an empty one when there is no more.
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
    // A test that returned and left nothing else to replay: the whole result is this record, whose
    // payload is the duration in microseconds (int64).
    kPlainPass = 'p',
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
    return kind == kReturned || kind == kFailure || kind == kError || kind == kSkipped || kind == kUnknown ||
           kind == kPlainPass;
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
