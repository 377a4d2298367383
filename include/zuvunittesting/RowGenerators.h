// Row lists made for ZUV_TEST_ROWS: Values, Bool, Range, Combine (rows as RowTuple) and Named (rows
// with a name function). Light: needs only <cstddef>, <type_traits> and <utility>; every list is a
// value with begin() and end(), so that anything that takes a container takes these too.
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
#ifndef ZUVUNITTESTING_ROWGENERATORS_H
#define ZUVUNITTESTING_ROWGENERATORS_H

#include <cstddef>
#include <type_traits>
#include <utility>

#include <zuvunittesting/ValueAppend.h>

namespace zuvunittesting {

// The row of a Combine: one value of each list, reached with structured bindings
// (auto [flag, count] = row;) or get<I>(row); its value text is "(false, 10)".
template <class... Types>
struct RowTuple;

namespace generators {

template <std::size_t Index, class T>
struct RowPart {
    T value;
};

template <class Indices, class... Types>
struct RowParts;
template <std::size_t... Index, class... Types>
struct RowParts<std::index_sequence<Index...>, Types...> : RowPart<Index, Types>... {
    RowParts() = default;
    explicit RowParts(const Types&... values) : RowPart<Index, Types>{values}... {}
};

template <std::size_t Index, class T>
const T& PartOf(const RowPart<Index, T>& part) noexcept {
    return part.value;
}
template <std::size_t Index, class T>
T& PartOf(RowPart<Index, T>& part) noexcept {
    return part.value;
}

// An array named in a list is referred to, not copied: a row table is a constant that outlives it.
template <class T>
struct ArrayRows {
    const T* first;
    const T* last;
    const T* begin() const noexcept { return first; }
    const T* end() const noexcept { return last; }
};

// How a list is kept inside Combine and Named: arrays by reference, everything else by value.
template <class Rows>
struct Stored {
    using type = std::decay_t<Rows>;
    static type Make(const Rows& rows) { return rows; }
};
template <class T, std::size_t N>
struct Stored<T[N]> {
    using type = ArrayRows<T>;
    static type Make(const T (&rows)[N]) noexcept { return type{&rows[0], &rows[0] + N}; }
};

template <class Rows>
using RowOf = std::remove_cv_t<std::remove_reference_t<decltype(*value::Begin(std::declval<const Rows&>()))>>;

// Why a list gives no rows where it was made wrongly (Range with a step of zero): a text, or null.
template <class Rows, class = void>
struct HasRowsError : std::false_type {};
template <class Rows>
struct HasRowsError<Rows, std::void_t<decltype(std::declval<const Rows&>().RowsError())>> : std::true_type {};
template <class Rows>
const char* RowsErrorOf(const Rows& rows) noexcept {
    if constexpr (HasRowsError<Rows>::value) {
        return rows.RowsError();
    } else {
        static_cast<void>(rows);
        return nullptr;
    }
}

// The given values, in order.
template <class T, std::size_t N>
struct ValueRows {
    T items[N];
    const T* begin() const noexcept { return items; }
    const T* end() const noexcept { return items + N; }
};

// first, first + step, ... while short of last (above it, for a negative step).
template <class T>
class RangeRows {
public:
    class Iterator {
    public:
        Iterator() noexcept = default;
        Iterator(const RangeRows* range, std::size_t index) noexcept : range_(range), index_(index) {}
        T operator*() const noexcept { return range_->At(index_); }
        Iterator& operator++() noexcept {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const noexcept { return index_ == other.index_; }
        bool operator!=(const Iterator& other) const noexcept { return index_ != other.index_; }

    private:
        const RangeRows* range_ = nullptr;
        std::size_t index_ = 0;
    };

    template <class Step>
    RangeRows(T first, T last, Step step) noexcept : first_(first) {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>,
                      "Range(first, last, step): first and last are numbers");
        static_assert(std::is_arithmetic_v<Step>, "Range(first, last, step): step is a number");
        if constexpr (std::is_integral_v<T>) {
            static_assert(std::is_integral_v<Step>, "Range(first, last, step): an integer range takes an integer step");
            // In unsigned arithmetic, which wraps where the row values would overflow their type.
            using Wide = unsigned long long;
            step_ = static_cast<Wide>(static_cast<long long>(step));
            if (step == 0) {
                error_ = "Range(first, last, step): the step is zero";
            } else if (step > 0) {
                if (first < last) {
                    count_ = (static_cast<Wide>(last) - static_cast<Wide>(first) - 1) / step_ + 1;
                }
            } else if (last < first) {
                count_ = (static_cast<Wide>(first) - static_cast<Wide>(last) - 1) / (Wide{0} - step_) + 1;
            }
        } else {
            fstep_ = static_cast<T>(step);
            const T span = (last - first) / fstep_;
            if (!(fstep_ != 0)) {
                error_ = "Range(first, last, step): the step is zero";
            } else if (!(span - span == 0)) {
                error_ = "Range(first, last, step): the range is not finite";
            } else if (span > static_cast<T>(1e15)) {
                error_ = "Range(first, last, step): too many rows";
            } else if (span > 0) {
                count_ = static_cast<std::size_t>(span);
                // Rounding may put a row just short of last or on it: count those, not these.
                while (fstep_ > 0 ? At(count_) < last : At(count_) > last) {
                    ++count_;
                }
                while (count_ > 0 && (fstep_ > 0 ? !(At(count_ - 1) < last) : !(At(count_ - 1) > last))) {
                    --count_;
                }
            }
        }
    }

