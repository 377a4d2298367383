// The Catch2 front end's test cases: TEST_CASE, TEST_CASE_METHOD and SCENARIO registered as cases of
// the suite named after the source file's stem, their tags as the library's tags.
// IWYU pragma: private, include <catch2/catch_test_macros.hpp>
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_INTERNAL_ZUV_REGISTRATION_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_INTERNAL_ZUV_REGISTRATION_HPP

#include <cstddef>
#include <string>

#include <zuvunittesting/CaseRegistration.h>
#include <zuvunittesting/Generated.h>
#include <zuvunittesting/TestTags.h>

namespace Catch {
namespace zuv {

// The unscoped infos (UNSCOPED_INFO) waiting for the next check; cleared at the start of each run.
inline std::string& UnscopedInfos() {
    static thread_local std::string infos;
    return infos;
}

// The library's names for a Catch2 case: the suite is the file's stem, the case keeps its text but
// for dots (the path separator), which become '_'; a hidden case ("[.]", "[.tag]", "[!hide]") gets
// the "DISABLED_" prefix, so that a plain run leaves it out and --run-disabled runs it. Tags keep
// the names the library allows ("[!mayfail]" and "[.]" among them); other characters become '_'.
struct CaseNames {
    std::string suite;
    std::string name;
    std::string tags;
    std::string displayPath;
    ::zuvunittesting::section::Expectation expectation = ::zuvunittesting::section::Expectation::kPass;

    CaseNames(const char* file, const std::string& caseName, const char* tagText) {
        const char* base = file;
        for (const char* at = file; *at != '\0'; ++at) {
            if (*at == '/' || *at == '\\') {
                base = at + 1;
            }
        }
        suite = base;
        const std::size_t dot = suite.rfind('.');
        if (dot != std::string::npos && dot != 0) {
            suite.erase(dot);
        }
        for (char& c : suite) {
            c = c == '.' ? '_' : c;
        }
        bool hidden = false;
        std::string tag;
        bool inTag = false;
        for (const char* at = tagText; at != nullptr && *at != '\0'; ++at) {
            if (*at == '[') {
                inTag = true;
                tag.clear();
            } else if (*at == ']' && inTag) {
                inTag = false;
                hidden = hidden || tag == "." || tag == "!hide" || (tag.size() > 1 && tag[0] == '.');
                if (tag == "!mayfail") {
                    expectation = ::zuvunittesting::section::Expectation::kMayFail;
                } else if (tag == "!shouldfail") {
                    expectation = ::zuvunittesting::section::Expectation::kShouldFail;
                }
                if (!tag.empty()) {
                    tags += '[';
                    for (char c : tag) {
                        tags += ::zuvunittesting::registration::IsTagUnit(c) ? c : '_';
                    }
                    tags += ']';
                }
            } else if (inTag) {
                tag += *at;
            }
        }
        name = hidden ? "DISABLED_" + caseName : caseName;
        for (char& c : name) {
            c = c == '.' ? '_' : c;
        }
        displayPath = suite + "." + name;
    }
};

// The name of the next ANON_TEST_CASE (or TEST_CASE without a name) of the module: "Anonymous test case N", counted
// from 1.
inline std::string AnonymousName() {
    static int count = 0;
    return "Anonymous test case " + std::to_string(++count);
}

// One registered case, a static object of the test file: registered at construction, taken back at
// destruction, when the module unloads.
class Registrar {
public:
    Registrar(void (*body)(), const char* file, long line, const std::string& caseName, const char* tags = "")
        : names_(file, caseName.empty() ? AnonymousName() : caseName, tags),
          tags_(names_.displayPath.c_str(), names_.tags.c_str()) {
        spec_ = ::zuvunittesting::registration::CaseSpec{
            names_.suite.c_str(), names_.name.c_str(), &Registrar::Invoke, {body, nullptr, this}, file, line};
        group_ = ::zuvunittesting::registration::AddCases(&spec_, 1);
    }
    Registrar(const Registrar&) = delete;
    Registrar& operator=(const Registrar&) = delete;
    // Takes the case back before the names it points at go.
    ~Registrar() { ::zuvunittesting::registration::RemoveCases(group_); }

private:
    struct Tags {
        Tags(const char* path, const char* tags) : path_(path), tags_(tags) {
            if (*tags != '\0') {
                ::zuvunittesting::registration::AddTestTags(path, tags);
            }
        }
        Tags(const Tags&) = delete;
        Tags& operator=(const Tags&) = delete;
        ~Tags() {
            if (*tags_ != '\0') {
                ::zuvunittesting::registration::RemoveTestTags(path_, tags_);
            }
        }
        const char* path_;
        const char* tags_;
    };

    static void Invoke(const ::zuvunittesting::registration::CaseTarget& target, ::zuvunittesting::TestContext&) {
        const auto* self = static_cast<const Registrar*>(target.data);
        UnscopedInfos().clear();
        ::zuvunittesting::section::RunAgainAfterFailure();
        if (self->names_.expectation != ::zuvunittesting::section::Expectation::kPass) {
            ::zuvunittesting::section::Expect(self->names_.expectation);
        }
        target.function();
    }

