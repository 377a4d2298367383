// The library's half of the decomposed checks (CheckDecompose.h): the texts of a lone value and of C
// strings compared by content, ZUV_CHECKED, and what the running test has failed so far.
#include <string>
#include <string_view>
#include <utility>

#include <zuvunittesting/CheckDecompose.h>
#include <zuvunittesting/TestThreads.h>

#include "run/RunningTest.h"

namespace zuvunittesting {
namespace check {

Outcome FailedValueOf(const char* conditionText, value::ObjectWriter write, const void* value) {
    std::string valueText;
    write(valueText, value);
    std::string text = conditionText;
    if (valueText != text) {
        text += " (";
        text += valueText;
        text += ')';
    }
    return Outcome(std::move(text));
}

bool RecordChecked(const Outcome& outcome, const Site& site) {
    const Message noMessage;
    RecordFailure(outcome, site, noMessage);
    return false;
}

int CompareTexts(const char* left, const char* right) noexcept {
    if (left == nullptr || right == nullptr) {
        return left == right ? 0 : (left == nullptr ? -1 : 1);
    }
    const int order = std::string_view(left).compare(std::string_view(right));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareTexts(const char16_t* left, const char16_t* right) noexcept {
    if (left == nullptr || right == nullptr) {
        return left == right ? 0 : (left == nullptr ? -1 : 1);
    }
    const int order = std::u16string_view(left).compare(std::u16string_view(right));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace check

bool HasFailure() noexcept {
    return internal::RunningTest::HasAnyFailure();
}

bool HasFatalFailure() noexcept {
    return internal::RunningTest::HasFatalFailure();
}

bool RunningTestName(zuvcore::UTF16String& name) {
    return internal::RunningTest::DisplayName(name);
}

}  // namespace zuvunittesting
