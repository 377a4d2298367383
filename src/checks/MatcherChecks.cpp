// The failure texts of the checks in units of the last place, the checks ignoring case and the
// predicate checks.
#include <string>
#include <string_view>
#include <vector>

#include <zuvunittesting/MatcherChecks.h>
#include <zuvunittesting/MatcherCore.h>
#include <zuvunittesting/ValueText.h>

namespace zuvunittesting {
namespace check {

namespace {

// Decides the checks on floating-point distance and on text ignoring case, and writes the failure
// texts for these and for predicates. The first two return an empty Outcome on success and build a
// text only on failure, while the predicate function is called for a check that has already
// failed. Each text repeats the check as it stood in the source and then adds the values found.
template <class Floating>
Outcome Ulps(Floating left, Floating right, unsigned long long ulps, const char* leftText, const char* rightText,
             const char* ulpsText) {
    const unsigned long long distance = matcher::UlpsBetween(left, right);
    if (distance <= ulps) {
        return Outcome();
    }
    std::string text = leftText;
    text += " == ";
    text += rightText;
    text += " within ";
    // Without a source text for the limit, the number itself stands in its place.
    if (ulpsText != nullptr) {
        text += ulpsText;
    } else {
        value::AppendUnsigned(text, ulps);
    }
    text += " ulps (";
    value::AppendFloating(text, left);
    text += " and ";
    value::AppendFloating(text, right);
    // A distance with all bits set is no count to print, so the text gives NaN as the reason
    // instead.
    if (distance == ~0ULL) {
        text += ": NaN is never equal)";
    } else {
        text += " differ by ";
        value::AppendUnsigned(text, distance);
        text += " ulps > ";
        value::AppendUnsigned(text, ulps);
        text += ')';
    }
    return Outcome(std::move(text));
}

// Folds only the letters A to Z, whatever the locale: 'Q' becomes 'q', while the bytes of a
// non-ASCII letter stay as they are and must match exactly.
char Folded(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A null pointer is written without quotes, which keeps it apart from an empty string and from the
// text "nullptr".
void AppendText(std::string& out, const char* data, std::size_t size) {
    if (data == nullptr) {
        out += "nullptr";
    } else {
        value::AppendQuoted(out, std::string_view(data, size));
    }
}

// The arguments' source texts, split where the preprocessor split them: at commas outside brackets
// and quotes.
std::vector<std::string> SplitArguments(const char* text) {
    // Starts with one empty part, so back() is valid from the first character on. The text f(a,
    // b), "x,y", c gives three parts: the first comma is at depth 1 and the second inside quotes.
    std::vector<std::string> parts(1);
    int depth = 0;
    char quote = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        const char c = *at;
        if (quote != 0) {
            // Copies a backslash and the character after it as a pair, so an escaped quote does
            // not end the literal.
            if (c == '\\' && at[1] != '\0') {
                parts.back() += c;
                ++at;
                parts.back() += *at;
                continue;
            }
            // Only the kind of quote that opened the literal closes it; an apostrophe inside a
            // string is plain text.
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    for (std::string& part : parts) {
        const std::size_t first = part.find_first_not_of(' ');
        const std::size_t last = part.find_last_not_of(' ');
        // A part of nothing but spaces has no first character to cut from and becomes empty.
        part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
    }
    return parts;
}

}  // namespace

// Has its own overload so that floats reach UlpsBetween as floats: widened to double, two
// neighbouring floats near 1 would lie 2^29 steps apart instead of one.
Outcome UlpsCompared(float left, float right, unsigned long long ulps, const char* leftText, const char* rightText,
                     const char* ulpsText) {
    return Ulps(left, right, ulps, leftText, rightText, ulpsText);
}

Outcome UlpsCompared(double left, double right, unsigned long long ulps, const char* leftText, const char* rightText,
                     const char* ulpsText) {
    return Ulps(left, right, ulps, leftText, rightText, ulpsText);
}

// equal tells which result the check asks for, so one function serves both the check for equality
// and the one for difference.
Outcome ComparedIgnoringCase(const char* left, std::size_t leftSize, const char* right, std::size_t rightSize,
                             bool equal, const char* leftText, const char* rightText) {
    // Null matches only null, not an empty text. Differing sizes settle the result before any
    // character is read, which keeps right[i] in range below.
    bool same = (left == nullptr) == (right == nullptr) && leftSize == rightSize;
    for (std::size_t i = 0; same && left != nullptr && i < leftSize; ++i) {
        same = Folded(left[i]) == Folded(right[i]);
    }
    if (same == equal) {
        return Outcome();
    }
    std::string text = leftText;
    text += equal ? " == " : " != ";
    text += rightText;
    text += " ignoring case (";
    AppendText(text, left, leftSize);
    // The operator in brackets states what was found, the opposite of the one asked for above.
    text += equal ? " != " : " == ";
    AppendText(text, right, rightSize);
    text += ')';
    return Outcome(std::move(text));
}

// Writes, for example, "IsBetween(x, 3) with x = 7": writers[i] renders values[i], and count is
// the length of both arrays.
Outcome FailedPredicate(const char* predicateText, const char* argumentsText, const value::ObjectWriter* writers,
                        const void* const* values, std::size_t count) {
    const std::vector<std::string> names = SplitArguments(argumentsText);
    std::string text = predicateText;
    text += '(';
    text += argumentsText;
    text += ')';
    const char* separator = " with ";
    for (std::size_t i = 0; i < count; ++i) {
        std::string written;
        writers[i](written, values[i]);
        // A comma inside angle brackets splits an argument for the preprocessor but not for us:
        // then the arguments are named by their places.
        std::string name = names.size() == count ? names[i] : "argument " + std::to_string(i + 1);
        // An argument whose source text already equals its value, such as the literal 3, would
        // only be repeated.
        if (name == written) {
            continue;
        }
        text += separator;
        text += name;
        text += " = ";
        text += written;
        // Changes only after an argument has been written, so skipped ones leave no stray comma,
        // and " with " is missing when all are skipped.
        separator = ", ";
    }
    return Outcome(std::move(text));
}

}  // namespace check
}  // namespace zuvunittesting
