// doctest's test forms in their DOCTEST_ spelling: test cases, fixtures, suites, templates,
// subcases (our sections) and the BDD forms.
// IWYU pragma: private, include <doctest/doctest.h>
#ifndef ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_TESTCASES_H
#define ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_TESTCASES_H

#include <cstddef>
#include <string>

#include <doctest/parts/Cases.h>

namespace doctest {
namespace detail {

// The name of a type as the compiler spells it ("std::__cxx11::basic_string<char>"), unless
// TYPE_TO_STRING gave it one.
template <class T>
struct TypeName {
    // GCC and Clang both write the template argument into __PRETTY_FUNCTION__ as "T = ...", so the
    // name is cut out of that text. The parameter must stay named T, because the search below
    // looks for that spelling.
    static std::string Get() {
        const std::string pretty = __PRETTY_FUNCTION__;
        const std::size_t start = pretty.find("T = ");
        // Without the marker the name is empty, and a case "sum" would be registered with the
        // suffix "<>".
        if (start == std::string::npos) {
            return std::string();
        }
        // GCC may list further names after a ";", while a list with one entry closes with "]";
        // whichever comes first ends the type.
        std::size_t end = pretty.find_first_of(";]", start);
        if (end == std::string::npos) {
            end = pretty.size();
        }
        // The 4 is the length of "T = ". In "[T = int]" the marker starts at 1 and "]" is at 8, so
        // this takes 8 - 1 - 4 = 3 characters from position 5: "int".
        return pretty.substr(start + 4, end - start - 4);
    }
};

// The cases of one template, one for each type, named "name<type>".
template <class Id, class... Types>
class TemplateRegistrar {
public:
    // The pack expands to one Registrar for each type, built left to right. They share the header,
    // suite, file and line, and differ in the Run instance they point to and in the suffix: for
    // int and char, "<int>" and "<char>".
    TemplateRegistrar(const CaseHeader& header, const CaseHeader* suite, const FileSuite& begun, const char* file,
                      long line)
        : cases_{Registrar(&Id::template Run<Types>, header, suite, begun, file, line,
                           "<" + TypeName<Types>::Get() + ">")...} {}

private:
    // Standard C++ has no arrays of size zero, so at least one type is needed. The registrars live
    // as long as this object, which the macros below make static.
    Registrar cases_[sizeof...(Types)];
};

// Left undefined, so that a List which the specialisation below doesn't match is a compile error.
template <class Id, class List>
struct TemplateApply;
// Unpacks a class template whose arguments are all types: std::tuple<int, char> gives
// TemplateRegistrar<Id, int, char>. The list is only matched, and no object of it is made.
template <class Id, template <class...> class List, class... Types>
struct TemplateApply<Id, List<Types...>> {
    using Registrar = TemplateRegistrar<Id, Types...>;
};

}  // namespace detail
}  // namespace doctest

// The name is unqualified on purpose: look-up finds the innermost enclosing namespace that
// declares it, so in nested TEST_SUITE blocks a case gets the inner suite. Qualifying it would
// break that.
#define ZUVDOCTEST_SUITE_() doctest_detail_test_suite_ns::getCurrentTestSuite()

// The function is declared first so that the registrar can take its address, and its definition
// comes last so that the braces after the macro become its body. The registrar is constructed
// during static initialisation, which follows the order of the file; that places it between the
// BeginSuite and EndSuite calls written around it. A generated name must arrive as an argument, so
// that it is expanded once and is the same in each use here.
#define ZUVDOCTEST_CASE_(function, ...)                                                                       \
    static void function();                                                                                   \
    [[maybe_unused]] static const ::doctest::detail::Registrar DOCTEST_CAT(function, _registrar)(             \
        &function, ::doctest::detail::Header(__VA_ARGS__), ZUVDOCTEST_SUITE_(), ::doctest::detail::fileSuite, \
        __FILE__, __LINE__);                                                                                  \
    static void function()

// TEST_CASE("name" [* decorators]) { ... }
#define DOCTEST_TEST_CASE(...) ZUVDOCTEST_CASE_(DOCTEST_ANONYMOUS(ZuvDoctestCase_), __VA_ARGS__)
#define DOCTEST_TEST_CASE_CLASS(...) DOCTEST_TEST_CASE(__VA_ARGS__)

// The registered function builds the fixture, calls the body and destroys the fixture on leaving,
// also when an exception passes through. Fixture must be default-constructible, and the body can
// use its protected members. A type with a bare comma, such as Pair<int, char>, would be split by
// the preprocessor, so give it an alias first.
#define ZUVDOCTEST_FIXTURE_(Fixture, id, ...)              \
    namespace {                                            \
    struct id : Fixture {                                  \
        void zuvDoctestBody();                             \
    };                                                     \
    }                                                      \
    ZUVDOCTEST_CASE_(DOCTEST_CAT(id, _run), __VA_ARGS__) { \
        id fixture;                                        \
        fixture.zuvDoctestBody();                          \
    }                                                      \
    void id::zuvDoctestBody()

