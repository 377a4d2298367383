// The Catch2 front end's exception matchers: Message (what() equals a text) and MessageMatches.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_EXCEPTION_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_EXCEPTION_HPP

#include <exception>
#include <string>

#include <catch2/catch_tostring.hpp>
#include <catch2/matchers/catch_matchers.hpp>

namespace Catch {
namespace Matchers {

// Checks the what() text of a caught std::exception, either for equality with a given text or by
// passing it on to another matcher. Message and MessageMatches build the two matchers, which own
// copies of their text or inner matcher and so can outlive the arguments.
class ExceptionMessageMatcher : public MatcherBase<std::exception> {
public:
    explicit ExceptionMessageMatcher(std::string message) : message_(std::move(message)) {}
    bool match(const std::exception& arg) const override { return message_ == arg.what(); }
    std::string describe() const override {
        return "exception message matches " + ::Catch::Detail::stringify(message_);
    }

private:
    std::string message_;
};

template <class M>
class ExceptionMessageMatchesMatcher : public MatcherBase<std::exception> {
public:
    explicit ExceptionMessageMatchesMatcher(M matcher) : matcher_(std::move(matcher)) {}
    // The text is made a std::string first, so that string matchers and combined ones, whose match
    // is a template, receive the same type.
    bool match(const std::exception& arg) const override { return matcher_.match(std::string(arg.what())); }
    std::string describe() const override { return "matches " + matcher_.describe(); }

private:
    M matcher_;
};

inline ExceptionMessageMatcher Message(const std::string& message) {
    return ExceptionMessageMatcher(message);
}
template <class M>
ExceptionMessageMatchesMatcher<M> MessageMatches(const M& matcher) {
    // M is deduced from the argument, so a combination built with && or || is stored by its full
    // type.
    return ExceptionMessageMatchesMatcher<M>(matcher);
}

}  // namespace Matchers

using Matchers::Message;

}  // namespace Catch

#endif