    Iterator begin() const noexcept { return Iterator(this, 0); }
    Iterator end() const noexcept { return Iterator(this, count_); }
    const char* RowsError() const noexcept { return error_; }

private:
    T At(std::size_t index) const noexcept {
        if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(static_cast<unsigned long long>(first_) + index * step_);
        } else {
            return first_ + static_cast<T>(index) * fstep_;
        }
    }

    T first_;
    unsigned long long step_ = 0;
    T fstep_ = 0;
    std::size_t count_ = 0;
    const char* error_ = nullptr;
};

// Every combination of one row of each list, the last list varying fastest.
template <class... Lists>
class CombinedRows {
public:
    using Row = RowTuple<RowOf<Lists>...>;
    using Indices = std::index_sequence_for<Lists...>;

    class Iterator {
    public:
        Iterator() = default;
        Iterator(const CombinedRows* rows, bool done) : rows_(rows), done_(done) {
            Start(Indices());
            done_ = done_ || AnyEmpty(Indices());
        }
        Row operator*() const { return Make(Indices()); }
        Iterator& operator++() {
            Advance<sizeof...(Lists) - 1>();
            return *this;
        }
        bool operator==(const Iterator& other) const { return done_ == other.done_ && (done_ || Same(other)); }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        template <std::size_t... I>
        void Start(std::index_sequence<I...>) {
            ((generators::PartOf<I>(at_) = value::Begin(generators::PartOf<I>(rows_->lists_))), ...);
        }
        template <std::size_t... I>
        bool AnyEmpty(std::index_sequence<I...>) const {
            return (... || (generators::PartOf<I>(at_) == value::End(generators::PartOf<I>(rows_->lists_))));
        }
        template <std::size_t... I>
        Row Make(std::index_sequence<I...>) const {
            return Row(*generators::PartOf<I>(at_)...);
        }
        // An odometer: the list at Index steps on, and back to its first row carries to the one before.
        template <std::size_t Index>
        void Advance() {
            auto& at = generators::PartOf<Index>(at_);
            const auto& list = generators::PartOf<Index>(rows_->lists_);
            if (++at != value::End(list)) {
                return;
            }
            if constexpr (Index == 0) {
                done_ = true;
            } else {
                at = value::Begin(list);
                Advance<Index - 1>();
            }
        }
        bool Same(const Iterator& other) const { return SameAt(other, Indices()); }
        template <std::size_t... I>
        bool SameAt(const Iterator& other, std::index_sequence<I...>) const {
            return (... && (generators::PartOf<I>(at_) == generators::PartOf<I>(other.at_)));
        }

        const CombinedRows* rows_ = nullptr;
        RowParts<Indices, decltype(value::Begin(std::declval<const Lists&>()))...> at_;
        bool done_ = true;
    };

    explicit CombinedRows(const Lists&... lists) : lists_(lists...) {}
    Iterator begin() const { return Iterator(this, false); }
    Iterator end() const { return Iterator(this, true); }
    const char* RowsError() const noexcept { return FirstError(Indices()); }

private:
    template <std::size_t... I>
    const char* FirstError(std::index_sequence<I...>) const noexcept {
        const char* error = nullptr;
        ((error = error != nullptr ? error : RowsErrorOf(generators::PartOf<I>(lists_))), ...);
        return error;
    }

    RowParts<Indices, Lists...> lists_;
};

// A list whose rows are named by a function of the row.
template <class Rows, class NameOf>
class NamedRows {
public:
    NamedRows(const Rows& rows, const NameOf& nameOf) : rows_(rows), nameOf_(nameOf) {}
    auto begin() const { return value::Begin(rows_); }
    auto end() const { return value::End(rows_); }
    const char* RowsError() const noexcept { return RowsErrorOf(rows_); }

