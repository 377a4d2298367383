// Value-parameterised tests: TestWithParam, WithParamInterface, GetParam, the generators Values,
// ValuesIn, Range, Bool and Combine, TEST_P and INSTANTIATE_TEST_SUITE_P with a name generator. The
// cases are Prefix/Suite.Name/0 (or the generator's name after the "/"), whatever the order of TEST_P
// and INSTANTIATE_TEST_SUITE_P in a module's files.
// IWYU pragma: private, include "gtest/gtest.h"
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_PARAM_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_PARAM_H

#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/internal/printers.h>
#include <gtest/internal/test_case.h>
#include <zuvunittesting/CheckCore.h>

namespace testing {
namespace internal {

// The parameter of the running case, set by its runner before the fixture is made.
inline const void*& CurrentParam() {
    static const void* param = nullptr;
    return param;
}

}  // namespace internal

// Gives a fixture its case's parameter: GetParam() is valid from the fixture's constructor on.
template <class T>
class WithParamInterface {
public:
    using ParamType = T;
    virtual ~WithParamInterface() = default;
    static const ParamType& GetParam() { return *static_cast<const ParamType*>(internal::CurrentParam()); }
};

// The base of a value-parameterised fixture.
template <class T>
class TestWithParam : public Test, public WithParamInterface<T> {};

// What a name generator is given.
template <class T>
struct TestParamInfo {
    TestParamInfo(const T& a_param, std::size_t an_index) : param(a_param), index(an_index) {}
    T param;
    std::size_t index;
};

namespace internal {

// A list of parameters, made once when the module is loaded.
template <class T>
class ParamGenerator {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::const_iterator;
    ParamGenerator() = default;
    explicit ParamGenerator(std::vector<T> values)
        : values_(std::make_shared<const std::vector<T>>(std::move(values))) {}
    iterator begin() const { return values_->begin(); }
    iterator end() const { return values_->end(); }

private:
    std::shared_ptr<const std::vector<T>> values_ = std::make_shared<const std::vector<T>>();
};

// Values(a, b, c) before the fixture's parameter type is known: it converts to a list of any type
// that each value converts to.
template <class... Ts>
class ValueArray {
public:
    explicit ValueArray(Ts... values) : values_(std::move(values)...) {}
    template <class T>
    operator ParamGenerator<T>() const {  // NOLINT(google-explicit-constructor): as GoogleTest's converts
        return ParamGenerator<T>(
            std::apply([](const auto&... value) { return std::vector<T>{static_cast<T>(value)...}; }, values_));
    }

private:
    std::tuple<Ts...> values_;
};

template <class T, class G>
std::vector<T> ValuesOf(const G& generator) {
    const ParamGenerator<T> converted = generator;
    return std::vector<T>(converted.begin(), converted.end());
}

template <class... Gs>
class CartesianProduct {
public:
    explicit CartesianProduct(const Gs&... generators) : generators_(generators...) {}
    template <class... Ts>
    operator ParamGenerator<std::tuple<Ts...>>() const {  // NOLINT(google-explicit-constructor)
        static_assert(sizeof...(Ts) == sizeof...(Gs), "Combine(...): one generator per element of the tuple");
        return Make<Ts...>(std::index_sequence_for<Ts...>());
    }

private:
    template <class... Ts, std::size_t... I>
    ParamGenerator<std::tuple<Ts...>> Make(std::index_sequence<I...>) const {
        const std::tuple<std::vector<Ts>...> lists(ValuesOf<Ts>(std::get<I>(generators_))...);
        std::vector<std::tuple<Ts...>> rows;
        std::size_t at[sizeof...(Ts)] = {};
        const std::size_t sizes[sizeof...(Ts)] = {std::get<I>(lists).size()...};
        for (const std::size_t size : sizes) {
            if (size == 0) {
                return ParamGenerator<std::tuple<Ts...>>(std::move(rows));
            }
        }
        // An odometer, the last list varying fastest.
        for (;;) {
            rows.emplace_back(std::get<I>(lists)[at[I]]...);
            std::size_t digit = sizeof...(Ts);
            while (digit > 0 && ++at[digit - 1] == sizes[digit - 1]) {
                at[--digit] = 0;
            }
            if (digit == 0) {
                return ParamGenerator<std::tuple<Ts...>>(std::move(rows));
            }
        }
    }

