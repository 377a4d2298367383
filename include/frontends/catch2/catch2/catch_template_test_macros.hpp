// The Catch2 front end's template test cases: TEMPLATE_TEST_CASE(name, tags, types...) registers
// "name - <type>" for each type as written; TEMPLATE_LIST_TEST_CASE(name, tags, List) one case per
// type of a std::tuple (or any template of types), "name - <List> - <index>"; TestType names the type.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_TEMPLATE_TEST_MACROS_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_TEMPLATE_TEST_MACROS_HPP

#include <memory>
#include <string>
#include <vector>

#include <catch2/catch_test_macros.hpp>

namespace Catch {
namespace zuv {

// The types' names as the macro's arguments spell them, split at the commas outside brackets.
inline std::vector<std::string> TypeNames(const char* list) {
    // Starts with one empty name, so back() is valid from the first character on; an empty list
    // therefore gives one empty name. "int, std::pair<int, char>" gives "int" and "std::pair<int,
    // char>".
    std::vector<std::string> names(1);
    int depth = 0;
    for (const char* at = list; *at != '\0'; ++at) {
        const char c = *at;
        // Angle brackets and parentheses nest. The comma in std::pair<int, char> is met at depth 1
        // and stays part of the name, and so does the blank after it.
        depth += (c == '<' || c == '(') ? 1 : ((c == '>' || c == ')') ? -1 : 0);
        if (c == ',' && depth == 0) {
            names.emplace_back();
        } else if (!(c == ' ' && names.back().empty())) {
            names.back() += c;
        }
    }
    // Leading blanks were skipped above, but a blank before a comma is only known to be trailing
    // once the name is complete: "int , char" leaves "int " to trim.
    for (std::string& name : names) {
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
    }
    return names;
}

// An empty carrier that passes a whole pack as one template argument, from which TemplateCases
// deduces the types again.
template <class... Types>
struct TypeList {};

// Left undefined, so an argument that is no template of types fails to compile.
template <class List>
struct AsTypeList;
// Turns std::tuple<int, char> into TypeList<int, char>. It matches templates whose parameters are
// all types, so std::array<int, 3> does not fit.
template <template <class...> class List, class... Types>
struct AsTypeList<List<Types...>> {
    using type = TypeList<Types...>;
};

// One case per type; Body::template Run<T> is the body for T.
template <class Body, class List>
class TemplateCases;
// The specialization that does the work: it unpacks the TypeList, while the primary template is
// only declared.
template <class Body, class... Types>
class TemplateCases<Body, TypeList<Types...>> {
public:
    // typeNames is the spelled list of types, or null to number the cases instead.
    TemplateCases(const char* file, long line, const std::string& name, const char* tags, const char* typeNames) {
        const std::vector<std::string> names = typeNames != nullptr ? TypeNames(typeNames) : std::vector<std::string>();
        std::size_t index = 0;
        // The pack expands in the order of the list, so bodies[i] belongs to names[i]. The array
        // cannot be empty, so the list needs at least one type.
        void (*const bodies[])() = {&Body::template Run<Types>...};
        for (void (*body)() : bodies) {
            // Falls back to the index when there is no name, which is the case for every type when
            // typeNames is null: "name - 0", "name - 1".
            const std::string suffix = index < names.size() ? names[index] : std::to_string(index);
            registrars_.push_back(std::make_unique<Registrar>(body, file, line, name + " - " + suffix, tags));
            ++index;
        }
    }

private:
    // Owned through pointers, so each Registrar keeps its address while the vector grows and lives
    // as long as the static TemplateCases object that the macros define.
    std::vector<std::unique_ptr<Registrar>> registrars_;
};

}  // namespace zuv
}  // namespace Catch

