// The matchers' out-of-line work: the failure text of ZUV_CHECK_THAT, text and regular expressions,
// units in the last place and the one-to-one pairing of elements.
#include <cstdint>
#include <cstring>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <zuvunittesting/MatcherChecks.h>
#include <zuvunittesting/MatcherCore.h>
#include <zuvunittesting/MatcherParts.h>
#include <zuvunittesting/ValueText.h>

namespace zuvunittesting {
namespace matcher {

namespace {

// A regular expression that does not compile: the check that ran the matcher fails with this text.
class BadPattern : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Folds only the 26 ASCII letters, so 'Q' becomes 'q' while the bytes of a multi-byte UTF-8
// character pass through unchanged. The result does not depend on the locale.
char Folded(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view left, std::string_view right) noexcept {
    // Folding works byte by byte and keeps the length, so texts of different sizes cannot match.
    // The test also keeps right[i] in range in the loop below.
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (Folded(left[i]) != Folded(right[i])) {
            return false;
        }
    }
    return true;
}

// Maps the bits of a float onto an unsigned line on which neighbouring values are neighbours and both
// zeros are the same point.
template <class Bits>
Bits OnTheLine(Bits bits) noexcept {
    // With 32 bits kSign is 0x80000000. Both +0.0 (bits 0) and -0.0 (bits 0x80000000) land on
    // 0x80000000. The smallest positive float goes to 0x80000001 and the smallest negative one to
    // 0x7FFFFFFF, so those two are 2 apart.
    constexpr Bits kSign = Bits(1) << (sizeof(Bits) * 8 - 1);
    return (bits & kSign) != 0 ? kSign - (bits & ~kSign) : kSign + bits;
}

template <class Bits, class Floating>
unsigned long long Distance(Floating left, Floating right) noexcept {
    // NaN is the one value unequal to itself. It gets the largest distance, even from a NaN with
    // the same bits, so that a tolerance below that maximum does not accept it.
    if (left != left || right != right) {
        return ~0ULL;
    }
    Bits leftBits = 0;
    Bits rightBits = 0;
    // Copying the bytes reads the representation without breaking the aliasing rules. Bits must be
    // as wide as Floating, since sizeof left bytes are written into it.
    std::memcpy(&leftBits, &left, sizeof left);
    std::memcpy(&rightBits, &right, sizeof right);
    const Bits a = OnTheLine(leftBits);
    const Bits b = OnTheLine(rightBits);
    // The smaller point is taken from the larger one, because an unsigned difference the other way
    // round would wrap.
    const unsigned long long distance = a < b ? b - a : a - b;
    // Only NaN is ~0: the widest distance of two doubles (-inf to +inf) stays below it.
    return distance;
}

// Kuhn's augmenting paths: tries to give element a free expectation, moving others aside.
bool Augment(std::size_t element, const std::vector<std::vector<bool>>& fits, std::vector<bool>& seen,
             std::vector<std::size_t>& ownerOf) {
    // The recursion shares seen, so an expectation is tried at most once in a search. That is what
    // ends the recursion when elements compete for the same expectations.
    for (std::size_t expectation = 0; expectation < ownerOf.size(); ++expectation) {
        if (!fits[element][expectation] || seen[expectation]) {
            continue;
        }
        seen[expectation] = true;
        // An owner is replaced only after it has found another place, so a failed search leaves
        // ownerOf as it was. Example: element 0 fits expectations 0 and 1 and holds 0, element 1
        // fits only 0. Element 1 asks for 0, element 0 moves to 1, and element 1 takes 0.
        if (ownerOf[expectation] == ~std::size_t() || Augment(ownerOf[expectation], fits, seen, ownerOf)) {
            ownerOf[expectation] = element;
            return true;
        }
    }
    return false;
}

}  // namespace

std::size_t SizeOf(const std::string& text) noexcept {
    return text.size();
}

void Truncate(std::string& text, std::size_t size) noexcept {
    // Only ever shortens: resize with a larger size would pad the text with null characters and
    // might allocate, which a noexcept function cannot report.
    if (size < text.size()) {
        text.resize(size);
    }
}

void AppendIndex(std::string& out, std::size_t index) {
    out += '[';
    out += std::to_string(index);
    out += ']';
}

void AppendString(std::string& out, const std::string& text) {
    out += text;
}

// The string is on the heap and belongs to this object until the destructor deletes it.
Scratch::Scratch() : text_(new std::string()) {}

Scratch::~Scratch() {
    delete text_;
}

unsigned long long UlpsBetween(float left, float right) noexcept {
    // The bit type must have the width of the floating type. 1.0f and the next float above it give
    // 1.
    return Distance<std::uint32_t>(left, right);
}

unsigned long long UlpsBetween(double left, double right) noexcept {
    return Distance<std::uint64_t>(left, right);
}

bool MatchText(TextKind kind, const char* text, std::size_t size, const char* expected, std::size_t expectedSize,
               std::string&) {
    // The sizes are passed on explicitly, so a null character inside either text is compared like
    // any other.
    const std::string_view value(text, size);
    const std::string_view wanted(expected, expectedSize);
    switch (kind) {
        case TextKind::kEquals:
            return value == wanted;
        case TextKind::kEqualsIgnoringCase:
            return SameIgnoringCase(value, wanted);
        case TextKind::kContains:
            // An empty wanted text is found at position 0, so it is contained in any value. The
            // prefix and suffix cases accept it as well.
            return value.find(wanted) != std::string_view::npos;
        case TextKind::kStartsWith:
            // substr stops at the end of a short value, and the shorter piece then compares
            // unequal, so no size test is needed here.
            return value.substr(0, wanted.size()) == wanted;
        case TextKind::kEndsWith:
            // The size test must come first: for "ab" and "abc" the subtraction would wrap, and
            // substr would throw std::out_of_range.
            return value.size() >= wanted.size() && value.substr(value.size() - wanted.size()) == wanted;
        case TextKind::kMatchesRegex:
        case TextKind::kContainsRegex:
            try {
                const std::regex pattern(expected, expectedSize, std::regex::ECMAScript);
                // regex_match needs the pattern to cover the whole text, while regex_search
                // accepts any part of it. "b+" on "abbc" passes only the search.
                return kind == TextKind::kMatchesRegex ? std::regex_match(text, text + size, pattern)
                                                       : std::regex_search(text, text + size, pattern);
            } catch (const std::regex_error& error) {
                // Thrown past every matcher around this one, so that Not or AnyOf cannot turn the
                // mistake into a pass; the check reports it.
                std::string reason = "the regular expression ";
                value::AppendQuoted(reason, std::string_view(expected, expectedSize));
                reason += " is not valid: ";
                reason += error.what();
                throw BadPattern(reason);
            }
    }
    return false;
}

void DescribeText(std::string& out, TextKind kind, const char* expected, std::size_t size) {
    // Indexed by the numeric value of TextKind, so the order here must follow the enumerators, and
    // a new kind needs its words at the same position. The two equality kinds share their words
    // and differ by the suffix added below.
    static const char* const kWords[] = {"is equal to ",
                                         "is equal to ",
                                         "contains ",
                                         "starts with ",
                                         "ends with ",
                                         "matches the regular expression ",
                                         "contains the regular expression "};
    out += kWords[static_cast<int>(kind)];
    value::AppendQuoted(out, expected, size);
    if (kind == TextKind::kEqualsIgnoringCase) {
        out += " ignoring case";
    }
}

bool PairOneToOne(std::size_t elements, std::size_t expectations,
                  bool (*matches)(const void* context, std::size_t element, std::size_t expectation),
                  const void* context, std::string& why) {
    // Each pair is judged once, up front. The search may look at a pair many times and then reads
    // only this table.
    std::vector<std::vector<bool>> fits(elements, std::vector<bool>(expectations));
    for (std::size_t element = 0; element < elements; ++element) {
        for (std::size_t expectation = 0; expectation < expectations; ++expectation) {
            fits[element][expectation] = matches(context, element, expectation);
        }
    }
    // All bits set marks an expectation without an owner; Augment tests for the same value.
    std::vector<std::size_t> ownerOf(expectations, ~std::size_t());
    for (std::size_t element = 0; element < elements; ++element) {
        // Starts empty for each element, since an expectation that led nowhere in one search may
        // be reachable in the next.
        std::vector<bool> seen(expectations);
        // A failure means that the elements up to this one cannot all be paired, whatever the
        // arrangement. If elements 0 and 1 both fit only expectation 0, element 1 is the one
        // named. Expectations left over without an element do not fail the pairing.
        if (!Augment(element, fits, seen, ownerOf)) {
            why += "element ";
            AppendIndex(why, element);
            why += " has no expectation of its own";
            return false;
        }
    }
    return true;
}

}  // namespace matcher

namespace check {

// Works on untyped pointers: the three functions know the real types of matcher and value, so they
// must belong to the same pair. The failure text is put together only after a mismatch; a match
// returns a default Outcome at once.
Outcome MatchedThat(MatchFunction match, DescribeFunction describe, value::ObjectWriter writeValue, const void* matcher,
                    const void* value, const char* valueText, const char* matcherText) {
    std::string why;
    try {
        if (match(matcher, value, why)) {
            return Outcome();
        }
    } catch (const matcher::BadPattern& bad) {
        // Replaces whatever the matchers had put into why before the throw, and then goes on as
        // for an ordinary mismatch.
        why = bad.what();
    }
    std::string text = valueText;
    text += " matches ";
    text += matcherText;
    text += " (expected: ";
    describe(text, matcher);
    text += "; actual: ";
    writeValue(text, value);
    // why stays empty when the matcher gave no reason, and then the separator is left out too.
    if (!why.empty()) {
        text += "; ";
        text += why;
    }
    text += ')';
    return Outcome(std::move(text));
}

}  // namespace check
}  // namespace zuvunittesting
