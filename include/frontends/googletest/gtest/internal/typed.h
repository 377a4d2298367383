// Typed and type-parameterised tests: testing::Types, TYPED_TEST_SUITE and TYPED_TEST (cases
// Suite/0.Name), TYPED_TEST_SUITE_P, TYPED_TEST_P, REGISTER_TYPED_TEST_SUITE_P and
// INSTANTIATE_TYPED_TEST_SUITE_P (cases Prefix/Suite/0.Name), with name generators.
// IWYU pragma: private, include "gtest/gtest.h"
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_TYPED_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_TYPED_H

#include <cstddef>
#include <deque>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/internal/test_case.h>
#include <zuvunittesting/CheckSupport.h>

namespace testing {

// A list of types for typed tests.
template <class... Ts>
struct Types {};

namespace internal {

// The default names of a typed suite's instances: their indices.
struct DefaultTypeNames {
    // T goes unused here, but Register calls GetName<Ts>(index) on whichever generator it was
    // given, so the default needs the same template signature as one written by a user.
    template <class T>
    static std::string GetName(int index) {
        return std::to_string(index);
    }
};

// A list of test templates, one per TYPED_TEST_P of a suite.
template <template <class> class... Tests>
struct Templates {};

// What a typed case runs, and the text that every failure of it shows.
struct TypedCase {
    // Points at RunTest for one test class and one type, which hides both from the invoker:
    // RunTypedCase can then be an ordinary function shared by the cases of every type.
    void (*run)(const CaseInfo& info);
    CaseInfo info;
    // Built once, at registration, since the type is no longer known when the case runs.
    std::string where;
};

// The invoker of typed cases. Its target.data is a TypedCase owned by a TypedCases object, not the
// bare CaseInfo that RunCase expects, so the two invokers cannot be exchanged.
inline void RunTypedCase(const ::zuvunittesting::registration::CaseTarget& target, ::zuvunittesting::TestContext&) {
    const auto& typedCase = *static_cast<const TypedCase*>(target.data);
    // A named object, so that it lives until the function returns and its text covers the whole
    // run: constructor, SetUp, body, TearDown and destructor. It takes a copy of the text because
    // the stored one is needed again when the case is repeated.
    const ::zuvunittesting::check::ScopedInfo where{std::string(typedCase.where)};
    typedCase.run(typedCase.info);
}

// The cases registered by one TYPED_TEST or INSTANTIATE_TYPED_TEST_SUITE_P, taken back when the module
// is unloaded.
class TypedCases {
public:
    TypedCases() = default;
    // The registered specs point into paths_ and cases_, and the destructor takes the groups back,
    // so a copy would remove the same groups a second time. Deleting the copy operations also
    // leaves the class without moves.
    TypedCases(const TypedCases&) = delete;
    TypedCases& operator=(const TypedCases&) = delete;
    ~TypedCases() {
        // The newest group goes first. This loop runs before the members are destroyed, so the
        // paths and typed cases that the specs point at still exist while their groups are
        // removed.
        for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
            ::zuvunittesting::registration::RemoveCases(*group);
        }
    }

    // One case per test in the suite suitePath (kept), for the type T.
    template <class Fixture, class TestClass, class T>
    void Add(const std::string& suitePath, const std::vector<const char*>& names,
             const std::vector<void (*)(const CaseInfo&)>& runs, const CaseInfo& info) {
        // The caller's string is a temporary built for one type, while the spec keeps only a
        // pointer to its characters, so the text is copied here first.
        const std::string& path = paths_.emplace_back(suitePath);
        std::vector<::zuvunittesting::registration::CaseSpec> specs;
        // names and runs are parallel: runs[i] is the test called names[i], and runs must be at
        // least as long as names. Both come from the same macro arguments, so "Push, Pop" arrives
        // with exactly two functions.
        for (std::size_t i = 0; i < names.size(); ++i) {
            // typeid ignores references and top-level const, so the text is the same for int and
            // const int&.
            cases_.push_back(
                TypedCase{runs[i], info, "where TypeParam = " + ::zuvunittesting::check::TypeName(typeid(T))});
            // Both function pointers stay null because RunTypedCase reads only data. The address
            // of the element just added remains valid when later cases are appended.
            specs.push_back(::zuvunittesting::registration::CaseSpec{
                path.c_str(), names[i], &RunTypedCase, {nullptr, nullptr, &cases_.back()}, info.file, info.line});
        }
        // Decided at compile time from the fixture of this one type. Fixture<int> and
        // Fixture<char> are different classes with different suite keys, so suite set-up and
        // tear-down belong to each type separately. The hooks are named through one test class,
        // which is enough because the tests of the group share the fixture.
        if constexpr (HooksOf<Fixture, TestClass>() != nullptr) {
            groups_.push_back(::zuvunittesting::registration::AddHookedCases(specs.data(), specs.size(),
                                                                             *HooksOf<Fixture, TestClass>()));
        } else {
            groups_.push_back(::zuvunittesting::registration::AddCases(specs.data(), specs.size()));
        }
    }

private:
    // Deques, not vectors: adding at the end leaves existing elements where they are. In a vector,
    // growth would move them and break the pointers that earlier specs hold, even for short
    // strings, whose characters may lie inside the string object.
    std::deque<std::string> paths_;
    std::deque<TypedCase> cases_;
    // One group for each call of Add, so a list of three types leaves three groups here.
    std::vector<::zuvunittesting::registration::CaseGroup> groups_;
};

// Only declared, so a type list that is not a testing::Types<...>, such as a bare int, fails to
// compile instead of registering nothing.
template <class TypeList, class NameGenerator>
struct TypedSuite;
template <class... Ts, class NameGenerator>
struct TypedSuite<Types<Ts...>, NameGenerator> {
    // The cases of Tests<T>... for each type, in the suites Prefix/Suite/<name>.
    template <template <class> class... Tests>
    static bool Register(TypedCases& cases, const std::string& prefix, const char* suite, const char* namesText,
                         const CaseInfo& info) {
        // Split once and shared by all types, since the test names do not depend on the type.
        const std::vector<const char*> names = SplitNames(namesText);
        // The comma fold below runs from left to right, so the indices follow the order of the
        // list. With prefix "My/", suite "Stack" and Types<int, char>, it adds "My/Stack/0" for
        // int, then "My/Stack/1" for char. An empty list adds nothing.
        int index = 0;
        (AddType<Ts, Tests...>(cases, prefix + suite + "/" + NameGenerator::template GetName<Ts>(index++), names, info),
         ...);
        // The value carries no information; it lets a static bool's initialiser perform the
        // registration.
        return true;
    }

