// What ZUV_CHECK(a op b) expands to: the condition split at its comparison so that a failure shows both
// values, by the rules of ZUV_CHECK_EQUAL and its kin. IWYU pragma: private, include <zuvunittesting/CheckMacros.h>
#ifndef ZUVUNITTESTING_CHECKDECOMPOSE_H
#define ZUVUNITTESTING_CHECKDECOMPOSE_H

#include <zuvunittesting/CheckCore.h>

namespace zuvunittesting {
namespace check {

// "text (value)", or the text alone when the value's text is the same (a literal: false, 0).
ZUVUNITTESTING_API Outcome FailedValueOf(const char* conditionText, value::ObjectWriter write, const void* value);

template <class>
constexpr bool kNever = false;

// The failure of a decomposed comparison: "condition (left NEGATED right)". Out of the test body, one
// instance per combination of types.
template <class Comparison, class A, class B>
ZUVUNITTESTING_COLD_ Outcome DecidedFailed(const A& left, const B& right, const char* conditionText) {
    return FailedComparisonOf(conditionText, "", "", Comparison::kNegated, &value::AppendObject<A>, &left,
                              &value::AppendObject<B>, &right);
}

// A comparison already decided, its operands kept for the text of a failure. It converts to bool, so
// that a comparison that is only part of the condition (a == b && c) takes part as C++ has it.
template <class Comparison, class A, class B>
class Decided {
public:
    Decided(const A& left, const B& right) noexcept
        : left_(left), right_(right), holds_(Comparison::Holds(left, right)) {}

    // NOLINTNEXTLINE(google-explicit-constructor): a part of a longer condition, as C++ has it.
    operator bool() const noexcept { return holds_; }
    Outcome Evaluate(const char* conditionText) const {
        return holds_ ? Outcome() : DecidedFailed<Comparison>(left_, right_, conditionText);
    }

private:
    const A& left_;
    const B& right_;
    bool holds_;
};

// The left operand of a condition: Decompose() <= a == b binds a first, as <= goes before == and
// after every arithmetic and shift operator. Held by reference until the end of the check's statement.
// Its operators are members for an rvalue, as Decompose's are.
template <class A>
class Operand {
public:
    explicit Operand(const A& value) noexcept : value_(value) {}
    Operand(const Operand&) = delete;
    Operand& operator=(const Operand&) = delete;

    template <class B>
    Decided<Equal, A, B> operator==(const B& right) && {
        return Decided<Equal, A, B>(value_, right);
    }
    template <class B>
    Decided<NotEqual, A, B> operator!=(const B& right) && {
        return Decided<NotEqual, A, B>(value_, right);
    }
    template <class B>
    Decided<Less, A, B> operator<(const B& right) && {
        return Decided<Less, A, B>(value_, right);
    }
    template <class B>
    Decided<LessEqual, A, B> operator<=(const B& right) && {
        return Decided<LessEqual, A, B>(value_, right);
    }
    template <class B>
    Decided<Greater, A, B> operator>(const B& right) && {
        return Decided<Greater, A, B>(value_, right);
    }
    template <class B>
    Decided<GreaterEqual, A, B> operator>=(const B& right) && {
        return Decided<GreaterEqual, A, B>(value_, right);
    }
    // a & b, a | b, a ^ b bind after <=: their value, as C++ gives it.
    template <class B>
    auto operator&(const B& right) && {
        return value_ & right;
    }
    template <class B>
    auto operator|(const B& right) && {
        return value_ | right;
    }
    template <class B>
    auto operator^(const B& right) && {
        return value_ ^ right;
    }
    template <class B>
    void operator=(const B&) const {
        static_assert(kNever<B>, "ZUV_CHECK(a = b) assigns: compare with ==, or write ZUV_CHECK((a = b))");
    }
    // a && b, a || b and a ? b : c take the operand's truth, and keep their short circuit.
    // NOLINTNEXTLINE(google-explicit-constructor)
    operator bool() const { return static_cast<bool>(value_); }

    Outcome Evaluate(const char* conditionText) const {
        return static_cast<bool>(value_) ? Outcome() : FailedValueOf(conditionText, &value::AppendObject<A>, &value_);
    }

private:
    const A& value_;
};

// The operators are members for an rvalue: so they bind better than the templates that a library
// declares for any left operand (std::optional's operator<=(const U&, const optional<T>&)), which
// would otherwise take the decomposition over. The operands bind as const references, bit-fields too.
struct Decompose {
    template <class A>
    Operand<A> operator<=(const A& value) && noexcept {
        return Operand<A>(value);
    }
};

// The outcome of a whole condition: a comparison, a lone operand, or the value of a longer condition
// (a && b) that C++ evaluated itself.
template <class Comparison, class A, class B>
Outcome Evaluate(const Decided<Comparison, A, B>& decided, const char* conditionText) {
    return decided.Evaluate(conditionText);
}
template <class A>
Outcome Evaluate(const Operand<A>& operand, const char* conditionText) {
    return operand.Evaluate(conditionText);
}
template <class T>
Outcome Evaluate(const T& value, const char* conditionText) {
    if (static_cast<bool>(value)) {
        return Outcome();
    }
    return FailedValueOf(conditionText, &value::AppendObject<T>, &value);
}

// ZUV_CHECKED: records a failed outcome as ZUV_CHECK does and answers whether the check held.
ZUVUNITTESTING_API bool RecordChecked(const Outcome& outcome, const Site& site);
inline bool Checked(const Outcome& outcome, const Site& site) {
    return outcome ? true : RecordChecked(outcome, site);
}

}  // namespace check

// Whether a check has failed so far in the running test, on any thread, fatal or not; false when no
// test is running.
ZUVUNITTESTING_API bool HasFailure() noexcept;
// Whether a fatal check (ZUV_REQUIRE..., ZUV_FAIL) has failed so far in the running test: on the
// thread that runs it (seen from a fixture's TearDown, say) or on one of its threads.
ZUVUNITTESTING_API bool HasFatalFailure() noexcept;

}  // namespace zuvunittesting

#endif
