// Parameterised tests (one body over a table of rows) and typed tests (one body over a list of types),
// also with a fixture; the generated row lists are RowGenerators.h. Light: the rows are copied into
// storage of the library's lifetime rules, and the names of the cases are made and kept by the
// library, so that it needs no container and no std::string.
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
#ifndef ZUVUNITTESTING_ROWCASES_H
#define ZUVUNITTESTING_ROWCASES_H

#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <zuvunittesting/CaseRegistration.h>
#include <zuvunittesting/FixtureCases.h>
#include <zuvunittesting/RowGenerators.h>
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
// The same, the case of types[i] with the suite hooks hooks[i] where that is not null (hooks itself may be
// null: none has any).
ZUVUNITTESTING_API NamedCases AddHookedTypeCases(const char* suitePath, void (*const* bodies)(),
                                                 const std::type_info* const* types, const SuiteHooks* const* hooks,
                                                 std::size_t count, const char* file, long line);
ZUVUNITTESTING_API void RemoveNamedCases(NamedCases& cases) noexcept;

// Appends the name of the row at object; list is the row list it came from.
using RowNameWriter = void (*)(std::string& out, const void* object, const void* list);

// A table of rows as the library registers it.
struct RowTable {
    // count rows of rowSize bytes, which outlive the cases.
    const void* rows;
    std::size_t rowSize;
    std::size_t count;
    // A row's name; an empty one leaves it its index.
    RowNameWriter writeName;
    const void* list;
    // The text of a row, shown in each failure line of its case ("; row: (false, 10)"); null for rows
    // that have no text but their bytes.
    value::ObjectWriter writeValue;
    // Why the list has no rows (it was made wrongly), or null.
    const char* error;
};

// One case per row, named as AddRowCases names them. A table with an error instead registers one
// case, Suite.Name, that fails with the error's text. Throws std::bad_alloc, registering none.
ZUVUNITTESTING_API NamedCases AddRowTable(const char* suitePath, Invoker invoke, void (*body)(), const RowTable& table,
                                          const char* file, long line);
// The same, each case with the suite hooks when hooks is not null (a ZUV_TEST_ROWS_F fixture's
// SetUpSuite and TearDownSuite, once around its selected rows).
ZUVUNITTESTING_API NamedCases AddHookedRowTable(const char* suitePath, Invoker invoke, void (*body)(),
                                                const RowTable& table, const char* file, long line,
                                                const SuiteHooks* hooks);
// Takes back what AddRowTable registered.
ZUVUNITTESTING_API void RemoveRowTable(NamedCases& cases) noexcept;

template <class Row>
void WriteMemberName(std::string& out, const void* object, const void*) {
    WriteRowName<Row>(out, object);
}

