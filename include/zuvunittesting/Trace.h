// One line of text to the running test's trace stream, for a test file that includes no more than
// TestMacros.h: zuvunittesting::Trace("parsed 42"). As light: only <cstddef>, no stream, no string.
#ifndef ZUVUNITTESTING_TRACE_H
#define ZUVUNITTESTING_TRACE_H

#include <cstddef>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// Writes the text, then the line end (CR LF and a flush), to the trace stream of the running test,
// exactly as context.TraceOut() << Utf8(text) << LineEnd does in a ZUV_TEST_CONTEXT body: the line
// shows up in the run after the test's "Running:" line. UTF-8 text is decoded as Utf8 decodes it;
// UTF-16 text is written as it is. A null pointer is empty text.
// The running test's stream belongs to the thread that runs its body. Called anywhere else (on a
// thread that the body started, between tests, outside any run, at a module's load), the line goes
// to standard error instead, as UTF-8 ending in LF: "zuvunittesting: trace line outside the
// running test's thread: <text>".
ZUVUNITTESTING_API void Trace(const char* utf8, std::size_t size);
ZUVUNITTESTING_API void Trace(const char16_t* utf16, std::size_t size);
// Null-terminated text.
ZUVUNITTESTING_API void Trace(const char* utf8);
ZUVUNITTESTING_API void Trace(const char16_t* utf16);

// Any text with data() and size() of char or char16_t: std::string, std::string_view,
// std::u16string, UTF16String. Taken by its members, so that this header needs none of theirs.
template <class Text>
auto Trace(const Text& text) -> decltype(Trace(text.data(), text.size())) {
    return Trace(text.data(), text.size());
}

}  // namespace zuvunittesting

#endif
