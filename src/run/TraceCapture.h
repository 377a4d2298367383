// A stream that stands in for the trace stream while a test body runs, keeping a copy of its text.
#ifndef ZUVUNITTESTING_SRC_RUN_TRACECAPTURE_H
#define ZUVUNITTESTING_SRC_RUN_TRACECAPTURE_H

#include <zuvcore/UTF16Stream.h>
#include <zuvcore/UTF16String.h>
#include <zuvunittesting/TestContext.h>

namespace zuvunittesting {
namespace internal {

// While it exists, the context's trace stream is this stream, which passes every write and flush on
// to the real one, unchanged, and keeps a copy of the text. The field width, fill, adjustment and
// state move over from the real stream when it starts and back when it ends, so that what the
// body's insertions write, and what comes after them, is exactly what it would have been.
class TraceCapture : public zuvcore::UTF16OutputStream {
public:
    explicit TraceCapture(TestContext& context);
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    // Gives the context its real stream back.
    ~TraceCapture() override;

    // The text written through this stream so far.
    UTF16String& Captured() { return captured_; }

protected:
    bool DoWrite(const zuvcore::UTF16Char* units, std::size_t count) override;
    bool DoFlush() override;

private:
    TestContext& context_;
    zuvcore::UTF16OutputStream& target_;
    UTF16String captured_;
};

}  // namespace internal
}  // namespace zuvunittesting

#endif
