// The core library's error and the function that raises it.
#include "zuvcore/Config.h"

namespace zuvcore {
namespace config {

namespace {

constexpr char kKeySeparator = '=';

// Where the default text starts: after the first separator, or at 0 when the message has none.
std::string::size_type DefaultTextStart(const std::string& message) {
    // Only the first separator counts, so the text itself may hold more of them: "a.b=x=y" has it
    // at 3, the text starts at 4 and reads "x=y".
    const std::string::size_type separator = message.find(kKeySeparator);
    return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

ReplacementValue::ReplacementValue() : empty_(true) {}

// Text of length zero still clears empty_, so a blank value stays distinct from a
// default-constructed one.
ReplacementValue::ReplacementValue(const UTF16String& text) : empty_(false), text_(text) {}

ReplacementValue::~ReplacementValue() = default;

ReplacementValue::ReplacementValue(const ReplacementValue&) = default;

ReplacementValue& ReplacementValue::operator=(const ReplacementValue&) = default;

// textStart_ is computed from the member message_, so message_ must be declared before textStart_
// in the class: members are initialised in declaration order, whatever this list says.
Error::Error(ErrorLevel level, const std::string& message, unsigned int code, int detail, bool flag,
             const std::array<ReplacementValue, 4>& values)
    : level_(level),
      message_(message),
      textStart_(DefaultTextStart(message_)),
      code_(code),
      detail_(detail),
      flag_(flag),
      values_(values) {}

Error::Error(const Error&) = default;

Error& Error::operator=(const Error&) = default;

Error::~Error() = default;

// The pointer leads into message_, so it is good only while this Error lives and is not assigned
// to.
const char* Error::what() const noexcept {
    return message_.c_str() + textStart_;
}

// A result of 0 from DefaultTextStart means no separator, hence no key; "=text" gives 1 and also
// an empty key.
std::string Error::GetKey() const {
    return textStart_ == 0 ? std::string() : message_.substr(0, textStart_ - 1);
}

std::string Error::GetDefaultText() const {
    return message_.substr(textStart_);
}

void ThrowError(ErrorLevel level, const char* message, unsigned int code, int detail, bool flag,
                const ReplacementValue& value1, const ReplacementValue& value2, const ReplacementValue& value3,
                const ReplacementValue& value4) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty message.
    throw Error(level, message != nullptr ? std::string(message) : std::string(), code, detail, flag,
                std::array<ReplacementValue, 4>{value1, value2, value3, value4});
}

}  // namespace config
}  // namespace zuvcore