    std::tuple<Gs...> generators_;
};

}  // namespace internal

template <class... Ts>
internal::ValueArray<Ts...> Values(Ts... values) {
    return internal::ValueArray<Ts...>(std::move(values)...);
}

template <class Iterator>
internal::ParamGenerator<typename std::iterator_traits<Iterator>::value_type> ValuesIn(Iterator begin, Iterator end) {
    using T = typename std::iterator_traits<Iterator>::value_type;
    return internal::ParamGenerator<T>(std::vector<T>(begin, end));
}
template <class T, std::size_t N>
internal::ParamGenerator<T> ValuesIn(const T (&array)[N]) {
    return ValuesIn(array, array + N);
}
template <class Container>
internal::ParamGenerator<typename Container::value_type> ValuesIn(const Container& container) {
    return ValuesIn(container.begin(), container.end());
}

// begin, begin + step, ... while short of end.
template <class T, class Step>
internal::ParamGenerator<T> Range(T begin, T end, Step step) {
    std::vector<T> values;
    for (T value = begin; value < end; value = static_cast<T>(value + step)) {
        values.push_back(value);
    }
    return internal::ParamGenerator<T>(std::move(values));
}
template <class T>
internal::ParamGenerator<T> Range(T begin, T end) {
    return Range(begin, end, 1);
}

inline internal::ParamGenerator<bool> Bool() {
    return internal::ParamGenerator<bool>(std::vector<bool>{false, true});
}

// Every combination of one value of each generator, as std::tuple, the last varying fastest.
template <class... Gs>
internal::CartesianProduct<Gs...> Combine(const Gs&... generators) {
    return internal::CartesianProduct<Gs...>(generators...);
}

namespace internal {

// One TEST_P of a suite: its name and runner.
struct PatternTest {
    const char* name;
    void (*run)(const CaseInfo& info);
    CaseInfo info;
    // The fixture's suite hooks, or null.
    const ::zuvunittesting::registration::SuiteHooks* hooks;
};

// One registered case: its parameter and the text of it that every failure shows.
struct ParamCase {
    const void* param;
    const PatternTest* test;
    std::string where;
};

inline void RunParamCase(const ::zuvunittesting::registration::CaseTarget& target, ::zuvunittesting::TestContext&) {
    const auto& paramCase = *static_cast<const ParamCase*>(target.data);
    CurrentParam() = paramCase.param;
    const ::zuvunittesting::check::ScopedInfo where{std::string(paramCase.where)};
    paramCase.test->run(paramCase.test->info);
}

// The TEST_Ps and INSTANTIATE_TEST_SUITE_Ps of one fixture in a module; each pair of them becomes cases
// when the later of the two is registered. Takes the cases back when the module is unloaded.
template <class Fixture>
class ParamSuite {
public:
    using ParamType = typename Fixture::ParamType;

    static ParamSuite& Get() {
        static ParamSuite suite;
        return suite;
    }
    ParamSuite(const ParamSuite&) = delete;
    ParamSuite& operator=(const ParamSuite&) = delete;
    ~ParamSuite() {
        for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
            ::zuvunittesting::registration::RemoveCases(*group);
        }
    }

    bool AddTest(const char* suiteName, const PatternTest& test) {
        suiteName_ = suiteName;
        tests_.push_back(test);
        for (const Instantiation& instantiation : instantiations_) {
            Register(instantiation, tests_.back());
        }
        return true;
    }

    using NameFunction = std::function<std::string(const TestParamInfo<ParamType>&)>;
    bool AddInstantiation(const char* suiteName, const char* prefix, std::vector<ParamType> values,
                          const NameFunction& nameOf) {
        suiteName_ = suiteName;
        Instantiation& instantiation = instantiations_.emplace_back();
        instantiation.values.assign(values.begin(), values.end());
        instantiation.suitePath = *prefix == '\0' ? suiteName_ : std::string(prefix) + "/" + suiteName_;
        for (std::size_t i = 0; i < instantiation.values.size(); ++i) {
            instantiation.names.push_back(nameOf ? nameOf(TestParamInfo<ParamType>(instantiation.values[i], i))
                                                 : std::to_string(i));
        }
        for (const PatternTest& test : tests_) {
            Register(instantiation, test);
        }
        return true;
    }

private:
    struct Instantiation {
        std::string suitePath;
        // A deque: each parameter has an address of its own, also a bool.
        std::deque<ParamType> values;
        std::vector<std::string> names;
    };