    CaseNames names_;
    Tags tags_;
    ::zuvunittesting::registration::CaseSpec spec_{};
    ::zuvunittesting::registration::CaseGroup group_{};
};

// TEST_CASE's name may be left out; its tags too.
inline std::string NameOr(const char* name = "", const char* = "") {
    return name;
}
inline const char* TagsOr(const char* = "", const char* tags = "") {
    return tags;
}

template <class Class>
void CallMethod(void (Class::*method)()) {
    Class object;
    (object.*method)();
}
template <class Class>
void CallMethod(void (Class::*method)() const) {
    const Class object{};
    (object.*method)();
}

}  // namespace zuv
}  // namespace Catch

#define ZUVCATCH_CONCAT_(a, b) a##b
#define ZUVCATCH_CONCAT(a, b) ZUVCATCH_CONCAT_(a, b)
#define ZUVCATCH_UNIQUE(prefix) ZUVCATCH_CONCAT(prefix, __COUNTER__)

#define ZUVCATCH_TEST_CASE_AS_(id, namePrefix, ...)                                                                  \
    static void id();                                                                                                \
    [[maybe_unused]] static const ::Catch::zuv::Registrar ZUVCATCH_CONCAT(id, Registrar_)(                           \
        &id, __FILE__, __LINE__, namePrefix + ::Catch::zuv::NameOr(__VA_ARGS__), ::Catch::zuv::TagsOr(__VA_ARGS__)); \
    static void id()

#define ZUVCATCH_TEST_CASE_METHOD_AS_(id, Fixture, ...)                                                 \
    namespace {                                                                                         \
    struct ZUVCATCH_CONCAT(id, Fixture_) : Fixture {                                                    \
        void test();                                                                                    \
    };                                                                                                  \
    }                                                                                                   \
    static void id() {                                                                                  \
        ZUVCATCH_CONCAT(id, Fixture_) fixture;                                                          \
        fixture.test();                                                                                 \
    }                                                                                                   \
    [[maybe_unused]] static const ::Catch::zuv::Registrar ZUVCATCH_CONCAT(id, Registrar_)(              \
        &id, __FILE__, __LINE__, ::Catch::zuv::NameOr(__VA_ARGS__), ::Catch::zuv::TagsOr(__VA_ARGS__)); \
    void ZUVCATCH_CONCAT(id, Fixture_)::test()

// A test case: TEST_CASE("parses a number", "[parse]") { ... }; its name and tags may be left out.
#define CATCH_TEST_CASE(...) ZUVCATCH_TEST_CASE_AS_(ZUVCATCH_UNIQUE(ZuvCatchCase_), std::string(), __VA_ARGS__)
// A test case whose body is a member of a class derived from Fixture, made afresh for each run.
#define CATCH_TEST_CASE_METHOD(Fixture, ...) \
    ZUVCATCH_TEST_CASE_METHOD_AS_(ZUVCATCH_UNIQUE(ZuvCatchMethod_), Fixture, __VA_ARGS__)
// A test case named "Scenario: <name>", for GIVEN/WHEN/THEN sections.
#define CATCH_SCENARIO(...) \
    ZUVCATCH_TEST_CASE_AS_(ZUVCATCH_UNIQUE(ZuvCatchCase_), std::string("Scenario: "), __VA_ARGS__)
#define CATCH_SCENARIO_METHOD(Fixture, name, ...) CATCH_TEST_CASE_METHOD(Fixture, "Scenario: " name, __VA_ARGS__)
// A case without a name: "Anonymous test case N".
#define CATCH_ANON_TEST_CASE() ZUVCATCH_TEST_CASE_AS_(ZUVCATCH_UNIQUE(ZuvCatchCase_), ::Catch::zuv::AnonymousName(), )
// A member function as a test case, named without its &: a new object of its class for each run.
#define CATCH_METHOD_AS_TEST_CASE(method, ...) \
    ZUVCATCH_METHOD_AS_(ZUVCATCH_UNIQUE(ZuvCatchMethodCase_), method, __VA_ARGS__)
#define ZUVCATCH_METHOD_AS_(id, method, ...)                                               \
    static void id() {                                                                     \
        ::Catch::zuv::CallMethod(&method);                                                 \
    }                                                                                      \
    [[maybe_unused]] static const ::Catch::zuv::Registrar ZUVCATCH_CONCAT(id, Registrar_)( \
        &id, __FILE__, __LINE__, ::Catch::zuv::NameOr(__VA_ARGS__), ::Catch::zuv::TagsOr(__VA_ARGS__));
// Registers a free function as a test case.
#define CATCH_REGISTER_TEST_CASE(function, ...)                                                 \
    [[maybe_unused]] static const ::Catch::zuv::Registrar ZUVCATCH_UNIQUE(ZuvCatchRegistered_)( \
        &function, __FILE__, __LINE__, ::Catch::zuv::NameOr(__VA_ARGS__), ::Catch::zuv::TagsOr(__VA_ARGS__))

#endif
