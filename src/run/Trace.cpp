// Trace lines of test files: to the running test's trace stream, or to standard error from anywhere
// that stream does not belong to.
#include <zuvunittesting/Trace.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <zuvcore/TextConversion.h>
#include <zuvcore/UTF16Stream.h>
#include <zuvcore/UTF16String.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestContext.h>

#include "run/RunningTest.h"

namespace zuvunittesting {

namespace {

// The running test's context, when its stream may be written from the calling thread.
TestContext* TraceContext() noexcept {
    TestContext* context = internal::RunningTest::ContextOnRunner();
    return context != nullptr && context->HasTraceOut() ? context : nullptr;
}

void ToStandardError(const char* utf8, std::size_t size) {
    std::string line = "zuvunittesting: trace line outside the running test's thread: ";
    line.append(utf8, size);
    line += '\n';
    // One write under the stream's lock, so that lines of several threads stay whole.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void Trace(const char* utf8, std::size_t size) {
    if (utf8 == nullptr) {
        utf8 = "";
        size = 0;
    }
    TestContext* context = TraceContext();
    if (context == nullptr) {
        ToStandardError(utf8, size);
        return;
    }
    context->TraceOut() << zuvcore::utility::UTF8to16(utf8, size, nullptr) << LineEnd;
}

void Trace(const char16_t* utf16, std::size_t size) {
    if (utf16 == nullptr) {
        utf16 = u"";
        size = 0;
    }
    TestContext* context = TraceContext();
    if (context == nullptr) {
        const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(utf16, size, nullptr);
        ToStandardError(bytes.data(), bytes.size());
        return;
    }
    context->TraceOut() << UTF16String(utf16, size) << LineEnd;
}

void Trace(const char* utf8) {
    Trace(utf8, utf8 == nullptr ? 0 : std::strlen(utf8));
}

void Trace(const char16_t* utf16) {
    Trace(utf16, utf16 == nullptr ? 0 : std::char_traits<char16_t>::length(utf16));
}

}  // namespace zuvunittesting
