// Helpers shared by the unit tests: building UTF-16 text, readable comparisons, masking timings.
#ifndef ZUV_TESTS_TESTSUPPORT_H
#define ZUV_TESTS_TESTSUPPORT_H

#include <regex>
#include <string>

#include <zuvcore/TextConversion.h>
#include <zuvcore/UTF16Stream.h>
#include <zuvcore/UTF16String.h>

namespace zuvtest {

// UTF-16 text from UTF-8 (ASCII included).
inline zuvcore::UTF16String U(const std::string& utf8) {
    return zuvcore::utility::UTF8to16(utf8.data(), utf8.size(), nullptr);
}

// UTF-8 text of UTF-16, for comparisons whose failures print readably.
inline std::string Utf8(const zuvcore::UTF16String& text) {
    zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(text, nullptr);
    return std::string(bytes.data(), bytes.size());
}

// Replaces the digits of every timing phrase ("00:00:00.000012 clock ticks.   (0 ms)") with
// "<duration> clock ticks.   (<ms> ms)"; everything else stays as it is.
inline std::string MaskTimings(const std::string& text) {
    static const std::regex phrase(
        R"((-?\d{2,}:\d{2}:\d{2}(\.\d{6})?|not-a-date-time|[+-]infinity) clock ticks\.   \(-?\d+ ms\))");
    return std::regex_replace(text, phrase, "<duration> clock ticks.   (<ms> ms)");
}

// A stream that keeps what it receives and counts its flushes, with the text at each flush.
class RecordingStream : public zuvcore::oUTF16StringStream {
public:
    int flushCount = 0;
    std::string textAtLastFlush;

protected:
    bool DoFlush() override {
        ++flushCount;
        textAtLastFlush = Utf8(view());
        return true;
    }
};

}  // namespace zuvtest

#endif