// TEST_CASE_FIXTURE(Fixture, "name"): the body is a member of a class derived from Fixture, made anew
// for each run.
#define DOCTEST_TEST_CASE_FIXTURE(Fixture, ...) \
    ZUVDOCTEST_FIXTURE_(Fixture, DOCTEST_ANONYMOUS(ZuvDoctestFixture_), __VA_ARGS__)

// The header is a static inside the function, so it is built on the first call and is ready
// whenever a registrar asks for it during static initialisation; the pointer stays valid
// afterwards. The namespace is then opened again, so that the braces after the macro hold the
// cases and their look-up finds this function.
#define ZUVDOCTEST_SUITE_BLOCK_(id, ...)                                                            \
    namespace id {                                                                                  \
    namespace doctest_detail_test_suite_ns {                                                        \
    [[maybe_unused]] static const ::doctest::detail::CaseHeader* getCurrentTestSuite() {            \
        static const ::doctest::detail::CaseHeader header = ::doctest::detail::Header(__VA_ARGS__); \
        return &header;                                                                             \
    }                                                                                               \
    }                                                                                               \
    }                                                                                               \
    namespace id

// TEST_SUITE("name" [* decorators]) { cases }: the cases inside are in that suite.
#define DOCTEST_TEST_SUITE(...) ZUVDOCTEST_SUITE_BLOCK_(DOCTEST_ANONYMOUS(ZuvDoctestSuite_), __VA_ARGS__)
// TEST_SUITE_BEGIN("name"); the cases up to TEST_SUITE_END(); in this file are in that suite.
#define DOCTEST_TEST_SUITE_BEGIN(...)                                            \
    [[maybe_unused]] static const int DOCTEST_ANONYMOUS(zuvDoctestSuiteBegin_) = \
        ::doctest::detail::BeginSuite(::doctest::detail::fileSuite, ::doctest::detail::Header(__VA_ARGS__))
// (Written TEST_SUITE_END(); as in doctest: the parentheses close a harmless alias.)
#define DOCTEST_TEST_SUITE_END                                                 \
    [[maybe_unused]] static const int DOCTEST_ANONYMOUS(zuvDoctestSuiteEnd_) = \
        ::doctest::detail::EndSuite(::doctest::detail::fileSuite);             \
    using DOCTEST_ANONYMOUS(ZuvDoctestSuiteEnd_) = int

// A function template can't be passed as a template argument, so the struct id stands for it and
// Run<T> forwards to it. Header, Suite, File and Line keep the place of the definition, whichever
// line registers the types. The unnamed namespace limits id to this file.
#define ZUVDOCTEST_TEMPLATE_DEFINE_(id, function, TypeName, ...)                                         \
    template <typename TypeName>                                                                         \
    static void function();                                                                              \
    namespace {                                                                                          \
    struct id {                                                                                          \
        template <class T>                                                                               \
        static void Run() {                                                                              \
            function<T>();                                                                               \
        }                                                                                                \
        static ::doctest::detail::CaseHeader Header() { return ::doctest::detail::Header(__VA_ARGS__); } \
        static const ::doctest::detail::CaseHeader* Suite() { return ZUVDOCTEST_SUITE_(); }              \
        static const char* File() { return __FILE__; }                                                   \
        static long Line() { return __LINE__; }                                                          \
    };                                                                                                   \
    }                                                                                                    \
    template <typename TypeName>                                                                         \
    static void function()

// TEST_CASE_TEMPLATE_DEFINE("name", T, id) { ... } defines the cases, TEST_CASE_TEMPLATE_INVOKE(id,
// types...) and TEST_CASE_TEMPLATE_APPLY(id, std::tuple<types...>) register them for the types.
#define DOCTEST_TEST_CASE_TEMPLATE_DEFINE(name, TypeName, id) \
    ZUVDOCTEST_TEMPLATE_DEFINE_(id, DOCTEST_CAT(id, _zuvBody), TypeName, name)
// Can be used repeatedly for one id: (id, int, char) and then (id, long) register three cases. The
// enclosing TEST_SUITE block is that of the definition, but fileSuite is passed as it stands here,
// at the registration.
#define DOCTEST_TEST_CASE_TEMPLATE_INVOKE(id, ...)                                                         \
    [[maybe_unused]] static const ::doctest::detail::TemplateRegistrar<id, __VA_ARGS__> DOCTEST_ANONYMOUS( \
        zuvDoctestTemplate_)(id::Header(), id::Suite(), ::doctest::detail::fileSuite, id::File(), id::Line())
