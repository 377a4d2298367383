// What the Catch2 front end's checks expand to: the expression split at its comparison, and the
// failure texts Catch2 gives ("CHECK( a == b ) with expansion: 4 == 3"), values by StringMaker.
// IWYU pragma: private, include <catch2/catch_test_macros.hpp>
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_INTERNAL_ZUV_DECOMPOSE_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_INTERNAL_ZUV_DECOMPOSE_HPP

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include <zuvunittesting/CheckMacros.h>
#include <catch2/catch_tostring.hpp>
#include <catch2/internal/zuv_registration.hpp>

namespace Catch {
namespace zuv {

using ::zuvunittesting::check::Outcome;

// The translators of exception types to text (CATCH_TRANSLATE_EXCEPTION), tried in the handler of the
// exception in flight: each gives false when the exception is not of its type.
using Translator = bool (*)(std::string& text);
// A static local, built at its first use, so that registrations in any source file find it ready
// whatever order static objects are built in. It is complete before the first static
// TranslatorRegistration is, and so is destroyed after it.
inline std::vector<Translator>& Translators() {
    static std::vector<Translator> translators;
    return translators;
}
class TranslatorRegistration {
public:
    explicit TranslatorRegistration(Translator translator) : translator_(translator) {
        Translators().push_back(translator);
    }
    TranslatorRegistration(const TranslatorRegistration&) = delete;
    TranslatorRegistration& operator=(const TranslatorRegistration&) = delete;
    // Removes one matching entry only, so a function registered twice stays until both
    // registrations are gone. The loop must stop there, because erase invalidates the iterator.
    ~TranslatorRegistration() {
        std::vector<Translator>& translators = Translators();
        for (auto at = translators.begin(); at != translators.end(); ++at) {
            if (*at == translator_) {
                translators.erase(at);
                break;
            }
        }
    }

private:
    Translator translator_;
};

// The text of the exception in flight, as Catch2 writes an unexpected one.
inline std::string CurrentExceptionText() {
    std::string translated;
    // Asked in order of registration; the first that knows the type gives the text. They come
    // before the handlers below, so a translator for a class derived from std::exception wins over
    // its what().
    for (Translator translator : Translators()) {
        if (translator(translated)) {
            return translated;
        }
    }
    // Rethrows to find the type, so this must run inside a handler: a bare throw with no exception
    // in flight terminates the program. A thrown string literal arrives as const char*.
    try {
        throw;
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (const std::string& text) {
        return text;
    } catch (const char* text) {
        return text;
    } catch (...) {
        return "Unknown exception";
    }
}

// The failure of a check: "<macro>( <expression> ) <what>", with the unscoped infos so far. Every
// check, passed or failed, uses the unscoped infos up.
inline Outcome FailedWith(const char* checkText, const std::string& what) {
    std::string text = checkText;
    if (!what.empty()) {
        text += " " + what;
    }
    // A reference to the thread's own store, so the clear() below empties it for the next check,
    // after its text has been copied.
    std::string& infos = UnscopedInfos();
    if (!infos.empty()) {
        text += "; info: " + infos;
        infos.clear();
    }
    return Outcome(std::move(text));
}
inline Outcome Passed() {
    // Dropped here too, or they would turn up in the failure of a later check they do not belong
    // to.
    UnscopedInfos().clear();
    return Outcome();
}

// Compares once, in the constructor, and keeps the result; the operand texts are made only in
// Expansion(), which Evaluate calls for a failure alone. The operands are held by reference, so
// the object must not outlive the full expression that made it, at whose end temporary operands
// die.
template <class L, class R, class Comparison>
class BinaryExpr {
public:
    BinaryExpr(const L& left, const R& right) : left_(left), right_(right), result_(Comparison::Holds(left, right)) {}
    bool Result() const noexcept { return result_; }
    std::string Expansion() const { return Detail::stringify(left_) + Comparison::kText + Detail::stringify(right_); }

private:
    const L& left_;
    const R& right_;
    bool result_;
};

// The left operand, held before it is known whether a comparison follows. If one does, an operator
// below passes the reference on to a BinaryExpr; if not, the value itself decides the check, by an
// explicit conversion, so a type with an explicit operator bool works.
template <class L>
class UnaryExpr {
public:
    explicit UnaryExpr(const L& value) : value_(value) {}
    bool Result() const { return static_cast<bool>(value_); }
    std::string Expansion() const { return Detail::stringify(value_); }

// Comparison does the test through Holds and supplies the operator's text through kText. The &&
// restricts the operators to a temporary such as the one Decomposer returns. R is deduced without
// decay, so a string literal on the right keeps its array type.
#define ZUVCATCH_OPERATOR_(op, Comparison)                                                \
    template <class R>                                                                    \
    BinaryExpr<L, R, ::zuvunittesting::check::Comparison> operator op(const R& right)&& { \
        return BinaryExpr<L, R, ::zuvunittesting::check::Comparison>(value_, right);      \
    }
    ZUVCATCH_OPERATOR_(==, Equal)
    ZUVCATCH_OPERATOR_(!=, NotEqual)
    ZUVCATCH_OPERATOR_(<, Less)
    ZUVCATCH_OPERATOR_(<=, LessEqual)
    ZUVCATCH_OPERATOR_(>, Greater)
    ZUVCATCH_OPERATOR_(>=, GreaterEqual)
#undef ZUVCATCH_OPERATOR_
    template <class R>
    auto operator&(const R& right) && {
        // Gives the plain result rather than a BinaryExpr, so Expr wraps it in a LooseExpr and a
        // failure shows the combined value without its operands: 6 & 1 is 0, the check fails, and
        // the 0 is what is expanded.
        return value_ & right;
    }
    template <class R>
    auto operator|(const R& right) && {
        return value_ | right;
    }

private:
    const L& value_;
};

// Takes results that are no longer split, such as those of & and |. It refers to a temporary that
// lives until the check's full expression ends.
template <class T>
class LooseExpr {
public:
    explicit LooseExpr(const T& value) : value_(value) {}
    bool Result() const { return static_cast<bool>(value_); }
    std::string Expansion() const { return Detail::stringify(value_); }

private:
    const T& value_;
};

// Starts the split by precedence. In Decomposer() <= a == b, <= binds tighter than ==, so a is
// taken first and the UnaryExpr then meets == b; <, <=, > and >= have the same precedence and
// group from the left. Arithmetic binds tighter still, so a + 1 == b has a + 1 as its left
// operand.
struct Decomposer {
    template <class L>
    UnaryExpr<L> operator<=(const L& value) && {
        return UnaryExpr<L>(value);
    }
};

// This overload and the next are more specialised than the const T& one, so a split expression is
// chosen here and keeps its operands for the text. The returned reference is good until the full
// expression ends.
template <class L, class R, class C>
const BinaryExpr<L, R, C>& Expr(const BinaryExpr<L, R, C>& expression) {
    return expression;
}
template <class L>
const UnaryExpr<L>& Expr(const UnaryExpr<L>& expression) {
    return expression;
}
template <class T>
LooseExpr<T> Expr(const T& value) {
    return LooseExpr<T>(value);
}

template <class E>
Outcome Evaluate(const E& expression, const char* checkText, bool negated) {
    // Passes when the result differs from negated: true for a plain check, false for a negated
    // one. A negated a == b with both at 3 fails, and its expansion gets a "!" in front.
    if (expression.Result() != negated) {
        return Passed();
    }
    return FailedWith(checkText, "with expansion: " + std::string(negated ? "!" : "") + expression.Expansion());
}

// Call it only from a catch handler, since CurrentExceptionText rethrows the exception in flight.
inline Outcome Threw(const char* checkText) {
    return FailedWith(checkText, "due to unexpected exception with message: " + CurrentExceptionText());
}

template <class Arg, class M>
Outcome MatchThat(const Arg& arg, const M& matcher, const char* checkText) {
    // The matcher runs first, and describe() is called only after a mismatch, so a passing check
    // builds no text.
    if (matcher.match(arg)) {
        return Passed();
    }
    return FailedWith(checkText, "with expansion: " + Detail::stringify(arg) + " " + matcher.describe());
}

}  // namespace zuv
}  // namespace Catch

// CATCH_TRANSLATE_EXCEPTION(const MyError& error) { return error.text(); }: the text of an exception of
// that type in the failure of a check it escapes.
#define ZUVCATCH_TRANSLATE_AS_(id, signature)                                                   \
    static std::string id(signature);                                                           \
    namespace {                                                                                 \
    template <class Signature>                                                                  \
    struct ZUVCATCH_CONCAT(id, Type_);                                                          \
    template <class Exception>                                                                  \
    struct ZUVCATCH_CONCAT(id, Type_)<std::string(Exception)> {                                 \
        static bool Translate(std::string& text) {                                              \
            try {                                                                               \
                throw;                                                                          \
            } catch (Exception exception) {                                                     \
                text = id(exception);                                                           \
                return true;                                                                    \
            } catch (...) {                                                                     \
                return false;                                                                   \
            }                                                                                   \
        }                                                                                       \
    };                                                                                          \
    }                                                                                           \
    [[maybe_unused]] static const ::Catch::zuv::TranslatorRegistration ZUVCATCH_CONCAT(         \
        id, Registration_)(&ZUVCATCH_CONCAT(id, Type_) < std::string(signature) > ::Translate); \
    static std::string id(signature)
// The unique id is expanded once, as a macro argument, so the prototype, the helper type, the
// registration and the function body all share one name. The signature also forms the function
// type std::string(signature), from which the helper's specialisation takes the exception type to
// catch.
#define CATCH_TRANSLATE_EXCEPTION(signature) ZUVCATCH_TRANSLATE_AS_(ZUVCATCH_UNIQUE(ZuvCatchTranslate_), signature)

// One check of the front end: the expression evaluated once, in a handler, so that an exception it
// throws is this check's failure (the test goes on after a CHECK), as under Catch2.
#define ZUVCATCH_GUARDED_(Reporter, checkText, evaluation)     \
    do {                                                       \
        ::zuvunittesting::check::Outcome zuvCatchOutcome_;     \
        try {                                                  \
            ZUVUNITTESTING_QUIET_PARENTHESES_                  \
            zuvCatchOutcome_ = evaluation;                     \
            ZUVUNITTESTING_LOUD_PARENTHESES_                   \
        } catch (...) {                                        \
            zuvCatchOutcome_ = ::Catch::zuv::Threw(checkText); \
        }                                                      \
        ZUVUNITTESTING_CHECK_(zuvCatchOutcome_, Reporter);     \
    } while (false)

// The expression is variadic so that commas in it survive, as in std::pair<int, int>(1, 2) == p.
// It is evaluated once; its other uses are only turned into text. macroName must be a string
// literal, because it is joined to that text by adjacency.
#define ZUVCATCH_CHECK_(Reporter, macroName, negated, ...)                                                  \
    ZUVCATCH_GUARDED_(Reporter, macroName "( " #__VA_ARGS__ " )",                                           \
                      ::Catch::zuv::Evaluate(::Catch::zuv::Expr(::Catch::zuv::Decomposer() <= __VA_ARGS__), \
                                             macroName "( " #__VA_ARGS__ " )", negated))

// Unlike the expression above, arg and matcher are single macro arguments, so a comma in either
// must stand inside parentheses. Both are evaluated once, within the guarded call, so an exception
// from building the matcher is also this check's failure.
#define ZUVCATCH_CHECK_THAT_(Reporter, macroName, arg, matcher)         \
    ZUVCATCH_GUARDED_(Reporter, macroName "( " #arg ", " #matcher " )", \
                      ::Catch::zuv::MatchThat((arg), (matcher), macroName "( " #arg ", " #matcher " )"))

#endif
