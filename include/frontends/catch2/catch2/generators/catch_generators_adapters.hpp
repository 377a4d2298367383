// The Catch2 front end's generator adapters: take, filter, map, repeat and chunk.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_GENERATORS_CATCH_GENERATORS_ADAPTERS_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_GENERATORS_CATCH_GENERATORS_ADAPTERS_HPP

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include <catch2/generators/catch_generators.hpp>

namespace Catch {
namespace Generators {

// Wraps one generator in another that limits, selects, transforms, replays or groups its values.
// Every adapter takes its source as a GeneratorWrapper rvalue and must stand on a first value once
// constructed, so those that can find none throw GeneratorException from the constructor. A
// consumer reads get(), calls next(), and stops at the first false, after which get() is no longer
// to be used. The function templates at the end put an adapter on the heap and give it to a
// GeneratorWrapper, which owns it, so that calls can be nested.
template <class T>
class TakeGenerator final : public IGenerator<T> {
public:
    TakeGenerator(std::size_t count, GeneratorWrapper<T>&& generator)
        : generator_(std::move(generator)), count_(count) {
        if (count == 0) {
            throw GeneratorException("take: a count of 0 gives no values");
        }
    }
    const T& get() const override { return generator_.get(); }
    // taken_ counts the steps past the first value: with a count of 3, the steps to 1 and 2 pass
    // and 3 < 3 stops. The count is tested before the source is moved, so take ends an endless
    // source and never pulls a value it will not give.
    bool next() override { return ++taken_ < count_ && generator_.next(); }

private:
    GeneratorWrapper<T> generator_;
    std::size_t count_;
    std::size_t taken_ = 0;
};

template <class T>
class FilterGenerator final : public IGenerator<T> {
public:
    template <class Predicate>
    FilterGenerator(Predicate&& predicate, GeneratorWrapper<T>&& generator)
        : generator_(std::move(generator)), predicate_(std::forward<Predicate>(predicate)) {
        // Moves the source to its first accepted value, so that get() is right before any next().
        // The source must hold such a value or end, as the loop has no other way out.
        while (!predicate_(generator_.get())) {
            if (!generator_.next()) {
                throw GeneratorException("No valid value found in filtered generator");
            }
        }
    }
    const T& get() const override { return generator_.get(); }
    bool next() override {
        while (generator_.next()) {
            if (predicate_(generator_.get())) {
                return true;
            }
        }
        return false;
    }

private:
    GeneratorWrapper<T> generator_;
    std::function<bool(const T&)> predicate_;
};

template <class T, class U>
class MapGenerator final : public IGenerator<T> {
public:
    template <class Function>
    MapGenerator(Function&& function, GeneratorWrapper<U>&& generator)
        : generator_(std::move(generator)),
          function_(std::forward<Function>(function)),
          current_(function_(generator_.get())) {}
    const T& get() const override { return current_; }
    bool next() override {
        if (!generator_.next()) {
            return false;
        }
        current_ = function_(generator_.get());
        return true;
    }

private:
    // The order of these members matters: they are initialised as declared, and current_ calls
    // function_ on the first value of generator_.
    GeneratorWrapper<U> generator_;
    std::function<T(const U&)> function_;
    // Kept so that get() can return a reference and function_ runs once per source value, however
    // often get() is called.
    T current_;
};

template <class T>
class RepeatGenerator final : public IGenerator<T> {
public:
    RepeatGenerator(std::size_t repeats, GeneratorWrapper<T>&& generator) : repeats_(repeats) {
        // Drains the source now, since a generator cannot be rewound; the source must therefore
        // end. The value is stored before next() is asked, so values_ is never empty.
        do {
            values_.push_back(generator.get());
        } while (generator.next());
    }
    const T& get() const override { return values_[index_]; }
    bool next() override {
        // Values 1, 2 with two repeats: index_ reaches 2 and wraps with round_ at 1, so the values
        // come again; at the second wrap round_ is 2 and the generator ends.
        if (++index_ == values_.size()) {
            index_ = 0;
            return ++round_ < repeats_;
        }
        return true;
    }

private:
    std::vector<T> values_;
    std::size_t repeats_;
    std::size_t index_ = 0;
    std::size_t round_ = 0;
};

template <class T>
class ChunkGenerator final : public IGenerator<std::vector<T>> {
public:
    ChunkGenerator(std::size_t size, GeneratorWrapper<T>&& generator) : generator_(std::move(generator)), size_(size) {
        if (!Fill(true)) {
            throw GeneratorException("chunk: not enough values for one chunk");
        }
    }
    const std::vector<T>& get() const override { return chunk_; }
    bool next() override { return Fill(false); }

private:
    // The source already stands on an unread value for the first chunk, but on the last value of
    // the previous chunk later, hence the extra step when first is false. Values 1 to 5 in chunks
    // of 2 give {1, 2} and {3, 4}; the 5 enters chunk_, but the false result keeps the short chunk
    // from being delivered.
    bool Fill(bool first) {
        chunk_.clear();
        if (!first && !generator_.next()) {
            return false;
        }
        for (std::size_t i = 0; i < size_; ++i) {
            if (i > 0 && !generator_.next()) {
                return false;
            }
            chunk_.push_back(generator_.get());
        }
        return true;
    }

    GeneratorWrapper<T> generator_;
    std::size_t size_;
    std::vector<T> chunk_;
};

template <class T>
GeneratorWrapper<T> take(std::size_t count, GeneratorWrapper<T>&& generator) {
    return GeneratorWrapper<T>(new TakeGenerator<T>(count, std::move(generator)));
}
template <class T, class Predicate>
GeneratorWrapper<T> filter(Predicate&& predicate, GeneratorWrapper<T>&& generator) {
    return GeneratorWrapper<T>(new FilterGenerator<T>(std::forward<Predicate>(predicate), std::move(generator)));
}
// For a result type named by the caller, as in map<double>(f, source); T cannot be deduced here.
// The overload below takes calls without it and uses the decayed result of the function.
template <class T, class U, class Function>
GeneratorWrapper<T> map(Function&& function, GeneratorWrapper<U>&& generator) {
    return GeneratorWrapper<T>(new MapGenerator<T, U>(std::forward<Function>(function), std::move(generator)));
}
template <class Function, class U, class T = std::decay_t<std::invoke_result_t<Function, const U&>>>
GeneratorWrapper<T> map(Function&& function, GeneratorWrapper<U>&& generator) {
    return GeneratorWrapper<T>(new MapGenerator<T, U>(std::forward<Function>(function), std::move(generator)));
}
template <class T>
GeneratorWrapper<T> repeat(std::size_t repeats, GeneratorWrapper<T>&& generator) {
    return GeneratorWrapper<T>(new RepeatGenerator<T>(repeats, std::move(generator)));
}
template <class T>
GeneratorWrapper<std::vector<T>> chunk(std::size_t size, GeneratorWrapper<T>&& generator) {
    return GeneratorWrapper<std::vector<T>>(new ChunkGenerator<T>(size, std::move(generator)));
}

}  // namespace Generators
}  // namespace Catch

#endif
