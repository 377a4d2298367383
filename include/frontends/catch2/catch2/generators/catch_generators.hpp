// The Catch2 front end's generators: GENERATE(values or generators...), GENERATE_COPY, GENERATE_REF,
// value, values, table and the IGenerator interface. Each value is a run of the body of its own,
// with the sections after it; its value shows in the failure's section path ("generated: 3").
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_GENERATORS_CATCH_GENERATORS_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_GENERATORS_CATCH_GENERATORS_HPP

#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <zuvunittesting/Generated.h>
#include <catch2/catch_tostring.hpp>

namespace Catch {

// Thrown for a generator that has no value.
class GeneratorException : public std::exception {
public:
    explicit GeneratorException(const char* message) : message_(message) {}
    const char* what() const noexcept override { return message_; }

private:
    const char* message_;
};

namespace Generators {

class GeneratorUntypedBase {
public:
    GeneratorUntypedBase() = default;
    GeneratorUntypedBase(const GeneratorUntypedBase&) = default;
    GeneratorUntypedBase& operator=(const GeneratorUntypedBase&) = default;
    virtual ~GeneratorUntypedBase() = default;
    // Moves to the next value; false when there is none.
    virtual bool next() = 0;
};

// A generator of values of T: get() is the current value, from the first one on.
template <class T>
class IGenerator : public GeneratorUntypedBase {
public:
    using type = T;
    virtual const T& get() const = 0;
};

template <class T>
class GeneratorWrapper {
public:
    using type = T;
    GeneratorWrapper(IGenerator<T>* generator) : generator_(generator) {}  // NOLINT: Catch2's conversion
    GeneratorWrapper(std::unique_ptr<IGenerator<T>> generator) : generator_(std::move(generator)) {}  // NOLINT
    const T& get() const { return generator_->get(); }
    bool next() { return generator_->next(); }

private:
    std::unique_ptr<IGenerator<T>> generator_;
};

template <class T>
class FixedValuesGenerator final : public IGenerator<T> {
public:
    explicit FixedValuesGenerator(std::vector<T> values) : values_(std::move(values)) {
        if (values_.empty()) {
            throw GeneratorException("Generators::values: no values given");
        }
    }
    const T& get() const override { return values_[index_]; }
    bool next() override { return ++index_ < values_.size(); }

private:
    std::vector<T> values_;
    std::size_t index_ = 0;
};

template <class T>
GeneratorWrapper<T> value(T&& one) {
    return GeneratorWrapper<T>(new FixedValuesGenerator<T>(std::vector<T>{std::forward<T>(one)}));
}
template <class T>
GeneratorWrapper<T> values(std::initializer_list<T> list) {
    return GeneratorWrapper<T>(new FixedValuesGenerator<T>(std::vector<T>(list)));
}
template <class... Ts>
GeneratorWrapper<std::tuple<Ts...>> table(std::initializer_list<std::tuple<std::decay_t<Ts>...>> tuples) {
    return values<std::tuple<Ts...>>(tuples);
}

namespace zuv {

// Every value of the generators given, in order, taken at once.
template <class T>
struct AllValues {
    std::vector<T> values;
};
template <class T>
void Add(AllValues<T>& all, GeneratorWrapper<T>&& generator) {
    do {
        all.values.push_back(generator.get());
    } while (generator.next());
}
template <class T, class U>
void Add(AllValues<T>& all, U&& one) {
    all.values.push_back(static_cast<T>(std::forward<U>(one)));
}

template <class T>
struct ValueType {
    using type = std::decay_t<T>;
};
template <class T>
struct ValueType<GeneratorWrapper<T>> {
    using type = T;
};
template <>
struct ValueType<const char*> {
    using type = std::string;
};
template <std::size_t N>
struct ValueType<char[N]> {
    using type = std::string;
};

}  // namespace zuv

template <class First, class... Rest>
zuv::AllValues<typename zuv::ValueType<std::decay_t<First>>::type> makeGenerators(First&& first, Rest&&... rest) {
    zuv::AllValues<typename zuv::ValueType<std::decay_t<First>>::type> all;
    zuv::Add(all, std::forward<First>(first));
    (zuv::Add(all, std::forward<Rest>(rest)), ...);
    return all;
}

}  // namespace Generators

namespace zuv {

template <class T>
void DestroyValues(void* values) {
    delete static_cast<std::vector<T>*>(values);
}

// The value of this run of the generator at this site: the values are made at the first meeting.
template <class Make>
const auto& Generate(const char* site, Make make) {
    using T = std::remove_reference_t<decltype(make().values.front())>;
    ::zuvunittesting::GeneratorState* state = ::zuvunittesting::section::MeetGenerator(site, std::strlen(site));
    if (state == nullptr) {
        // Outside a run every generator takes its first value.
        static thread_local std::vector<T> first;
        first = std::move(make().values);
        return first.front();
    }
    if (state->values == nullptr) {
        auto made = std::make_unique<std::vector<T>>(std::move(make().values));
        if (made->empty()) {
            throw GeneratorException("GENERATE: no values");
        }
        state->count = made->size();
        state->values = made.release();
        state->destroy = &DestroyValues<T>;
    }
    const T& value = (*static_cast<std::vector<T>*>(state->values))[state->index];
    state->shown = "generated: " + Detail::stringify(value);
    return value;
}

}  // namespace zuv
}  // namespace Catch

#define ZUVCATCH_STRINGIFY_(x) #x
#define ZUVCATCH_STRINGIFY(x) ZUVCATCH_STRINGIFY_(x)
#define ZUVCATCH_GENERATE_(capture, ...)                                                                 \
    ::Catch::zuv::Generate(                                                                              \
        "GENERATE at line " ZUVCATCH_STRINGIFY(__LINE__) " #" ZUVCATCH_STRINGIFY(__COUNTER__), capture { \
            using namespace ::Catch::Generators;                                                         \
            return makeGenerators(__VA_ARGS__);                                                          \
        })
// One value per run of the body: auto x = GENERATE(1, 2, range(5, 8));
#define CATCH_GENERATE(...) ZUVCATCH_GENERATE_([], __VA_ARGS__)
#define CATCH_GENERATE_COPY(...) ZUVCATCH_GENERATE_([=], __VA_ARGS__)
#define CATCH_GENERATE_REF(...) ZUVCATCH_GENERATE_([&], __VA_ARGS__)

#endif