// Declares the test function template first, because Run<T> calls it before its body appears. The
// static object then registers one case per type during static initialization. The macro ends in
// the function's header, so the braces the user writes after it become the body, with TestType as
// its template parameter. The list type comes last, as the variadic part, because it contains
// commas of its own.
#define ZUVCATCH_TEMPLATE_AS_(id, typeNames, name, tags, ...)                                          \
    template <class TestType>                                                                          \
    static void id();                                                                                  \
    namespace {                                                                                        \
    struct ZUVCATCH_CONCAT(id, Body_) {                                                                \
        template <class T>                                                                             \
        static void Run() {                                                                            \
            id<T>();                                                                                   \
        }                                                                                              \
    };                                                                                                 \
    }                                                                                                  \
    [[maybe_unused]] static const ::Catch::zuv::TemplateCases<ZUVCATCH_CONCAT(id, Body_), __VA_ARGS__> \
        ZUVCATCH_CONCAT(id, Cases_)(__FILE__, __LINE__, name, tags, typeNames);                        \
    template <class TestType>                                                                          \
    static void id()

// The unique name is made once and passed on as id, so the function, Body_ and Cases_ all share
// it. #__VA_ARGS__ supplies the spelled names and TypeList the types, both from the same
// arguments, so they stay in step.
#define CATCH_TEMPLATE_TEST_CASE(name, tags, ...)                                       \
    ZUVCATCH_TEMPLATE_AS_(ZUVCATCH_UNIQUE(ZuvCatchTemplate_), #__VA_ARGS__, name, tags, \
                          ::Catch::zuv::TypeList<__VA_ARGS__>)
// Passes null for the type names, since only the name of the list is spelled here and not its
// elements. The list goes into the test name instead: a case "sum" over MyTypes gives "sum -
// MyTypes - 0" and so on.
#define CATCH_TEMPLATE_LIST_TEST_CASE(name, tags, ...)                                                               \
    ZUVCATCH_TEMPLATE_AS_(ZUVCATCH_UNIQUE(ZuvCatchTemplate_), nullptr, std::string(name) + " - " #__VA_ARGS__, tags, \
                          typename ::Catch::zuv::AsTypeList<__VA_ARGS__>::type)

// As above, but the body is the member test() of a class derived from Fixture<TestType>, so it can
// use public and protected fixture members. Each call of Run builds a new fixture, so no member
// state carries over from one run to the next. The base depends on TestType, so the body has to
// reach inherited members through this->. Fixture must be a template that accepts a single type
// argument.
#define ZUVCATCH_TEMPLATE_METHOD_AS_(id, Fixture, typeNames, name, tags, ...)                          \
    namespace {                                                                                        \
    template <class TestType>                                                                          \
    struct ZUVCATCH_CONCAT(id, Fixture_) : Fixture<TestType> {                                         \
        void test();                                                                                   \
    };                                                                                                 \
    struct ZUVCATCH_CONCAT(id, Body_) {                                                                \
        template <class T>                                                                             \
        static void Run() {                                                                            \
            ZUVCATCH_CONCAT(id, Fixture_)<T> fixture;                                                  \
            fixture.test();                                                                            \
        }                                                                                              \
    };                                                                                                 \
    }                                                                                                  \
    [[maybe_unused]] static const ::Catch::zuv::TemplateCases<ZUVCATCH_CONCAT(id, Body_), __VA_ARGS__> \
        ZUVCATCH_CONCAT(id, Cases_)(__FILE__, __LINE__, name, tags, typeNames);                        \
    template <class TestType>                                                                          \
    void ZUVCATCH_CONCAT(id, Fixture_)<TestType>::test()

// A template test whose body is a member of a class derived from Fixture<TestType>.
#define CATCH_TEMPLATE_TEST_CASE_METHOD(Fixture, name, tags, ...)                                             \
    ZUVCATCH_TEMPLATE_METHOD_AS_(ZUVCATCH_UNIQUE(ZuvCatchTemplateMethod_), Fixture, #__VA_ARGS__, name, tags, \
                                 ::Catch::zuv::TypeList<__VA_ARGS__>)

#endif