    // Appends the name of the row at object, of this list's row type.
    static void WriteName(std::string& out, const void* object, const void* list) {
        using Row = RowOf<Rows>;
        const auto& name = static_cast<const NamedRows*>(list)->nameOf_(*static_cast<const Row*>(object));
        using Name = std::remove_cv_t<std::remove_reference_t<decltype(name)>>;
        if constexpr (std::is_convertible_v<const Name&, const char*>) {
            if (static_cast<const char*>(name) != nullptr) {
                value::AppendRaw(out, name);
            }
        } else {
            static_assert(value::IsTextOf<Name, char>::value,
                          "Named(rows, nameOf): nameOf(row) gives text: a C string, std::string or std::string_view");
            value::AppendRaw(out, name.data(), name.size());
        }
    }

private:
    Rows rows_;
    NameOf nameOf_;
};

template <class Rows>
struct IsNamedRows : std::false_type {};
template <class Rows, class NameOf>
struct IsNamedRows<NamedRows<Rows, NameOf>> : std::true_type {};

}  // namespace generators

template <class... Types>
struct RowTuple : generators::RowParts<std::index_sequence_for<Types...>, Types...> {
    RowTuple() = default;
    explicit RowTuple(const Types&... values)
        : generators::RowParts<std::index_sequence_for<Types...>, Types...>(values...) {}
};

// The value at Index of a Combine's row; the four forms make structured bindings work on any row.
template <std::size_t Index, class... Types>
const auto& get(const RowTuple<Types...>& row) noexcept {
    return generators::PartOf<Index>(row);
}
template <std::size_t Index, class... Types>
auto& get(RowTuple<Types...>& row) noexcept {
    return generators::PartOf<Index>(row);
}
template <std::size_t Index, class... Types>
auto&& get(RowTuple<Types...>&& row) noexcept {
    return std::move(generators::PartOf<Index>(row));
}
template <std::size_t Index, class... Types>
const auto&& get(const RowTuple<Types...>&& row) noexcept {
    return std::move(generators::PartOf<Index>(row));
}

namespace generators {
template <class Row, std::size_t... Index>
bool SameParts(const Row& left, const Row& right, std::index_sequence<Index...>) {
    return (true && ... && (PartOf<Index>(left) == PartOf<Index>(right)));
}
}  // namespace generators

template <class... Types>
bool operator==(const RowTuple<Types...>& left, const RowTuple<Types...>& right) {
    return generators::SameParts(left, right, std::index_sequence_for<Types...>());
}
template <class... Types>
bool operator!=(const RowTuple<Types...>& left, const RowTuple<Types...>& right) {
    return !(left == right);
}

// The rows value, value, ...: Values(1, 2, 3), of their common type (Values("a", std::string("b"))
// gives std::string rows).
template <class... Types>
auto Values(const Types&... values) {
    static_assert(sizeof...(Types) > 0, "Values(...): give at least one value");
    using T = std::common_type_t<std::decay_t<const Types&>...>;
    return generators::ValueRows<T, sizeof...(Types)>{{static_cast<T>(values)...}};
}

// The rows false and true.
inline generators::ValueRows<bool, 2> Bool() noexcept {
    return {{false, true}};
}

// The rows first, first + step, ... up to last, without it: Range(0, 10, 3) gives 0, 3, 6, 9, and
// Range(3, 0, -1) gives 3, 2, 1. None when last lies before first in the step's direction. A step of
// zero (or bounds that are not finite) gives no rows, and the test fails at once saying so.
template <class T, class Step = T>
generators::RangeRows<T> Range(T first, T last, Step step = 1) noexcept {
    return generators::RangeRows<T>(first, last, step);
}

// Every combination of a row of each list (the last list varying fastest), each a RowTuple:
// Combine(Bool(), Values(1, 10)) gives (false, 1), (false, 10), (true, 1), (true, 10). None when
// a list is empty. Arrays are referred to, other lists copied.
template <class... Lists>
auto Combine(const Lists&... lists) {
    static_assert(sizeof...(Lists) > 0, "Combine(lists...): give at least one list");
    return generators::CombinedRows<typename generators::Stored<Lists>::type...>(
        generators::Stored<Lists>::Make(lists)...);
}

// The rows of rows, each named by nameOf(row) (a C string, std::string or std::string_view; an
// empty name leaves the row its index): Named(Range(1, 4), [](int n) { return kWords[n]; }).
template <class Rows, class NameOf>
auto Named(const Rows& rows, NameOf nameOf) {
    using Kept = typename generators::Stored<Rows>::type;
    return generators::NamedRows<Kept, NameOf>(generators::Stored<Rows>::Make(rows), nameOf);
}

}  // namespace zuvunittesting

// Structured bindings of a RowTuple: auto [flag, count] = row;
namespace std {
template <class... Types>
struct tuple_size<::zuvunittesting::RowTuple<Types...>> : integral_constant<size_t, sizeof...(Types)> {};
template <size_t Index, class... Types>
struct tuple_element<Index, ::zuvunittesting::RowTuple<Types...>> {
    using type = remove_cv_t<remove_reference_t<decltype(::zuvunittesting::get<Index>(
        declval<const ::zuvunittesting::RowTuple<Types...>&>()))>>;
};
}  // namespace std

#endif