// Rows are shown when their type has a text of its own; a struct's bytes would tell nobody anything.
template <class T>
constexpr bool kRowHasText = value::HasValueText<T>::value || std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                             std::is_pointer_v<T> || std::is_same_v<T, decltype(nullptr)> || value::kIsNarrowText<T> ||
                             value::kIsWideText<T> || value::IsOptional<T>::value || value::IsStreamable<T>::value ||
                             value::IsRange<T>::value || value::IsTupleLike<T>::value;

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
class RowRegistration {
public:
    template <class Rows>
    RowRegistration(const char* suitePath, const Rows& rows, void (*body)(const Row&), const char* file, long line)
        : RowRegistration(suitePath, rows, &CallRow<Row>, reinterpret_cast<void (*)()>(body), file, line) {}
    // invoke runs a case with the CaseTarget {body, nullptr, the row}.
    // hooks, when not null, are the suite hooks of every case (FixtureHooks).
    template <class Rows>
    RowRegistration(const char* suitePath, const Rows& rows, Invoker invoke, void (*body)(), const char* file,
                    long line, const SuiteHooks* hooks = nullptr) {
        for (auto at = value::Begin(rows); at != value::End(rows); ++at) {
            ++count_;
        }
        rows_ = static_cast<Row*>(::operator new(count_ * sizeof(Row) + (count_ == 0 ? 1 : 0)));
        try {
            for (auto at = value::Begin(rows); made_ < count_; ++at, ++made_) {
                ::new (static_cast<void*>(rows_ + made_)) Row(*at);
            }
            RowTable table{
                rows_, sizeof(Row), count_, &WriteMemberName<Row>, &rows, nullptr, generators::RowsErrorOf(rows)};
            if constexpr (kRowHasText<Row>) {
                table.writeValue = &value::AppendObject<Row>;
            }
            if constexpr (generators::IsNamedRows<Rows>::value) {
                table.writeName = &Rows::WriteName;
            }
            cases_ = AddHookedRowTable(suitePath, invoke, body, table, file, line, hooks);
        } catch (...) {
            Destroy();
            throw;
        }
    }
    RowRegistration(const RowRegistration&) = delete;
    RowRegistration& operator=(const RowRegistration&) = delete;
    ~RowRegistration() {
        RemoveRowTable(cases_);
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

    NamedCases cases_{nullptr, {nullptr, 0, 0}};
    Row* rows_ = nullptr;
    std::size_t count_ = 0;
    std::size_t made_ = 0;
};

// Checks a ZUV_TEST_ROWS_F or ZUV_TEST_TYPES_F fixture as ZUV_TEST_F does (a misspelt or hidden set-up
// stops the build) and gives its suite hooks, or null when it has none.
template <class Fixture, class Test>
constexpr const SuiteHooks* FixtureHooks() {
    if constexpr (CheckFixture<Fixture>()) {
        return &kSuiteHooks<Fixture, Test>;
    } else {
        return nullptr;
    }
}

// The row of the ZUV_TEST_ROWS_F case that runs on this thread, and its type; for CurrentRow.
struct RunningRow {
    const void* row;
    const std::type_info* type;
};
inline thread_local RunningRow runningRow{nullptr, nullptr};

// Sets the running row for the length of this object.
class RowMark {
public:
    RowMark(const void* row, const std::type_info& type) noexcept : outer_(runningRow) { runningRow = {row, &type}; }
    RowMark(const RowMark&) = delete;
    RowMark& operator=(const RowMark&) = delete;
    ~RowMark() { runningRow = outer_; }

private:
    RunningRow outer_;
};

// One run of a ZUV_TEST_ROWS_F case: a fresh fixture around the body with its row.
template <class Fixture, class Test, class Row>
void RunFixtureRow(const CaseTarget& target, TestContext&) {
    const RowMark mark(target.data, typeid(Row));
    RunFixtureWith<Fixture, Test>(*static_cast<const Row*>(target.data));
}

// The fixture of a typed test: Fixture<T> for a template of one type, else Fixture itself.
template <class T, template <class> class Fixture>
Fixture<T>* FixtureFor(int);
template <class T, class Fixture>
Fixture* FixtureFor(long);

template <class... Types>
struct TypeList {};

// A typed body's suite hooks: its static ZuvHooks() (ZUV_TEST_TYPES_F's), or none.
template <class Body, class = void>
struct BodyHooks {
    static constexpr const SuiteHooks* Get() { return nullptr; }
};
template <class Body>
struct BodyHooks<Body, std::void_t<decltype(Body::ZuvHooks())>> {
    static constexpr const SuiteHooks* Get() { return Body::ZuvHooks(); }
};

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
            const SuiteHooks* const hooks[] = {BodyHooks<Body<Types>>::Get()...};
            cases_ = AddHookedTypeCases(suitePath, bodies, types, hooks, sizeof...(Types), file, line);
        }
    }
};

}  // namespace registration

// The row of the running ZUV_TEST_ROWS_F case, from its fixture's constructor to its destructor (SetUp
// included), on the thread that runs it: CurrentRow<int>(). Throws std::bad_cast when no such case runs
// or Row is not the rows' type, so that a wrong type is never read as the row.
template <class Row>
const Row& CurrentRow() {
    const registration::RunningRow& running = registration::runningRow;
    if (running.row == nullptr || *running.type != typeid(Row)) {
        throw std::bad_cast();
    }
    return *static_cast<const Row*>(running.row);
}

}  // namespace zuvunittesting

