// The core library's error: raised by ThrowError, carrying a message key and default text.
#ifndef ZUVCORE_CONFIG_H
#define ZUVCORE_CONFIG_H

#include <array>
#include <exception>
#include <string>

#include "zuvcore/Export.h"
#include "zuvcore/UTF16String.h"

namespace zuvcore {
namespace config {

// Severity of an error; 0 is the most severe.
using ErrorLevel = int;

// A value to put into an error message's placeholders; default-constructed it is empty.
class ZUVCORE_API ReplacementValue {
public:
    ReplacementValue();
    explicit ReplacementValue(const UTF16String& text);
    ~ReplacementValue();
    ReplacementValue(const ReplacementValue&);
    ReplacementValue& operator=(const ReplacementValue&);

    bool IsEmpty() const { return empty_; }
    const UTF16String& GetText() const { return text_; }

private:
    bool empty_;
    UTF16String text_;
};

// The core library's error. what() is the message's default text: the part after the first "=" (the
// whole message when it has none).
class ZUVCORE_API Error : public std::exception {
public:
    Error(ErrorLevel level, const std::string& message, unsigned int code, int detail, bool flag,
          const std::array<ReplacementValue, 4>& values);
    Error(const Error&);
    Error& operator=(const Error&);
    ~Error() override;

    const char* what() const noexcept override;

    ErrorLevel GetLevel() const { return level_; }
    // The whole message, key and default text.
    const std::string& GetMessage() const { return message_; }
    // The part before the first "=" (empty when there is none).
    std::string GetKey() const;
    std::string GetDefaultText() const;
    unsigned int GetCode() const { return code_; }
    int GetDetail() const { return detail_; }
    bool GetFlag() const { return flag_; }
    const std::array<ReplacementValue, 4>& GetReplacementValues() const { return values_; }

private:
    ErrorLevel level_;
    std::string message_;
    std::string::size_type textStart_;
    unsigned int code_;
    int detail_;
    bool flag_;
    std::array<ReplacementValue, 4> values_;
};

// Raises Error with the given values; never returns. message is "key=default text".
[[noreturn]] ZUVCORE_API void ThrowError(ErrorLevel level, const char* message, unsigned int code, int detail,
                                         bool flag, const ReplacementValue& value1, const ReplacementValue& value2,
                                         const ReplacementValue& value3, const ReplacementValue& value4);

}  // namespace config
}  // namespace zuvcore

#endif