    // First is split from the pack because Add needs one test class to name the fixture and its
    // hooks. A suite therefore needs at least one test.
    template <class T, template <class> class First, template <class> class... Tests>
    static void AddType(TypedCases& cases, const std::string& suitePath, const std::vector<const char*>& names,
                        const CaseInfo& info) {
        // The functions are listed in the order of the template arguments, which is also the order
        // of the names in the text. Taking the address of each RunTest instantiates that test for
        // T.
        cases.template Add<typename First<T>::TestFixture, First<T>, T>(
            suitePath, names, std::vector<void (*)(const CaseInfo&)>{&RunTest<First<T>>, &RunTest<Tests<T>>...}, info);
    }

    // The names of REGISTER_TYPED_TEST_SUITE_P's list, "A, B,  C", kept for the module's lifetime.
    static std::vector<const char*> SplitNames(const char* text) {
        // Each name's characters must outlive the local string they are collected in. A deque
        // keeps the pointers already handed out valid as more names are added.
        static std::deque<std::string> kept;
        std::vector<const char*> names;
        std::string name;
        // The terminator counts as a separator too, so the last name needs no comma after it. For
        // "A, B": the comma stores A, the blank is skipped, and the end of the text stores B and
        // returns.
        for (const char* at = text;; ++at) {
            if (*at == ',' || *at == '\0') {
                // An empty piece, as from an empty text or a trailing comma, yields no name.
                if (!name.empty()) {
                    names.push_back(kept.emplace_back(name).c_str());
                }
                name.clear();
                if (*at == '\0') {
                    return names;
                }
            } else if (*at != ' ' && *at != '\t' && *at != '\n') {
                // Blanks are dropped wherever they stand; test names are identifiers and contain
                // none.
                name += *at;
            }
        }
    }
};

}  // namespace internal
}  // namespace testing

// The list of types of a typed suite, and its optional name generator (a class with a static
// template <class T> std::string GetName(int index)).
#define TYPED_TEST_SUITE(Fixture, ...) \
    ZUV_GTEST_TYPED_SUITE_(Fixture, __VA_ARGS__, ::testing::internal::DefaultTypeNames)
// The callers add a further argument, unused, so that the variadic part is not empty even when
// only one name generator is passed.
#define ZUV_GTEST_FIRST_(first, ...) first
// The default generator is appended last and the first one wins: with (Stack, List) the rest is
// DefaultTypeNames alone, with (Stack, List, Names) it is Names, DefaultTypeNames, and Names is
// taken. The preprocessor splits at the commas inside Types<int, char>, so such a list must be
// passed through an alias. TYPED_TEST finds both aliases by the fixture's name, so they must be
// declared before it.
#define ZUV_GTEST_TYPED_SUITE_(Fixture, TypeList, ...) \
    using gtest_type_params_##Fixture##_ = TypeList;   \
    using gtest_type_names_##Fixture##_ = ZUV_GTEST_FIRST_(__VA_ARGS__, unused)
#define TYPED_TEST_CASE TYPED_TEST_SUITE