// One test body over a table of rows (an array, a container or a generated list such as
// Combine(Bool(), Range(1, 4)), evaluated once, when the module is loaded); each row becomes its own
// case Suite.Name.<row>, named by the row's member name, its name function (Named) or its index:
// ZUV_TEST_ROWS(Math, Square, kSquares, row) { ZUV_CHECK_EQUAL(row.in * row.in, row.out); }
// The list is bound to a reference of the module's lifetime, so that it may hold a lambda.
#define ZUV_TEST_ROWS(SuiteName, TestName, rows, row)                                                              \
    static const auto& zuvRowList_##SuiteName##_##TestName = (rows);                                               \
    using ZuvRow_##SuiteName##_##TestName =                                                                        \
        ::zuvunittesting::registration::RowType<decltype(zuvRowList_##SuiteName##_##TestName)>;                    \
    static void ZuvTest_##SuiteName##_##TestName(const ZuvRow_##SuiteName##_##TestName&);                          \
    [[maybe_unused]] static const ::zuvunittesting::registration::RowRegistration<ZuvRow_##SuiteName##_##TestName> \
        zuvRows_##SuiteName##_##TestName(#SuiteName "." #TestName, zuvRowList_##SuiteName##_##TestName,            \
                                         &ZuvTest_##SuiteName##_##TestName, __FILE__, __LINE__);                   \
    static void ZuvTest_##SuiteName##_##TestName(const ZuvRow_##SuiteName##_##TestName& row)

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

// ZUV_TEST_ROWS with a fixture: each row's case Fixture.Name.<row> makes a fresh Fixture, calls its
// SetUp(), the body (a member of a class derived from Fixture) with the row, and its TearDown(), as
// ZUV_TEST_F does: ZUV_TEST_ROWS_F(Parser, Reads, Values("1", "22"), text) { ZUV_CHECK(Read(text)); }
#define ZUV_TEST_ROWS_F(FixtureName, TestName, rows, row)                                                             \
    static const auto& zuvRowListF_##FixtureName##_##TestName = (rows);                                               \
    using ZuvRowF_##FixtureName##_##TestName =                                                                        \
        ::zuvunittesting::registration::RowType<decltype(zuvRowListF_##FixtureName##_##TestName)>;                    \
    class ZuvTestRowsF_##FixtureName##_##TestName : public FixtureName {                                              \
        friend struct ::zuvunittesting::registration::FixtureAccess;                                                  \
        void ZuvBody(const ZuvRowF_##FixtureName##_##TestName& row);                                                  \
    };                                                                                                                \
    [[maybe_unused]] static const ::zuvunittesting::registration::RowRegistration<ZuvRowF_##FixtureName##_##TestName> \
        zuvRowsF_##FixtureName##_##TestName(                                                                          \
            #FixtureName "." #TestName, zuvRowListF_##FixtureName##_##TestName,                                       \
            &::zuvunittesting::registration::RunFixtureRow<FixtureName, ZuvTestRowsF_##FixtureName##_##TestName,      \
                                                           ZuvRowF_##FixtureName##_##TestName>,                       \
            nullptr, __FILE__, __LINE__,                                                                              \
            ::zuvunittesting::registration::FixtureHooks<FixtureName, ZuvTestRowsF_##FixtureName##_##TestName>());    \
    void ZuvTestRowsF_##FixtureName##_##TestName::ZuvBody(                                                            \
        [[maybe_unused]] const ZuvRowF_##FixtureName##_##TestName& row)

// ZUV_TEST_TYPES with a fixture: each type's case Fixture.Name.<type> runs as ZUV_TEST_F does, with
// a fresh fixture. Fixture is a class, or a class template of one type that is given the case's type
// (template <class T> struct Sized { T value{}; };). The fixture is a base that depends on the
// type, so its members are reached through this->: ZUV_TEST_TYPES_F(Sized, Zero, T, int, long) {
// ZUV_CHECK_EQUAL(this->value, T()); }
#define ZUV_TEST_TYPES_F(FixtureName, TestName, TypeParameter, ...)                                                  \
    template <class TypeParameter>                                                                                   \
    class ZuvTypedF_##FixtureName##_##TestName                                                                       \
        : public ::std::remove_pointer_t<                                                                            \
              decltype(::zuvunittesting::registration::FixtureFor<TypeParameter, FixtureName>(0))> {                 \
        friend struct ::zuvunittesting::registration::FixtureAccess;                                                 \
        using ZuvFixture =                                                                                           \
            ::std::remove_pointer_t<decltype(::zuvunittesting::registration::FixtureFor<TypeParameter, FixtureName>( \
                0))>;                                                                                                \
        void ZuvBody();                                                                                              \
                                                                                                                     \
    public:                                                                                                          \
        static constexpr const ::zuvunittesting::registration::SuiteHooks* ZuvHooks() {                              \
            return ::zuvunittesting::registration::FixtureHooks<ZuvFixture, ZuvTypedF_##FixtureName##_##TestName>(); \
        }                                                                                                            \
        static void Run() {                                                                                          \
            ::zuvunittesting::registration::RunFixtureWith<ZuvFixture, ZuvTypedF_##FixtureName##_##TestName>();      \
        }                                                                                                            \
    };                                                                                                               \
    [[maybe_unused]] static const ::zuvunittesting::registration::TypedRegistration<                                 \
        ZuvTypedF_##FixtureName##_##TestName, ::zuvunittesting::registration::TypeList<__VA_ARGS__>>                 \
        zuvTypedF_##FixtureName##_##TestName(#FixtureName "." #TestName, __FILE__, __LINE__);                        \
    template <class TypeParameter>                                                                                   \
    void ZuvTypedF_##FixtureName##_##TestName<TypeParameter>::ZuvBody()

#endif
