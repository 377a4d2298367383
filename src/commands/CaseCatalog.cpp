// The catalog of installed cases: a walk of the whole tree, written as JSON with the reports' names.
#include "commands/CaseCatalog.h"

#include <cstdint>
#include <vector>

#include <zuvunittesting/RunResults.h>
#include <nlohmann/json.hpp>

#include "results/ReportFacts.h"
#include "tree/TestMarks.h"
#include "tree/TestQualifier.h"

namespace zuvunittesting {
namespace internal {

namespace {

// Collects every case of a walk as a result that never ran: path, name, tags and the disabled mark.
class Cataloguer : public TestQualifier {
public:
    bool VisitTestCase(TestCaseBase& testCase) override {
        TestResult test;
        test.name = NameOf(testCase);
        test.path = TestPathOf(test.name);
        if (const UTF16String* tags = TestTagsOf(test.path)) {
            test.tags = *tags;
        }
        test.disabled = IsDisabledPath(test.path);
        cases.push_back(std::move(test));
        return true;
    }

    std::vector<TestResult> cases;
};

}  // namespace

std::string MakeCaseCatalog(TestSuite& root) {
    Cataloguer walk;
    root.Accept(walk);
    const CaseSources places = CollectCaseSources();
    nlohmann::ordered_json tests = nlohmann::ordered_json::array();
    for (const TestResult& test : walk.cases) {
        nlohmann::ordered_json entry;
        entry["path"] = reports::internal::ToUtf8(test.path);
        entry["suite"] = reports::internal::ToUtf8(reports::internal::SuiteName(test));
        entry["name"] = reports::internal::ToUtf8(reports::internal::CaseName(test));
        const auto place = places.find(test.path);
        entry["file"] = place == places.end() ? std::string() : std::string(place->second.file);
        entry["line"] = place == places.end() ? std::int64_t{0} : std::int64_t{place->second.line};
        entry["tags"] = reports::internal::TagNames(reports::internal::ToUtf8(test.tags));
        entry["disabled"] = test.disabled;
        tests.push_back(std::move(entry));
    }
    nlohmann::ordered_json catalog;
    catalog["schemaVersion"] = 1;
    catalog["tests"] = std::move(tests);
    // Invalid UTF-8 in a file name given by the compiler is replaced, never a reason to fail.
    return catalog.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace internal
}  // namespace zuvunittesting
