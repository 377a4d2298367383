// The progress line: drawn with a carriage return and an erase to the line's end, one write each.
#include "output/ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include <zuvcore/TextConversion.h>

#include "output/TerminalText.h"

namespace zuvconsole {

namespace {

const char kClear[] = "\r\x1b[K";

void WriteAll(int descriptor, const char* bytes, std::size_t count) noexcept {
    while (count != 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written <= 0) {
            return;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// The terminal's columns, 80 when it does not say.
std::size_t Columns(int descriptor) {
    winsize size{};
    if (::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col != 0) {
        return size.ws_col;
    }
    return 80;
}

}  // namespace

void ProgressLine::Start(std::size_t total) {
    total_ = total;
    started_ = 0;
    runStart_ = Clock::now();
}

void ProgressLine::TestStarts(const zuvcore::UTF16String& testPath) {
    ++started_;
    const Clock::time_point now = Clock::now();
    if (now - runStart_ < std::chrono::seconds(1) || (shown_ && now - drawn_ < std::chrono::milliseconds(100))) {
        return;
    }
    drawn_ = now;
    // A name's control characters would move the cursor; one unit a column is close enough to cut
    // before the last column, where a terminal would wrap.
    zuvcore::UTF16String text = zuvcore::utility::AsciiToUTF16("[ ", 2);
    const std::string counts = std::to_string(started_) + "/" + std::to_string(total_) + " ] ";
    text += zuvcore::utility::AsciiToUTF16(counts.data(), counts.size());
    text += EscapeForTerminal(testPath.data(), testPath.size());
    const std::size_t columns = Columns(descriptor_);
    if (text.size() >= columns) {
        text.resize(columns - 1);
        if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
            text.pop_back();
        }
    }
    zuvcore::UTF8String line(kClear);
    zuvcore::utility::AppendUTF16to8(text.data(), text.size(), line);
    WriteAll(descriptor_, line.data(), line.size());
    shown_ = true;
}

void ProgressLine::Clear() noexcept {
    if (shown_) {
        WriteAll(descriptor_, kClear, sizeof kClear - 1);
        shown_ = false;
    }
}

}  // namespace zuvconsole