// A test of a typed suite, a template over TypeParam; one case Fixture/<type's name>.Name per type.
#define TYPED_TEST(Fixture, Name)                                                                                  \
    template <class gtest_TypeParam_>                                                                              \
    class Fixture##_##Name##_Test : public Fixture<gtest_TypeParam_> {                                             \
        friend struct ::testing::internal::TestAccess;                                                             \
                                                                                                                   \
    public:                                                                                                        \
        using TestFixture = Fixture<gtest_TypeParam_>;                                                             \
        using TypeParam = gtest_TypeParam_;                                                                        \
        Fixture##_##Name##_Test() = default;                                                                       \
                                                                                                                   \
    private:                                                                                                       \
        void TestBody() override;                                                                                  \
    };                                                                                                             \
    [[maybe_unused]] static ::testing::internal::TypedCases zuvGTestTypedCases_##Fixture##_##Name;                 \
    [[maybe_unused]] static const bool zuvGTestTyped_##Fixture##_##Name =                                          \
        ::testing::internal::TypedSuite<gtest_type_params_##Fixture##_, gtest_type_names_##Fixture##_>::           \
            template Register<Fixture##_##Name##_Test>(zuvGTestTypedCases_##Fixture##_##Name, "", #Fixture, #Name, \
                                                       ::testing::internal::CaseInfo{__FILE__, __LINE__});         \
    template <class gtest_TypeParam_>                                                                              \
    void Fixture##_##Name##_Test<gtest_TypeParam_>::TestBody()

// A suite of tests over types, defined now and instantiated for lists of types later.
#define TYPED_TEST_SUITE_P(Fixture) \
    static_assert(sizeof(Fixture<int>*) > 0, "TYPED_TEST_SUITE_P(Fixture): Fixture is a class template")
#define TYPED_TEST_CASE_P TYPED_TEST_SUITE_P

// Only defines a class template; no case exists until the suite is instantiated for a list. The
// namespace, reopened for each test, lets REGISTER_TYPED_TEST_SUITE_P find the classes by their
// bare names and lets two suites use the same test name.
#define TYPED_TEST_P(Fixture, Name)                        \
    namespace gtest_suite_##Fixture##_ {                   \
        template <class gtest_TypeParam_>                  \
        class Name : public Fixture<gtest_TypeParam_> {    \
            friend struct ::testing::internal::TestAccess; \
                                                           \
        public:                                            \
            using TestFixture = Fixture<gtest_TypeParam_>; \
            using TypeParam = gtest_TypeParam_;            \
            Name() = default;                              \
                                                           \
        private:                                           \
            void TestBody() override;                      \
        };                                                 \
    }                                                      \
    template <class gtest_TypeParam_>                      \
    void gtest_suite_##Fixture##_::Name<gtest_TypeParam_>::TestBody()

// Names the suite's tests, in the order their cases take.
#define REGISTER_TYPED_TEST_SUITE_P(Fixture, ...)                                                                     \
    namespace gtest_suite_##Fixture##_ {                                                                              \
        template <class TypeList, class NameGenerator>                                                                \
        bool ZuvRegister(::testing::internal::TypedCases& cases, const char* prefix, const char* file, long line) {   \
            return ::testing::internal::TypedSuite<TypeList, NameGenerator>::template Register<__VA_ARGS__>(          \
                cases, std::string(prefix) + "/", #Fixture, #__VA_ARGS__, ::testing::internal::CaseInfo{file, line}); \
        }                                                                                                             \
    }                                                                                                                 \
    static_assert(true, "")
#define REGISTER_TYPED_TEST_CASE_P REGISTER_TYPED_TEST_SUITE_P

// The suite's tests for each type of the list: Prefix/Fixture/0.Name, or the name generator's names.
#define INSTANTIATE_TYPED_TEST_SUITE_P(Prefix, Fixture, ...) \
    ZUV_GTEST_INSTANTIATE_TYPED_(Prefix, Fixture, __VA_ARGS__, ::testing::internal::DefaultTypeNames)
// The TypedCases object is defined before the bool whose initialiser fills it, because static
// objects of one file are initialised in the order of their definitions. The prefix is part of
// both variable names, so one file can instantiate a suite several times under different prefixes.
// ZuvRegister must already be defined by REGISTER_TYPED_TEST_SUITE_P, and the cases carry the file
// and line of the instantiation, not of the test's body.
#define ZUV_GTEST_INSTANTIATE_TYPED_(Prefix, Fixture, TypeList, ...)                                 \
    [[maybe_unused]] static ::testing::internal::TypedCases zuvGTestTypedCases_##Prefix##_##Fixture; \
    [[maybe_unused]] static const bool zuvGTestTypedP_##Prefix##_##Fixture =                         \
        gtest_suite_##Fixture##_::ZuvRegister<TypeList, ZUV_GTEST_FIRST_(__VA_ARGS__, unused)>(      \
            zuvGTestTypedCases_##Prefix##_##Fixture, #Prefix, __FILE__, __LINE__)
#define INSTANTIATE_TYPED_TEST_CASE_P INSTANTIATE_TYPED_TEST_SUITE_P

#endif
