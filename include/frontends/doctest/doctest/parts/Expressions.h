// What doctest's assertions expand to: the decomposed expression, the outcome with doctest's failure
// text, and the report at each level (WARN writes a line, CHECK records, REQUIRE ends the case).
// IWYU pragma: private, include <doctest/doctest.h>
#ifndef ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_EXPRESSIONS_H
#define ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_EXPRESSIONS_H

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include <doctest/parts/Strings.h>
#include <zuvunittesting/Trace.h>

namespace doctest {
namespace detail {

enum class Level { kWarn, kCheck, kRequire };

// A decomposed expression: whether it held, and its operands' text when it did not.
struct Result {
    bool passed;
    String expanded;
};

// The operands are compared as the test file wrote them; doctest's users expect no warning for a
// comparison of mixed signs here, which the expression in their own file would not give either.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wfloat-equal"

ZUVUNITTESTING_COLD_ inline String Operands(const String& left, const char* op, const String& right) {
    return left + String(op) + right;
}

// The operands' text is made only when the check fails: when the value is not the expected one
// (false, or true for the _FALSE forms).
template <class L>
struct ExpressionLhs {
    const L& lhs;
    bool flipped;

    operator Result() const {
        const bool held = static_cast<bool>(lhs);
        if (held != flipped) {
            return Result{held, String()};
        }
        return Result{held, Stringify(lhs)};
    }

#define ZUVDOCTEST_BINARY_(op)                                                      \
    template <class R>                                                              \
    Result operator op(const R& rhs) const {                                        \
        const bool held = static_cast<bool>(lhs op rhs);                            \
        if (held != flipped) {                                                      \
            return Result{held, String()};                                          \
        }                                                                           \
        return Result{held, Operands(Stringify(lhs), " " #op " ", Stringify(rhs))}; \
    }
    ZUVDOCTEST_BINARY_(==)
    ZUVDOCTEST_BINARY_(!=)
    ZUVDOCTEST_BINARY_(<)
    ZUVDOCTEST_BINARY_(>)
    ZUVDOCTEST_BINARY_(<=)
    ZUVDOCTEST_BINARY_(>=)
#undef ZUVDOCTEST_BINARY_
};

#pragma GCC diagnostic pop

struct ExpressionDecomposer {
    bool flipped;
    template <class L>
    ExpressionLhs<L> operator<<(const L& operand) const {
        return ExpressionLhs<L>{operand, flipped};
    }
};

// What the exception in flight says: a std::exception's what(), a C string, or "unknown exception".
inline String TranslateActiveException() {
    try {
        throw;
    } catch (const std::exception& error) {
        return String(error.what());
    } catch (const String& text) {
        return text;
    } catch (const std::string& text) {
        return String(text);
    } catch (const char* text) {
        return String(text);
    } catch (...) {
        return String("unknown exception");
    }
}

inline zuvunittesting::check::Outcome Failure(std::string text) {
    return zuvunittesting::check::Outcome(std::move(text));
}

// "CHECK( a == b )" for the macro's name and its arguments' text.
inline std::string Written(const char* macro, const char* expression) {
    return std::string(macro) + "( " + expression + " )";
}

// The failure texts, one copy for all the checks of a file (bench/doctest_compile.py).
ZUVUNITTESTING_COLD_ inline zuvunittesting::check::Outcome ExpressionFailed(const char* macro, const char* expression,
                                                                            const Result& result) {
    return Failure(Written(macro, expression) + " is NOT correct! values: " + macro + "( " +
                   (result.expanded.empty() ? std::string(result.passed ? "true" : "false") : result.expanded.str()) +
                   " )");
}
ZUVUNITTESTING_COLD_ inline zuvunittesting::check::Outcome ExpressionThrew(const char* macro, const char* expression) {
    return Failure(Written(macro, expression) + " threw a TEST ERROR: " + TranslateActiveException().str());
}

// A decomposed check; flipped for the _FALSE forms. An exception thrown by the expression fails it.
template <class Evaluate>
zuvunittesting::check::Outcome Expression(const char* macro, const char* expression, bool flipped, Evaluate evaluate) {
    try {
        const Result result = evaluate();
        if (result.passed != flipped) {
            return {};
        }
        return ExpressionFailed(macro, expression, result);
    } catch (...) {
        return ExpressionThrew(macro, expression);
    }
}

ZUVUNITTESTING_COLD_ inline zuvunittesting::check::Outcome BinaryFailed(const char* macro, const char* expression,
                                                                        const String& a, const String& b) {
    return Failure(Written(macro, expression) + " is NOT correct! values: " + macro + "( " + a.str() + ", " + b.str() +
                   " )");
}

// CHECK_EQ and its kin: both operands, written "a, b".
template <class Compare, class A, class B>
zuvunittesting::check::Outcome Binary(const char* macro, const char* expression, Compare compare, const A& a,
                                      const B& b) {
    if (compare(a, b)) {
        return {};
    }
    return BinaryFailed(macro, expression, Stringify(a), Stringify(b));
}

template <class Body>
zuvunittesting::check::Outcome Throws(const char* macro, const char* expression, Body body) {
    try {
        body();
    } catch (...) {
        return {};
    }
    return Failure(Written(macro, expression) + " did NOT throw at all!");
}

template <class Expected, class Body>
zuvunittesting::check::Outcome ThrowsAs(const char* macro, const char* arguments, Body body) {
    using Caught = std::remove_cv_t<std::remove_reference_t<Expected>>;
    try {
        body();
    } catch (const Caught&) {
        return {};
    } catch (...) {
        return Failure(Written(macro, arguments) + " threw a DIFFERENT exception: " + TranslateActiveException().str());
    }
    return Failure(Written(macro, arguments) + " did NOT throw at all!");
}

// _THROWS_WITH (Expected void) and _THROWS_WITH_AS: the translated text compares equal to text (a C
// string or a Contains).
template <class Expected, class Text, class Body>
zuvunittesting::check::Outcome ThrowsWith(const char* macro, const char* arguments, const Text& text, Body body) {
    try {
        body();
    } catch (...) {
        const String what = TranslateActiveException();
        bool typeHeld = true;
        if constexpr (!std::is_void_v<Expected>) {
            using Caught = std::remove_cv_t<std::remove_reference_t<Expected>>;
            try {
                throw;
            } catch (const Caught&) {
            } catch (...) {
                typeHeld = false;
            }
        }
        if (typeHeld && what == text) {
            return {};
        }
        return Failure(Written(macro, arguments) + " threw a DIFFERENT exception: " + Stringify(what).str());
    }
    return Failure(Written(macro, arguments) + " did NOT throw at all!");
}

template <class Body>
zuvunittesting::check::Outcome NoThrow(const char* macro, const char* expression, Body body) {
    try {
        body();
    } catch (...) {
        return Failure(Written(macro, expression) + " THREW exception: " + TranslateActiveException().str());
    }
    return {};
}

inline zuvunittesting::check::Outcome Failed(const std::string& text) {
    return Failure(text);
}

// A failed WARN: a line on the trace stream, and the test goes on unharmed.
inline void Warn(const zuvunittesting::check::Outcome& outcome, const zuvunittesting::check::Site& site,
                 const zuvunittesting::check::Message& message) {
    std::string line = "WARNING: " + outcome.Description();
    if (!message.Text().empty()) {
        line += ": " + message.Text();
    }
    line += "; file: " + std::string(site.file) + "; line: " + std::to_string(site.line);
    zuvunittesting::Trace(line.data(), line.size());
}

// Reports a failed check at its level when the statement ends, with the message streamed after it.
template <Level level>
class Reporter {
public:
    Reporter(const zuvunittesting::check::Outcome& outcome, const zuvunittesting::check::Site& site) noexcept
        : outcome_(outcome), site_(site) {}
    void operator=(const zuvunittesting::check::Message& message) const {
        if constexpr (level == Level::kWarn) {
            Warn(outcome_, site_, message);
        } else if constexpr (level == Level::kCheck) {
            zuvunittesting::check::RecordFailure(outcome_, site_, message);
        } else {
            zuvunittesting::check::EndWithFailure(outcome_, site_, message);
        }
    }

private:
    const zuvunittesting::check::Outcome& outcome_;
    zuvunittesting::check::Site site_;
};

// A MESSAGE: a line on the trace stream.
inline void Message(const zuvunittesting::check::Site& site, const std::string& text) {
    std::string line = "MESSAGE: " + text + "; file: " + site.file + "; line: " + std::to_string(site.line);
    zuvunittesting::Trace(line.data(), line.size());
}

// CAPTURE(a, b): "a := 4, b := 3", the names split from their text at the commas outside brackets.
inline std::string NextName(const char*& names) {
    while (*names == ' ' || *names == ',') {
        ++names;
    }
    const char* start = names;
    int depth = 0;
    char quote = '\0';
    for (; *names != '\0'; ++names) {
        const char c = *names;
        if (quote != '\0') {
            if (c == '\\' && names[1] != '\0') {
                ++names;
            } else if (c == quote) {
                quote = '\0';
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{' || c == '<') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}' || c == '>') {
            depth -= depth > 0 ? 1 : 0;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    const char* end = names;
    while (end > start && end[-1] == ' ') {
        --end;
    }
    return std::string(start, end);
}

template <class... Values>
std::string Captured(const char* names, const Values&... values) {
    std::string text;
    const auto add = [&](const auto& value) {
        if (!text.empty()) {
            text += ", ";
        }
        text += NextName(names) + " := " + Stringify(value).str();
    };
    (add(values), ...);
    return text;
}

}  // namespace detail
}  // namespace doctest

#endif
