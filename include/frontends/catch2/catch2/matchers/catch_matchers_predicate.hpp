// The Catch2 front end's Predicate matcher: a callable and an optional description.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_PREDICATE_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_PREDICATE_HPP

#include <functional>
#include <string>

#include <catch2/matchers/catch_matchers.hpp>

namespace Catch {
namespace Matchers {

// Wraps a callable as a matcher of T, so it can be combined and described like the others. The
// callable is held in a std::function, and an empty one throws std::bad_function_call when match
// runs.
template <class T>
class PredicateMatcher : public MatcherBase<T> {
public:
    PredicateMatcher(std::function<bool(const T&)> predicate, std::string description)
        : predicate_(std::move(predicate)), description_(std::move(description)) {}
    bool match(const T& arg) const override { return predicate_(arg); }
    std::string describe() const override {
        return description_.empty() ? "matches undescribed predicate" : "matches predicate: \"" + description_ + "\"";
    }

private:
    std::function<bool(const T&)> predicate_;
    std::string description_;
};

// T appears in no parameter, so the caller has to name it, as in Predicate<int>(isOdd, "is odd");
// only the callable's type is deduced.
template <class T, class Function>
PredicateMatcher<T> Predicate(Function&& predicate, const std::string& description = "") {
    return PredicateMatcher<T>(std::forward<Function>(predicate), description);
}

}  // namespace Matchers
}  // namespace Catch

#endif
