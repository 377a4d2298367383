// Parameterised tests (one body over a table of rows) and typed tests (one body over a list of types).
// Light: the rows are copied into storage of the library's lifetime rules, and the names of the cases
// are made and kept by the library, so that it needs no container and no std::string.
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
#ifndef ZUVUNITTESTING_ROWCASES_H
#define ZUVUNITTESTING_ROWCASES_H

#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <zuvunittesting/CaseRegistration.h>
#include <zuvunittesting/ValueAppend.h>

namespace zuvunittesting {
namespace registration {

template <class Rows>
using RowType = std::remove_cv_t<std::remove_reference_t<decltype(*value::Begin(std::declval<const Rows&>()))>>;

// A member name that is text: a C string, or text of char with data() and size().
template <class Row, class = void>
struct HasName : std::false_type {};
template <class Row>
struct HasName<Row, std::void_t<decltype(std::declval<const Row&>().name)>>
    : std::bool_constant<
          std::is_convertible_v<decltype(std::declval<const Row&>().name), const char*> ||
          value::IsTextOf<std::remove_cv_t<std::remove_reference_t<decltype(std::declval<const Row&>().name)>>,
                          char>::value> {};

// Writes a row's member name (a C string, or text with data() and size()); nothing when it has none.
template <class Row>
void WriteRowName(std::string& out, const void* object) {
    if constexpr (HasName<Row>::value) {
        const auto& name = static_cast<const Row*>(object)->name;
        if constexpr (std::is_convertible_v<decltype(name), const char*>) {
            if (static_cast<const char*>(name) != nullptr) {
                value::AppendRaw(out, name);
            }
        } else {
            value::AppendRaw(out, name.data(), name.size());
        }
    }
}

// The cases of one table or type list, their names kept by the library until they are taken back.
struct NamedCases {
    void* names;
    CaseGroup group;
};

// One case per row, named by writeName (when it writes a text that is not empty) or by its index,
// padded with zeros to the width of the largest index, so that no index is a prefix of another.
// rows points at count rows of rowSize bytes that outlive the cases. Throws std::bad_alloc,
// registering none.
ZUVUNITTESTING_API NamedCases AddRowCases(const char* suitePath, Invoker invoke, void (*body)(), const void* rows,
                                          std::size_t rowSize, std::size_t count, value::ObjectWriter writeName,
                                          const char* file, long line);
// One case per type, named after the type (demangled, std::string and its kin abbreviated).
ZUVUNITTESTING_API NamedCases AddTypeCases(const char* suitePath, void (*const* bodies)(),
                                           const std::type_info* const* types, std::size_t count, const char* file,
                                           long line);
ZUVUNITTESTING_API void RemoveNamedCases(NamedCases& cases) noexcept;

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
    ~GroupRegistration() { RemoveNamedCases(cases_); }

protected:
    NamedCases cases_{nullptr, {nullptr, 0, 0}};
};

// A copy of the rows, and one case per row in the suite "Suite.Name".
template <class Row>
class RowRegistration : public GroupRegistration {
public:
    template <class Rows>
    RowRegistration(const char* suitePath, const Rows& rows, void (*body)(const Row&), const char* file, long line) {
        for (auto at = value::Begin(rows); at != value::End(rows); ++at) {
            ++count_;
        }
        rows_ = static_cast<Row*>(::operator new(count_ * sizeof(Row) + (count_ == 0 ? 1 : 0)));
        try {
            for (auto at = value::Begin(rows); made_ < count_; ++at, ++made_) {
                ::new (static_cast<void*>(rows_ + made_)) Row(*at);
            }
            cases_ = AddRowCases(suitePath, &CallRow<Row>, reinterpret_cast<void (*)()>(body), rows_, sizeof(Row),
                                 count_, &WriteRowName<Row>, file, line);
        } catch (...) {
            Destroy();
            throw;
        }
    }
    RowRegistration(const RowRegistration&) = delete;
    RowRegistration& operator=(const RowRegistration&) = delete;
    ~RowRegistration() {
        RemoveNamedCases(cases_);
        Destroy();
    }

private:
    void Destroy() noexcept {
        while (made_ > 0) {
            rows_[--made_].~Row();
        }
        ::operator delete(rows_);
        rows_ = nullptr;
    }

    Row* rows_ = nullptr;
    std::size_t count_ = 0;
    std::size_t made_ = 0;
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
            void (*const bodies[])() = {&Body<Types>::Run...};
            const std::type_info* const types[] = {&typeid(Types)...};
            cases_ = AddTypeCases(suitePath, bodies, types, sizeof...(Types), file, line);
        }
    }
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
