// The registration of doctest's test cases as our cases: decorators, suites, names and the rules
// (CaseRules.h) that give a case doctest's counting.
// IWYU pragma: private, include <doctest/doctest.h>
#ifndef ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_CASES_H
#define ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_CASES_H

#include <cxxabi.h>
#include <exception>
#include <stdexcept>
#include <string>

#include <doctest/parts/Expressions.h>
#include <doctest/parts/Strings.h>
#include <zuvunittesting/CaseRules.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/TestMacros.h>

namespace doctest {
namespace detail {

// A case's (or a suite's) name and decorators; each decorator remembers that it was given, so that
// a case's own override those of its suite.
struct CaseHeader {
    const char* name = "";
    const char* suite = nullptr;
    const char* description = nullptr;
    bool skip = false;
    bool skipSet = false;
    zuvunittesting::CaseRules::Expect expect = zuvunittesting::CaseRules::Expect::kPass;
    bool expectSet = false;
    int failures = 0;
    double timeout = 0;
    bool timeoutSet = false;
};

inline CaseHeader Header(const char* name) {
    CaseHeader header;
    header.name = name;
    return header;
}
inline CaseHeader Header(const CaseHeader& header) {
    return header;
}

// The header's decorators over those of the suite around it.
inline CaseHeader Merged(const CaseHeader& own, const CaseHeader* suite) {
    if (suite == nullptr) {
        return own;
    }
    CaseHeader merged = own;
    if (merged.suite == nullptr) {
        merged.suite = suite->suite != nullptr ? suite->suite : suite->name;
    }
    if (merged.description == nullptr) {
        merged.description = suite->description;
    }
    if (!own.skipSet && suite->skipSet) {
        merged.skip = suite->skip;
    }
    if (!own.expectSet && suite->expectSet) {
        merged.expect = suite->expect;
        merged.failures = suite->failures;
    }
    if (!own.timeoutSet && suite->timeoutSet) {
        merged.timeout = suite->timeout;
    }
    return merged;
}

// The suite that TEST_SUITE_BEGIN opened in a source file, until TEST_SUITE_END.
struct FileSuite {
    bool open = false;
    CaseHeader header;
};
// One per source file (internal linkage); the macros hand it to the inline functions.
static FileSuite fileSuite;

inline int BeginSuite(FileSuite& file, const CaseHeader& header) {
    file.open = true;
    file.header = header;
    return 0;
}
inline int EndSuite(FileSuite& file) {
    file.open = false;
    return 0;
}

// "dir/name.test.cpp" gives "name.test".
inline std::string FileStem(const char* file) {
    std::string path = file;
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A dot separates the parts of a test path, so a name keeps every other code unit and has '_' for '.'.
inline std::string PathName(std::string text) {
    for (char& c : text) {
        if (c == '.') {
            c = '_';
        }
    }
    return text;
}

// What our invoker needs of a case: its body and its rules.
struct CaseInfo {
    void (*body)();
    bool skip;
    zuvunittesting::CaseRules rules;
};

inline void RunCase(const zuvunittesting::registration::CaseTarget& target, zuvunittesting::TestContext&) {
    const CaseInfo& info = *static_cast<const CaseInfo*>(target.data);
    zuvunittesting::SetCaseRules(info.rules);
    if (info.skip) {
        zuvunittesting::check::Message reason;
        reason << "skipped by doctest::skip()";
        zuvunittesting::check::Skip(ZUVUNITTESTING_SITE_, reason);
    }
    try {
        info.body();
    } catch (const std::exception&) {
        throw;
    } catch (const zuvunittesting::TestFailure&) {
        throw;
    } catch (const zuvunittesting::TestError&) {
        throw;
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        // doctest fails the case for any exception and goes on; our runner would stop the whole run
        // for one that is not a std::exception, so it escapes as one, with doctest's translation.
        throw std::runtime_error(TranslateActiveException().str());
    }
}

inline zuvunittesting::CaseRules RulesOf(const CaseHeader& header) {
    zuvunittesting::CaseRules rules;
    rules.expect = header.expect;
    rules.failures = header.failures;
    rules.timeoutSeconds = header.timeout;
    // doctest ends the whole case at a REQUIRE that fails or an exception, also in a subcase.
    rules.fatalEndsTest = true;
    return rules;
}

// One registered case, a static object of its module: taken back when the module is unloaded.
class Registrar {
public:
    Registrar(void (*body)(), const CaseHeader& own, const CaseHeader* suite, const FileSuite& begun, const char* file,
              long line, const std::string& nameSuffix = std::string())
        : header_(Merged(own, suite != nullptr ? suite : (begun.open ? &begun.header : nullptr))),
          suitePath_(PathName(header_.suite != nullptr ? header_.suite : FileStem(file))),
          name_(PathName(header_.name + nameSuffix)),
          info_{body, header_.skip, RulesOf(header_)},
          spec_{suitePath_.c_str(), name_.c_str(), &RunCase, {body, nullptr, &info_}, file, line},
          registration_(spec_) {}
    Registrar(const Registrar&) = delete;
    Registrar& operator=(const Registrar&) = delete;

private:
    CaseHeader header_;
    std::string suitePath_;
    std::string name_;
    CaseInfo info_;
    zuvunittesting::registration::CaseSpec spec_;
    zuvunittesting::registration::CaseRegistration registration_;
};

}  // namespace detail

// Decorators: TEST_CASE("name" * doctest::skip() * doctest::timeout(0.5)). Also on TEST_SUITE,
// whose cases take those they do not set themselves.
struct skip {
    bool data;
    skip(bool on = true) : data(on) {}
    void Apply(detail::CaseHeader& header) const {
        header.skip = data;
        header.skipSet = true;
    }
};
struct may_fail {
    bool data;
    may_fail(bool on = true) : data(on) {}
    void Apply(detail::CaseHeader& header) const {
        header.expect = data ? zuvunittesting::CaseRules::Expect::kMayFail : zuvunittesting::CaseRules::Expect::kPass;
        header.expectSet = true;
    }
};
struct should_fail {
    bool data;
    should_fail(bool on = true) : data(on) {}
    void Apply(detail::CaseHeader& header) const {
        header.expect =
            data ? zuvunittesting::CaseRules::Expect::kShouldFail : zuvunittesting::CaseRules::Expect::kPass;
        header.expectSet = true;
    }
};
struct expected_failures {
    int data;
    expected_failures(int count) : data(count) {}
    void Apply(detail::CaseHeader& header) const {
        header.expect = zuvunittesting::CaseRules::Expect::kFailures;
        header.failures = data;
        header.expectSet = true;
    }
};
// Fails the case when it ran longer than this many seconds (it is not stopped); under zuvconsole
// --isolate --timeout the console's own limit still kills a body that hangs.
struct timeout {
    double data;
    timeout(double seconds) : data(seconds) {}
    void Apply(detail::CaseHeader& header) const {
        header.timeout = data;
        header.timeoutSet = true;
    }
};
struct description {
    const char* data;
    description(const char* text) : data(text) {}
    void Apply(detail::CaseHeader& header) const { header.description = data; }
};
struct test_suite {
    const char* data;
    test_suite(const char* name) : data(name) {}
    void Apply(detail::CaseHeader& header) const { header.suite = data; }
};
// Accepted for files that give them; they change nothing in our runner.
struct no_breaks {
    no_breaks(bool = true) {}
    void Apply(detail::CaseHeader&) const {}
};
struct no_output {
    no_output(bool = true) {}
    void Apply(detail::CaseHeader&) const {}
};

namespace detail {
template <class Decorator, class = decltype(std::declval<const Decorator&>().Apply(std::declval<CaseHeader&>()))>
CaseHeader operator*(CaseHeader header, const Decorator& decorator) {
    decorator.Apply(header);
    return header;
}
}  // namespace detail

#define ZUVDOCTEST_DECORATOR_OPERATOR_(Decorator)                                       \
    inline detail::CaseHeader operator*(const char* name, const Decorator& decorator) { \
        detail::CaseHeader header = detail::Header(name);                               \
        decorator.Apply(header);                                                        \
        return header;                                                                  \
    }
ZUVDOCTEST_DECORATOR_OPERATOR_(skip)
ZUVDOCTEST_DECORATOR_OPERATOR_(may_fail)
ZUVDOCTEST_DECORATOR_OPERATOR_(should_fail)
ZUVDOCTEST_DECORATOR_OPERATOR_(expected_failures)
ZUVDOCTEST_DECORATOR_OPERATOR_(timeout)
ZUVDOCTEST_DECORATOR_OPERATOR_(description)
ZUVDOCTEST_DECORATOR_OPERATOR_(test_suite)
ZUVDOCTEST_DECORATOR_OPERATOR_(no_breaks)
ZUVDOCTEST_DECORATOR_OPERATOR_(no_output)
#undef ZUVDOCTEST_DECORATOR_OPERATOR_

}  // namespace doctest

// The suite that TEST_SUITE blocks give the cases inside them; none outside any block.
namespace doctest_detail_test_suite_ns {
inline const ::doctest::detail::CaseHeader* getCurrentTestSuite() noexcept {
    return nullptr;
}
}  // namespace doctest_detail_test_suite_ns

#endif