// The list is taken as variadic because the preprocessor splits std::tuple<int, char> at its
// comma; __VA_ARGS__ joins it again. Give exactly one list.
#define DOCTEST_TEST_CASE_TEMPLATE_APPLY(id, ...)                                                                 \
    [[maybe_unused]] static const ::doctest::detail::TemplateApply<id, __VA_ARGS__>::Registrar DOCTEST_ANONYMOUS( \
        zuvDoctestTemplate_)(id::Header(), id::Suite(), ::doctest::detail::fileSuite, id::File(), id::Line())

// The user's braces must come last, so the types are registered while the body is only declared.
// The ";" after the define step turns its closing function header into one more declaration, and
// the last line here opens the real definition.
#define ZUVDOCTEST_TEMPLATE_(id, name, TypeName, ...)                           \
    template <typename TypeName>                                                \
    static void DOCTEST_CAT(id, _zuvBody)();                                    \
    ZUVDOCTEST_TEMPLATE_DEFINE_(id, DOCTEST_CAT(id, _zuvBody), TypeName, name); \
    DOCTEST_TEST_CASE_TEMPLATE_INVOKE(id, __VA_ARGS__);                         \
    template <typename TypeName>                                                \
    static void DOCTEST_CAT(id, _zuvBody)()

// TEST_CASE_TEMPLATE("name", T, types...) { ... }: one case for each type, named "name<type>".
#define DOCTEST_TEST_CASE_TEMPLATE(name, TypeName, ...) \
    ZUVDOCTEST_TEMPLATE_(DOCTEST_ANONYMOUS(ZuvDoctestTemplate_), name, TypeName, __VA_ARGS__)

// TYPE_TO_STRING(type): the name that template cases give the type.
#define DOCTEST_TYPE_TO_STRING(...)                       \
    namespace doctest {                                   \
    namespace detail {                                    \
    template <>                                           \
    struct TypeName<__VA_ARGS__> {                        \
        static std::string Get() { return #__VA_ARGS__; } \
    };                                                    \
    }                                                     \
    }                                                     \
    static_assert(true, "")
// Use it at global scope, before the template cases that name the type, since a specialisation
// must precede its first use. The text comes first so that the type may contain commas: ("Dict",
// std::map<int, int>) gives "name<Dict>". The static_assert takes the semicolon after the macro.
#define DOCTEST_TYPE_TO_STRING_AS(text, ...)      \
    namespace doctest {                           \
    namespace detail {                            \
    template <>                                   \
    struct TypeName<__VA_ARGS__> {                \
        static std::string Get() { return text; } \
    };                                            \
    }                                             \
    }                                             \
    static_assert(true, "")

// SUBCASE("name") { ... }: our section; the case runs from the top once for each leaf subcase.
#define DOCTEST_SUBCASE(name) ZUV_SECTION(name)

// The BDD forms, with doctest's names: a SCENARIO is the case "  Scenario: <name>".
#define DOCTEST_SCENARIO(name) DOCTEST_TEST_CASE("  Scenario: " name)
// The name must be a string literal, as it is joined to the prefix by literal concatenation;
// decorators after it still apply to the joined text.
#define DOCTEST_SCENARIO_CLASS(name) DOCTEST_TEST_CASE("  Scenario: " name)
// The type's suffix follows the prefixed name: "  Scenario: sum<int>".
#define DOCTEST_SCENARIO_TEMPLATE(name, T, ...) DOCTEST_TEST_CASE_TEMPLATE("  Scenario: " name, T, __VA_ARGS__)
// Registers nothing by itself; the id still needs an INVOKE or APPLY.
#define DOCTEST_SCENARIO_TEMPLATE_DEFINE(name, T, id) DOCTEST_TEST_CASE_TEMPLATE_DEFINE("  Scenario: " name, T, id)
// This prefix and the four below are padded to ten characters, so that their colons line up.
#define DOCTEST_GIVEN(name) DOCTEST_SUBCASE("   Given: " name)
// Being a subcase, each WHEN with its own leaf costs another run: a GIVEN holding two of them runs
// its own code twice.
#define DOCTEST_WHEN(name) DOCTEST_SUBCASE("    When: " name)
#define DOCTEST_THEN(name) DOCTEST_SUBCASE("    Then: " name)
// Only the prefix differs from WHEN. Nest it inside the WHEN it continues; placed beside it, it is
// a sibling that runs without that WHEN's steps.
#define DOCTEST_AND_WHEN(name) DOCTEST_SUBCASE("And when: " name)
#define DOCTEST_AND_THEN(name) DOCTEST_SUBCASE("And then: " name)

// Exception translators: accepted; a std::exception is written by its what(), others as "unknown exception".
#define DOCTEST_REGISTER_EXCEPTION_TRANSLATOR(signature) \
    [[maybe_unused]] static ::doctest::String DOCTEST_ANONYMOUS(zuvDoctestTranslator_)(signature)

#endif
