// Parameterised tests (one body over a table of rows) and typed tests (one body over a list of types).
#ifndef ZUVUNITTESTING_PARAMETERIZED_H
#define ZUVUNITTESTING_PARAMETERIZED_H

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zuvunittesting/Registration.h"

namespace zuvunittesting {
namespace registration {

template <class Rows>
using RowType = std::remove_cv_t<std::remove_reference_t<decltype(*std::begin(std::declval<const Rows&>()))>>;

template <class Row, class = void>
struct HasName : std::false_type {};
template <class Row>
struct HasName<Row, std::void_t<decltype(std::string_view(std::declval<const Row&>().name))>> : std::true_type {};

// The case name of a row: its member name when it has one that is not empty, else its index,
// padded with zeros to the width of the largest index, so that no index is a prefix of another.
ZUVUNITTESTING_API std::string IndexName(std::size_t index, std::size_t count);

template <class Row>
std::string RowName(const Row& row, std::size_t index, std::size_t count) {
    if constexpr (HasName<Row>::value) {
        const std::string_view name(row.name);
        if (!name.empty()) {
            return std::string(name);
        }
    }
    return IndexName(index, count);
}

template <class Row>
void CallRow(const CaseTarget& target, TestContext&) {
    reinterpret_cast<void (*)(const Row&)>(target.function)(*static_cast<const Row*>(target.data));
}

// Several cases registered by one static object, taken back together when the module is unloaded.
class GroupRegistration {
public:
    GroupRegistration() = default;
    GroupRegistration(const GroupRegistration&) = delete;
    GroupRegistration& operator=(const GroupRegistration&) = delete;
    ~GroupRegistration() { RemoveCases(group_); }

protected:
    void Register(const std::vector<CaseSpec>& specs) { group_ = AddCases(specs.data(), specs.size()); }

private:
    CaseGroup group_{nullptr, 0, 0};
};

// A copy of the rows, and one case per row in the suite "Suite.Name".
template <class Row>
class RowRegistration : public GroupRegistration {
public:
    template <class Rows>
    RowRegistration(const char* suitePath, const Rows& rows, void (*body)(const Row&), const char* file, long line)
        : rows_(std::begin(rows), std::end(rows)) {
        names_.reserve(rows_.size());
        std::vector<CaseSpec> specs;
        specs.reserve(rows_.size());
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            names_.push_back(RowName(rows_[i], i, rows_.size()));
        }
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            specs.push_back(CaseSpec{suitePath, names_[i].c_str(), &CallRow<Row>,
                                     CaseTarget{reinterpret_cast<void (*)()>(body), nullptr, &rows_[i]}, file, line});
        }
        Register(specs);
    }

private:
    std::vector<Row> rows_;
    std::vector<std::string> names_;
};

template <class... Types>
struct TypeList {};

// One case per type, named after the type.
template <template <class> class Body, class List>
class TypedRegistration;
template <template <class> class Body, class... Types>
class TypedRegistration<Body, TypeList<Types...>> : public GroupRegistration {
public:
    TypedRegistration(const char* suitePath, const char* file, long line) {
        static_assert(sizeof...(Types) > 0, "ZUV_TEST_TYPES(Suite, Name, T, types...): give at least one type");
        if constexpr (sizeof...(Types) > 0) {
            names_ = {check::TypeName(typeid(Types))...};
            void (*bodies[])() = {&Body<Types>::Run...};
            std::vector<CaseSpec> specs;
            for (std::size_t i = 0; i < sizeof...(Types); ++i) {
                specs.push_back(CaseSpec{suitePath, names_[i].c_str(), &CallFunction,
                                         CaseTarget{bodies[i], nullptr, nullptr}, file, line});
            }
            Register(specs);
        }
    }

private:
    std::vector<std::string> names_;
};

}  // namespace registration
}  // namespace zuvunittesting

// One test body over a table of rows (an array or container evaluated once, when the module is
// loaded); each row becomes its own case Suite.Name.<row>, named by the row's member name, or by its
// index: ZUV_TEST_ROWS(Math, Square, kSquares, row) { ZUV_CHECK_EQUAL(row.in * row.in, row.out); }
#define ZUV_TEST_ROWS(SuiteName, TestName, rows, row)                                                             \
    static void ZuvTest_##SuiteName##_##TestName(const ::zuvunittesting::registration::RowType<decltype(rows)>&); \
    [[maybe_unused]] static const ::zuvunittesting::registration::RowRegistration<                                \
        ::zuvunittesting::registration::RowType<decltype(rows)>>                                                  \
        zuvRows_##SuiteName##_##TestName(#SuiteName "." #TestName, (rows), &ZuvTest_##SuiteName##_##TestName,     \
                                         __FILE__, __LINE__);                                                     \
    static void ZuvTest_##SuiteName##_##TestName(const ::zuvunittesting::registration::RowType<decltype(rows)>& row)

// One test body, a template over TypeParameter, for each of the listed types; each type becomes its
// own case Suite.Name.<type>: ZUV_TEST_TYPES(Sizes, NotEmpty, T, int, std::string) { T value{}; ... }
#define ZUV_TEST_TYPES(SuiteName, TestName, TypeParameter, ...)                                   \
    template <class TypeParameter>                                                                \
    struct ZuvTyped_##SuiteName##_##TestName {                                                    \
        static void Run();                                                                        \
    };                                                                                            \
    [[maybe_unused]] static const ::zuvunittesting::registration::TypedRegistration<              \
        ZuvTyped_##SuiteName##_##TestName, ::zuvunittesting::registration::TypeList<__VA_ARGS__>> \
        zuvTyped_##SuiteName##_##TestName(#SuiteName "." #TestName, __FILE__, __LINE__);          \
    template <class TypeParameter>                                                                \
    void ZuvTyped_##SuiteName##_##TestName<TypeParameter>::Run()

#endif