    ParamSuite() = default;

    void Register(const Instantiation& instantiation, const PatternTest& test) {
        std::vector<::zuvunittesting::registration::CaseSpec> specs;
        for (std::size_t i = 0; i < instantiation.values.size(); ++i) {
            names_.push_back(std::string(test.name) + "/" + instantiation.names[i]);
            cases_.push_back(ParamCase{&instantiation.values[i], &test,
                                       "where GetParam() = " + PrintToString(instantiation.values[i])});
            specs.push_back(::zuvunittesting::registration::CaseSpec{instantiation.suitePath.c_str(),
                                                                     names_.back().c_str(),
                                                                     &RunParamCase,
                                                                     {nullptr, nullptr, &cases_.back()},
                                                                     test.info.file,
                                                                     test.info.line});
        }
        if (test.hooks != nullptr) {
            groups_.push_back(::zuvunittesting::registration::AddHookedCases(specs.data(), specs.size(), *test.hooks));
        } else {
            groups_.push_back(::zuvunittesting::registration::AddCases(specs.data(), specs.size()));
        }
    }

    std::string suiteName_;
    // Deques: what the cases point at stays where it is.
    std::deque<PatternTest> tests_;
    std::deque<Instantiation> instantiations_;
    std::deque<std::string> names_;
    std::deque<ParamCase> cases_;
    std::vector<::zuvunittesting::registration::CaseGroup> groups_;
};

template <class Fixture, class G>
bool Instantiate(const char* suiteName, const char* prefix, const G& generator) {
    return ParamSuite<Fixture>::Get().AddInstantiation(suiteName, prefix,
                                                       ValuesOf<typename Fixture::ParamType>(generator), nullptr);
}
template <class Fixture, class G, class NameOf>
bool Instantiate(const char* suiteName, const char* prefix, const G& generator, NameOf nameOf) {
    using Info = TestParamInfo<typename Fixture::ParamType>;
    return ParamSuite<Fixture>::Get().AddInstantiation(
        suiteName, prefix, ValuesOf<typename Fixture::ParamType>(generator),
        [nameOf](const Info& info) { return std::string(nameOf(info)); });
}

template <class TestClass>
void RunPattern(const CaseInfo& info) {
    RunTest<TestClass>(info);
}

}  // namespace internal
}  // namespace testing

// A test of a value-parameterised fixture, one case per parameter of each instantiation.
#define TEST_P(Fixture, Name)                                                                                    \
    class Fixture##_##Name##_Test : public Fixture {                                                             \
        friend struct ::testing::internal::TestAccess;                                                           \
                                                                                                                 \
    public:                                                                                                      \
        Fixture##_##Name##_Test() = default;                                                                     \
                                                                                                                 \
    private:                                                                                                     \
        void TestBody() override;                                                                                \
    };                                                                                                           \
    [[maybe_unused]] static const bool zuvGTestPattern_##Fixture##_##Name =                                      \
        ::testing::internal::ParamSuite<Fixture>::Get().AddTest(                                                 \
            #Fixture,                                                                                            \
            ::testing::internal::PatternTest{#Name,                                                              \
                                             &::testing::internal::RunPattern<Fixture##_##Name##_Test>,          \
                                             {__FILE__, __LINE__},                                               \
                                             ::testing::internal::HooksOf<Fixture, Fixture##_##Name##_Test>()}); \
    void Fixture##_##Name##_Test::TestBody()

// The cases of Fixture's TEST_Ps for each parameter of the generator: Prefix/Fixture.Name/0, or with
// a name generator (a function of testing::TestParamInfo<T>) Prefix/Fixture.Name/<its text>.
#define INSTANTIATE_TEST_SUITE_P(Prefix, Fixture, ...)                              \
    [[maybe_unused]] static const bool zuvGTestInstantiation_##Prefix##_##Fixture = \
        ::testing::internal::Instantiate<Fixture>(#Fixture, #Prefix, __VA_ARGS__)
#define INSTANTIATE_TEST_CASE_P INSTANTIATE_TEST_SUITE_P

#endif
