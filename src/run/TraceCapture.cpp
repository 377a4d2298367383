// TraceCapture: the trace stream of a running body, passed through and kept.
#include "run/TraceCapture.h"

#include <new>

namespace zuvunittesting {
namespace internal {

namespace {

void CopyFormatting(const zuvcore::UTF16OutputStream& from, zuvcore::UTF16OutputStream& to) {
    to.width(from.width());
    to.fill(from.fill());
    to.adjustment(from.adjustment());
    to.clear(from.rdstate());
}

}  // namespace

TraceCapture::TraceCapture(TestContext& context) : context_(context), target_(context.TraceOut()) {
    CopyFormatting(target_, *this);
    context_.SetTraceOut(*this);
}

TraceCapture::~TraceCapture() {
    context_.SetTraceOut(target_);
    // The real stream's own state already holds any error; this stream's can only add one.
    const unsigned state = target_.rdstate() | rdstate();
    CopyFormatting(*this, target_);
    target_.clear(state);
}

bool TraceCapture::DoWrite(const zuvcore::UTF16Char* units, std::size_t count) {
    target_.write(units, count);
    try {
        captured_.append(units, count);
    } catch (const std::bad_alloc&) {
        // The body's text has reached the real stream; only the copy for the results is short.
    }
    return target_.good();
}

bool TraceCapture::DoFlush() {
    target_.flush();
    return target_.good();
}

}  // namespace internal
}  // namespace zuvunittesting
