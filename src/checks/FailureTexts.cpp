// The descriptions of failed checks: comparisons, tolerances, thrown exceptions and the names of types.
#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include <zuvunittesting/CheckSupport.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/ValueText.h>

#include "checks/CheckReport.h"

namespace zuvunittesting {
namespace check {

namespace {

// Builds the sentences that failed checks report and hands them back as an Outcome, together with
// the readable type names those sentences use. Callers pass the source texts of the operands and
// either finished value texts or type-erased writers; the variants taking writers render the
// values first and then pass them to the variant that joins strings. The checks on exceptions read
// the exception in flight by rethrowing it, so they depend on being called while it is still being
// handled. Type names are demangled and then shortened by a fixed sequence of replacements.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// "std::vector<int, std::allocator<int> >" becomes "std::vector<int>": the allocator argument that
// everybody leaves out.
void DropDefaultAllocators(std::string& name) {
    static const std::string kAllocator = ", std::allocator<";
    for (std::size_t at = name.find(kAllocator); at != std::string::npos; at = name.find(kAllocator, at)) {
        std::size_t end = at + kAllocator.size();
        // Counts brackets to find the end of the allocator's own argument list, however deeply its
        // arguments nest. In "std::vector<int, std::allocator<int> >" the match is at 15, the scan
        // starts at 32 and stops with end at 36.
        for (int depth = 1; end < name.size() && depth > 0; ++end) {
            depth += name[end] == '<' ? 1 : (name[end] == '>' ? -1 : 0);
        }
        // end is just past the allocator's closing '>'; the enclosing list must close right after it.
        if (name.compare(end, 2, " >") == 0) {
            // Takes the space before the enclosing '>' along: with at 15 and end 36 it removes 22
            // characters, which joins "std::vector<int" and ">". at stays put, so the next search
            // starts where the text closed up.
            name.erase(at, end + 1 - at);
        } else if (name.compare(end, 1, ">") == 0) {
            name.erase(at, end - at);
        } else {
            // Another argument follows the allocator, so it is kept, and the search moves on
            // behind it.
            at = end;
        }
    }
}

}  // namespace

// Must run while an exception is being handled: the bare throw raises that exception again to sort
// it by type, and without one it ends the program through std::terminate.
std::string DescribeCurrentException() {
    try {
        throw;
    } catch (const std::exception& exception) {
        // typeid on the reference yields the dynamic type, so a std::runtime_error is named as
        // such and not as std::exception.
        std::string text = TypeName(typeid(exception));
        text += ' ';
        value::AppendQuoted(text, exception.what());
        return text;
    } catch (const TestFailure&) {
        return "a TestFailure";
    } catch (const TestError&) {
        return "a TestError";
    } catch (...) {
        return "an exception of an unknown type";
    }
}

// Adds no spaces around the operators, so operatorText and negatedText must bring their own: "a",
// " == ", "b", "1", " != " and "2" give "a == b (1 != 2)".
Outcome FailedComparison(const char* leftText, const char* operatorText, const char* rightText,
                         const std::string& leftValue, const char* negatedText, const std::string& rightValue) {
    std::string text = leftText;
    text += operatorText;
    text += rightText;
    text += " (";
    text += leftValue;
    text += negatedText;
    text += rightValue;
    text += ')';
    return Outcome(std::move(text));
}

Outcome FailedComparisonOf(const char* leftText, const char* operatorText, const char* rightText,
                           const char* negatedText, value::ObjectWriter writeLeft, const void* left,
                           value::ObjectWriter writeRight, const void* right) {
    std::string leftValue;
    std::string rightValue;
    writeLeft(leftValue, left);
    writeRight(rightValue, right);
    if (leftValue == rightValue) {
        // The values differ where the long texts were elided: write them whole.
        const value::FullTexts full;
        // The writers fill the same strings a second time, so the shortened texts have to go
        // first. full must stay alive across both calls.
        leftValue.clear();
        rightValue.clear();
        writeLeft(leftValue, left);
        writeRight(rightValue, right);
    }
    return FailedComparison(leftText, operatorText, rightText, leftValue, negatedText, rightValue);
}

// The four writers and values go in pairs, in the order left, right, difference, tolerance, which
// is the order FailedNear takes their texts in.
Outcome FailedNearOf(const char* leftText, const char* rightText, const char* toleranceText,
                     const value::ObjectWriter (&writers)[4], const void* const (&values)[4]) {
    std::string texts[4];
    for (int i = 0; i < 4; ++i) {
        writers[i](texts[i], values[i]);
    }
    return FailedNear(leftText, rightText, toleranceText, texts[0], texts[1], texts[2], texts[3]);
}

// For example "x == y within eps (1 and 1.5 differ by 0.5 > 0.1)": the names come first, then the
// values in the same order.
Outcome FailedNear(const char* leftText, const char* rightText, const char* toleranceText, const std::string& leftValue,
                   const std::string& rightValue, const std::string& difference, const std::string& tolerance) {
    std::string text = leftText;
    text += " == ";
    text += rightText;
    text += " within ";
    text += toleranceText;
    text += " (";
    text += leftValue;
    text += " and ";
    text += rightValue;
    text += " differ by ";
    text += difference;
    text += " > ";
    text += tolerance;
    text += ')';
    return Outcome(std::move(text));
}

// With threwNothing false this must be called from inside a handler, because
// DescribeCurrentException rethrows. With true that branch is not evaluated, so no exception is
// needed.
Outcome FailedThrowCheck(const char* expressionText, const char* expectation, bool threwNothing) {
    std::string text = expressionText;
    text += ' ';
    text += expectation;
    text += threwNothing ? " (it threw nothing)" : " (it threw " + DescribeCurrentException() + ')';
    return Outcome(std::move(text));
}

Outcome FailedThrowAs(const char* expressionText, const char* typeText, bool threwNothing) {
    const std::string expectation = std::string("throws ") + typeText;
    return FailedThrowCheck(expressionText, expectation.c_str(), threwNothing);
}

// When threw is true, the caller must still be handling the exception. An empty Outcome means that
// the exception derives from std::exception and its what() equals the expected text in full; both
// other cases end in FailedThrowCheck.
Outcome ThrownWith(const char* expressionText, const char* text, std::size_t size, bool threw) {
    const std::string_view expected(text, size);
    const std::string expectation = "throws with what() " + ValueText(expected);
    if (!threw) {
        return FailedThrowCheck(expressionText, expectation.c_str(), true);
    }
    try {
        throw;
    } catch (const std::exception& exception) {
        if (expected == exception.what()) {
            return Outcome();
        }
        // Still inside the handler, so FailedThrowCheck can rethrow the same exception once more
        // to describe it.
        return FailedThrowCheck(expressionText, expectation.c_str(), false);
    } catch (...) {
        return FailedThrowCheck(expressionText, expectation.c_str(), false);
    }
}

Outcome Failed(const char* description) {
    return Outcome(std::string(description));
}

// Falls back to the mangled name when demangling fails. The order of the replacements matters: the
// whole string types go first, while their "std::__cxx11::" prefix and allocator arguments are
// still there to match.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    // __cxa_demangle allocates its result with malloc, so it is released with free, after name has
    // copied it; a null result is harmless here.
    std::free(demangled);
    ReplaceAll(name, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string");
    ReplaceAll(name,
               "std::__cxx11::basic_string<char16_t, std::char_traits<char16_t>, "
               "zuvcore::utility::SmallBlockAllocator::STLAllocator<char16_t> >",
               "zuvcore::UTF16String");
    ReplaceAll(name, "std::__cxx11::", "std::");
    // Comes after the prefix is dropped, so one pattern covers the type with and without
    // "__cxx11", and before DropDefaultAllocators, which would remove the allocator the pattern
    // ends with.
    ReplaceAll(name, "std::basic_string<char16_t, std::char_traits<char16_t>, std::allocator<char16_t> >",
               "std::u16string");
    DropDefaultAllocators(name);
    return name;
}

}  // namespace check
}  // namespace zuvunittesting
