// Text for a terminal: control characters written as escapes, so that a test's name cannot drive it.
#ifndef ZUVCONSOLE_OUTPUT_TERMINALTEXT_H
#define ZUVCONSOLE_OUTPUT_TERMINALTEXT_H

#include <cstddef>

#include <zuvcore/UTF16String.h>

namespace zuvconsole {

// Whether a terminal takes units[at] as a control: a C0 control other than TAB, LF and the CR of a
// CR LF (a line end is written in one piece), DEL, or a C1 control (U+0080 to U+009F).
inline bool IsTerminalControl(const zuvcore::UTF16Char* units, std::size_t count, std::size_t at) {
    const zuvcore::UTF16Char unit = units[at];
    if (unit >= 0x20 && unit < 0x7F) {
        return false;
    }
    if (unit == u'\t' || unit == u'\n') {
        return false;
    }
    if (unit == u'\r') {
        return at + 1 == count || units[at + 1] != u'\n';
    }
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

// Whether any of the units is a control for a terminal.
inline bool HasTerminalControls(const zuvcore::UTF16Char* units, std::size_t count) {
    for (std::size_t at = 0; at < count; ++at) {
        if (IsTerminalControl(units, count, at)) {
            return true;
        }
    }
    return false;
}

// The units with each control for a terminal written as \xHH below U+0080 (\x1B for ESC) and as
// \u00HH above (\u009B), as values are escaped in failure messages.
inline zuvcore::UTF16String EscapeForTerminal(const zuvcore::UTF16Char* units, std::size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    zuvcore::UTF16String shown;
    shown.reserve(count + 8);
    for (std::size_t at = 0; at < count; ++at) {
        const zuvcore::UTF16Char unit = units[at];
        if (!IsTerminalControl(units, count, at)) {
            shown += unit;
            continue;
        }
        shown += u'\\';
        if (unit < 0x80) {
            shown += u'x';
        } else {
            shown.append(u"u00");
        }
        shown += static_cast<zuvcore::UTF16Char>(kDigits[(unit >> 4) & 0xF]);
        shown += static_cast<zuvcore::UTF16Char>(kDigits[unit & 0xF]);
    }
    return shown;
}

}  // namespace zuvconsole

#endif
