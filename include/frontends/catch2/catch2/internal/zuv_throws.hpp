// The Catch2 front end's exception checks (_THROWS, _THROWS_AS, _THROWS_WITH, _THROWS_MATCHES,
// _NOTHROW) and its messages (INFO, UNSCOPED_INFO, CAPTURE, WARN, FAIL, SUCCEED).
// IWYU pragma: private, include <catch2/catch_test_macros.hpp>
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_INTERNAL_ZUV_THROWS_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_INTERNAL_ZUV_THROWS_HPP

#include <string>
#include <type_traits>

#include <zuvunittesting/Trace.h>
#include <catch2/catch_tostring.hpp>
#include <catch2/internal/zuv_decompose.hpp>
#include <catch2/internal/zuv_sections.hpp>
#include <catch2/matchers/catch_matchers.hpp>

namespace Catch {
namespace zuv {

// Runs the expression under test as a callable and turns the way it ended into an Outcome: passed,
// failed with a reason, or threw. The ZUVCATCH_ macros at the end wrap the expression in a lambda,
// build the check's text from the macro arguments and hand both to one of the templates inside
// ZUVCATCH_GUARDED_. The message helpers work on text instead: they make an Outcome, write a trace
// line, add to the string that UnscopedInfos() returns, or pair captured names with their values.
inline const char* kNothingThrown = "because no exception was thrown where one was expected";

// Any exception passes, including one not derived from std::exception; the failure after the try
// block is reached only when body returns normally.
template <class Body>
Outcome Throws(Body body, const char* checkText) {
    try {
        body();
    } catch (...) {
        return Passed();
    }
    return FailedWith(checkText, kNothingThrown);
}

// The handler for Expected must come first, since catch (...) has to be last. It binds by const
// reference, so derived types pass too: with Expected = std::exception a std::runtime_error
// passes, while a thrown int goes to Threw.
template <class Expected, class Body>
Outcome ThrowsAs(Body body, const char* checkText) {
    try {
        body();
    } catch (const Expected&) {
        return Passed();
    } catch (...) {
        return Threw(checkText);
    }
    return FailedWith(checkText, kNothingThrown);
}

template <class Body>
Outcome NoThrow(Body body, const char* checkText) {
    try {
        body();
    } catch (...) {
        return Threw(checkText);
    }
    return Passed();
}

// The message of what was thrown against a text (equal) or a string matcher.
template <class Expected>
bool MessageMatches(const std::string& message, const Expected& expected, std::string& describe) {
    // The choice must be made at compile time: a plain text has no describe() or match(), and a
    // matcher need not convert to std::string, so each branch compiles only for its own kind of
    // Expected.
    if constexpr (Matchers::kIsMatcher<Expected>) {
        describe = expected.describe();
        return expected.match(message);
    } else {
        const std::string text(expected);
        describe = "equals: " + Detail::stringify(text);
        return message == text;
    }
}

template <class Body, class Expected>
Outcome ThrowsWith(Body body, const Expected& expected, const char* checkText) {
    try {
        body();
    } catch (...) {
        // Read inside the handler, because the exception is no longer the current one after it
        // ends.
        const std::string message = CurrentExceptionText();
        std::string describe;
        if (MessageMatches(message, expected, describe)) {
            return Passed();
        }
        return FailedWith(checkText, "with expansion: " + Detail::stringify(message) + " " + describe);
    }
    return FailedWith(checkText, kNothingThrown);
}

// The matcher sees only exceptions that bind to Expected, passed by reference and so not sliced.
// Any other type is reported through Threw without asking the matcher.
template <class Expected, class Body, class Matcher>
Outcome ThrowsMatches(Body body, const Matcher& matcher, const char* checkText) {
    try {
        body();
    } catch (const Expected& exception) {
        if (matcher.match(exception)) {
            return Passed();
        }
        return FailedWith(checkText,
                          "with expansion: " + Detail::stringify(CurrentExceptionText()) + " " + matcher.describe());
    } catch (...) {
        return Threw(checkText);
    }
    return FailedWith(checkText, kNothingThrown);
}

// FAIL and FAIL_CHECK: "explicitly with message: <text>".
inline Outcome Explicitly(const DynamicText& text) {
    // An empty text gives the bare "explicitly", without a dangling "with message: ".
    return FailedWith("FAIL", text.size() == 0 ? std::string("explicitly")
                                               : "explicitly with message: " + std::string(text.data(), text.size()));
}

inline void Warn(const DynamicText& text) {
    ::zuvunittesting::Trace("    warning: " + std::string(text.data(), text.size()));
}
inline void AddUnscoped(const DynamicText& text) {
    // Must be a reference, so that the text is added to the shared string and not to a copy. The
    // separator goes in only when something is already there: "a" and then "b" give "a, b".
    std::string& infos = UnscopedInfos();
    if (!infos.empty()) {
        infos += ", ";
    }
    infos.append(text.data(), text.size());
}

// "a := 1, b := 2" for CAPTURE(a, b): the names split at the commas outside brackets and quotes.
inline void CaptureNext(std::string& text, const char*& names) {
    // Each call takes one name and moves the caller's pointer past it. For "f(a, b), c" the comma
    // inside the brackets is at depth 1 and is passed over, the next one is at depth 0 and ends
    // the name, so "f(a, b) := " is appended and names is left at " c".
    while (*names == ' ') {
        ++names;
    }
    int depth = 0;
    char quote = 0;
    const char* start = names;
    for (; *names != '\0'; ++names) {
        const char c = *names;
        // Brackets and commas inside a literal do not count. Reading names[-1] stays in bounds,
        // since quote is set only after an opening quote has been passed.
        if (quote != 0) {
            quote = (c == quote && names[-1] != '\\') ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{' || c == '<') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}' || c == '>') {
            // The arrow in "p->x, y" takes depth to -1, which is why the comma test below accepts
            // depth <= 0 and not just 0.
            --depth;
        } else if (c == ',' && depth <= 0) {
            break;
        }
    }
    const char* end = names;
    while (end > start && end[-1] == ' ') {
        --end;
    }
    if (!text.empty()) {
        text += ", ";
    }
    text.append(start, end);
    text += " := ";
    // Step over the comma so the next call starts at the next name, but never past the terminating
    // null.
    if (*names == ',') {
        ++names;
    }
}
// The comma fold runs left to right, which keeps each name next to its own value as names
// advances. With no values the result is empty.
template <class... Values>
std::string Captured(const char* names, const Values&... values) {
    std::string text;
    ((CaptureNext(text, names), text += Detail::stringify(values)), ...);
    return text;
}

// A file's own main calls Session().run(...): nothing to do in a module, whose runs the host makes.
class Session {
public:
    // Zero lets a main that stops on a nonzero result carry on to run().
    int applyCommandLine(int, const char* const*) { return 0; }
    int applyCommandLine(int, char**) { return 0; }
    int run(int, const char* const*) { return 0; }
    int run(int, char**) { return 0; }
    int run() { return 0; }
};

}  // namespace zuv

using zuv::Session;

}  // namespace Catch

// The lambda delays evaluation until the template calls it inside its try block; written as a
// plain argument, the expression would throw before the template was entered. Capturing by
// reference lets it use and change the test's locals.
#define ZUVCATCH_BODY_(expression) [&] { static_cast<void>(expression); }

#define ZUVCATCH_THROWS_(Reporter, macroName, ...)                \
    ZUVCATCH_GUARDED_(Reporter, macroName "( " #__VA_ARGS__ " )", \
                      ::Catch::zuv::Throws(ZUVCATCH_BODY_(__VA_ARGS__), macroName "( " #__VA_ARGS__ " )"))
// The type comes last, as the variadic part, so a type with commas such as Error<int, char>
// arrives whole.
#define ZUVCATCH_THROWS_AS_(Reporter, macroName, expression, ...)                     \
    ZUVCATCH_GUARDED_(Reporter, macroName "( " #expression ", " #__VA_ARGS__ " )",    \
                      ::Catch::zuv::ThrowsAs<__VA_ARGS__>(ZUVCATCH_BODY_(expression), \
                                                          macroName "( " #expression ", " #__VA_ARGS__ " )"))
#define ZUVCATCH_NOTHROW_(Reporter, macroName, ...)               \
    ZUVCATCH_GUARDED_(Reporter, macroName "( " #__VA_ARGS__ " )", \
                      ::Catch::zuv::NoThrow(ZUVCATCH_BODY_(__VA_ARGS__), macroName "( " #__VA_ARGS__ " )"))
#define ZUVCATCH_THROWS_WITH_(Reporter, macroName, expression, expected)               \
    ZUVCATCH_GUARDED_(Reporter, macroName "( " #expression ", " #expected " )",        \
                      ::Catch::zuv::ThrowsWith(ZUVCATCH_BODY_(expression), (expected), \
                                               macroName "( " #expression ", " #expected " )"))
#define ZUVCATCH_THROWS_MATCHES_(Reporter, macroName, expression, Type, matcher)               \
    ZUVCATCH_GUARDED_(Reporter, macroName "( " #expression ", " #Type ", " #matcher " )",      \
                      ::Catch::zuv::ThrowsMatches<Type>(ZUVCATCH_BODY_(expression), (matcher), \
                                                        macroName "( " #expression ", " #Type ", " #matcher " )"))

#endif
