// HelperSuites: the cases registered by the helper macros, grouped by top-level suite across modules.
#include "checks/HelperSuites.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/Parameterized.h>
#include <zuvunittesting/TestFailure.h>

#include "checks/CheckReport.h"
#include "run/RunScopes.h"
#include "tree/CaseNotes.h"
#include "tree/RegistryEntries.h"
#include "tree/TestMarks.h"

namespace zuvunittesting {
namespace internal {

namespace {

UTF16String Decode(std::string_view utf8) {
    return zuvcore::utility::UTF8to16(utf8.data(), utf8.size(), nullptr);
}

// A registered case: its CaseSpec, which stays valid until the case is taken back (a constant of the
// module for a file's cases, else a copy the top-level suite holds), and whether it is still
// registered. Two words a case, since a module may register a great many (bench/run.sh: heap per test).
struct Entry {
    const registration::CaseSpec* spec;
    bool live;
};

struct TopSuite {
    UTF16String name;
    std::vector<Entry> entries;  // in the order of registration; removed ones stay as dead slots
    std::vector<std::unique_ptr<registration::CaseSpec[]>> copies;
    std::size_t live = 0;
};

struct Cases {
    std::map<UTF16String, TopSuite> suites;
    // The top-level suite of the latest registration, and its name as UTF-8: the cases of a suite
    // mostly come one after the other, and so skip the decoding and the search.
    TopSuite* latest = nullptr;
    std::string latestText;
    // The suite hooks of the cases whose fixtures have them; empty for most modules.
    std::unordered_map<const registration::CaseSpec*, const registration::SuiteHooks*> hooks;
};

Cases& GetCases() {
    static Cases cases;
    return cases;
}

TopSuite& FindOrAddTop(Cases& cases, std::string_view topText) {
    if (cases.latest != nullptr && topText == cases.latestText) {
        return *cases.latest;
    }
    UTF16String name = zuvcore::utility::UTF8to16(topText.data(), topText.size(), nullptr);
    auto found = cases.suites.find(name);
    if (found == cases.suites.end()) {
        found = cases.suites.emplace(name, TopSuite{name, {}, {}, 0}).first;
    }
    cases.latest = &found->second;
    cases.latestText = topText;
    return found->second;
}

// The child suite of parent named name, created at the end of its children if it is not there.
TestSuite& ChildSuite(TestSuite& parent, std::map<std::string, TestSuite*>& made, const std::string& path,
                      const std::string& name) {
    const auto found = made.find(path);
    if (found != made.end()) {
        return *found->second;
    }
    auto suite = std::make_unique<TestSuite>(Decode(name));
    TestSuite& child = *suite;
    parent.AddTest(suite.get());
    suite.release();
    made.emplace(path, &child);
    return child;
}

// Every live case's place, by its full path: the top-level suite's cases hang at "root.", their suite
// path and their name.
void CollectSources(CaseSources& places) {
    for (const auto& suite : GetCases().suites) {
        for (const Entry& entry : suite.second.entries) {
            if (entry.live) {
                UTF16String path(u"root.");
                path += Decode(entry.spec->suitePath);
                path += u'.';
                path += Decode(entry.spec->name);
                places[path] = CaseSource{entry.spec->file, entry.spec->line};
            }
        }
    }
}

[[maybe_unused]] const bool collectorSet = (SetCaseSourceCollector(&CollectSources), true);

}  // namespace

HelperCase::HelperCase(UTF16String&& name, const registration::CaseSpec& spec)
    : TestCaseBase(std::move(name)), spec_(&spec) {
    const Cases& cases = GetCases();
    if (!cases.hooks.empty()) {
        const auto found = cases.hooks.find(&spec);
        if (found != cases.hooks.end()) {
            AttachSuiteHooks(*this, *found->second);
            hooked_ = true;
        }
    }
}

HelperCase::~HelperCase() {
    if (hooked_) {
        DetachSuiteHooks(*this);
    }
}

void HelperCase::RunTest(TestContext& context) {
    try {
        spec_->invoke(spec_->target, context);
    } catch (const std::exception&) {
        throw TestFailure(check::EscapedExceptionLine(spec_->file, spec_->line));
    }
}

Test* BuildHelperSuite() {
    const UTF16String* name = TestRegistry::InstallingName();
    Cases& cases = GetCases();
    const auto top = name == nullptr ? cases.suites.end() : cases.suites.find(*name);
    auto suite = std::make_unique<TestSuite>(name == nullptr ? UTF16String() : *name);
    if (top == cases.suites.end()) {
        return suite.release();
    }
    std::map<std::string, TestSuite*> made;
    for (const Entry& entry : top->second.entries) {
        if (!entry.live) {
            continue;
        }
        TestSuite* parent = suite.get();
        // Each component of the suite path below the top, created where it first appears.
        const std::string_view suitePath(entry.spec->suitePath);
        const std::size_t below = suitePath.find('.');
        const std::string_view path =
            below == std::string_view::npos ? std::string_view() : suitePath.substr(below + 1);
        for (std::size_t begin = 0; begin < path.size();) {
            std::size_t end = path.find('.', begin);
            end = end == std::string_view::npos ? path.size() : end;
            parent = &ChildSuite(*parent, made, std::string(path.substr(0, end)),
                                 std::string(path.substr(begin, end - begin)));
            begin = end + 1;
        }
        auto testCase = std::make_unique<HelperCase>(Decode(entry.spec->name), *entry.spec);
        parent->AddTest(testCase.get());
        testCase.release();
    }
    return suite.release();
}

}  // namespace internal

namespace registration {

namespace {

// Registers the cases; with copy, the top-level suite keeps a copy of their CaseSpecs, else their
// addresses (CaseSpecs that outlive the registration).
CaseGroup AddSpecs(const CaseSpec* specs, std::size_t count, bool copy) {
    if (count == 0) {
        return CaseGroup{nullptr, 0, 0};
    }
    internal::Cases& cases = internal::GetCases();
    const std::string_view path(specs[0].suitePath);
    internal::TopSuite& top = internal::FindOrAddTop(cases, path.substr(0, path.find('.')));
    const std::size_t first = top.entries.size();
    const std::size_t copies = top.copies.size();
    try {
        if (copy) {
            std::unique_ptr<CaseSpec[]> held(new CaseSpec[count]);
            std::copy(specs, specs + count, held.get());
            top.copies.push_back(std::move(held));
            specs = top.copies.back().get();
        }
        for (std::size_t i = 0; i < count; ++i) {
            top.entries.push_back(internal::Entry{&specs[i], true});
        }
        if (top.live == 0) {
            TestRegistry::RegisterTest(top.name, &internal::BuildHelperSuite);
        }
    } catch (...) {
        top.entries.resize(first);
        top.copies.resize(copies);
        throw;
    }
    top.live += count;
    return CaseGroup{&top, first, count};
}

}  // namespace

CaseGroup AddCases(const CaseSpec* specs, std::size_t count) {
    return AddSpecs(specs, count, true);
}

namespace {

// Registers the cases as AddCases does, the case at i with hooks[i] when that is not null (hookOf gives it).
template <class HookOf>
CaseGroup AddCasesHooked(const CaseSpec* specs, std::size_t count, HookOf hookOf) {
    const CaseGroup group = AddSpecs(specs, count, true);
    if (group.suite == nullptr) {
        return group;
    }
    auto& top = *static_cast<internal::TopSuite*>(group.suite);
    auto& table = internal::GetCases().hooks;
    try {
        // The copies are the specs that the cases are built from, and so the keys of their hooks.
        for (std::size_t i = 0; i < group.count; ++i) {
            if (const SuiteHooks* hooks = hookOf(i)) {
                table.emplace(top.entries[group.first + i].spec, hooks);
            }
        }
    } catch (...) {
        RemoveCases(group);
        throw;
    }
    return group;
}

}  // namespace

CaseGroup AddHookedCases(const CaseSpec* specs, std::size_t count, const SuiteHooks& hooks) {
    return AddCasesHooked(specs, count, [&hooks](std::size_t) { return &hooks; });
}

void RemoveCases(const CaseGroup& group) noexcept {
    if (group.suite == nullptr) {
        return;
    }
    internal::Cases& cases = internal::GetCases();
    auto& top = *static_cast<internal::TopSuite*>(group.suite);
    for (std::size_t i = group.first; i < group.first + group.count; ++i) {
        top.entries[i].live = false;
        if (!cases.hooks.empty()) {
            cases.hooks.erase(top.entries[i].spec);
        }
    }
    top.live -= group.count;
    if (top.live == 0) {
        TestRegistry::UnregisterTest(top.name, &internal::BuildHelperSuite);
        if (cases.latest == &top) {
            cases.latest = nullptr;
        }
        cases.suites.erase(cases.suites.find(top.name));
    }
}

void RegisterNamedTest(const char* name, TestFactory factory) {
    TestRegistry::RegisterTest(zuvcore::utility::UTF8to16(name, std::strlen(name), nullptr), factory);
}

void UnregisterNamedTest(const char* name, TestFactory factory) noexcept {
    try {
        TestRegistry::UnregisterTest(zuvcore::utility::UTF8to16(name, std::strlen(name), nullptr), factory);
    } catch (...) {
        // Out of memory while the module unloads: nothing better is left to do than to keep going.
    }
}

void PrepareFileCases() {
    internal::GetCases();
    TestRegistry::PrepareRegistry();
}

bool AddFileCase(FileCases& cases, const CaseSpec& spec) {
    if (cases.groups == nullptr) {
        cases.groups = new std::vector<CaseGroup>();
    }
    auto& groups = *static_cast<std::vector<CaseGroup>*>(cases.groups);
    groups.emplace_back(CaseGroup{nullptr, 0, 0});
    try {
        // The CaseSpec is a constant of the module, which outlives its registration.
        groups.back() = AddSpecs(&spec, 1, false);
    } catch (...) {
        groups.pop_back();
        throw;
    }
    // The cases of a file mostly follow one another in one suite: one group holds them all.
    if (groups.size() > 1) {
        CaseGroup& before = groups[groups.size() - 2];
        const CaseGroup& added = groups.back();
        if (before.suite == added.suite && before.first + before.count == added.first) {
            before.count += added.count;
            groups.pop_back();
        }
    }
    return true;
}

bool AddHookedFileCase(FileCases& cases, const CaseSpec& spec, const SuiteHooks& hooks) {
    auto& table = internal::GetCases().hooks;
    table.emplace(&spec, &hooks);
    try {
        return AddFileCase(cases, spec);
    } catch (...) {
        table.erase(&spec);
        throw;
    }
}

void RemoveFileCases(FileCases& cases) noexcept {
    auto* groups = static_cast<std::vector<CaseGroup>*>(cases.groups);
    if (groups == nullptr) {
        return;
    }
    for (auto group = groups->rbegin(); group != groups->rend(); ++group) {
        RemoveCases(*group);
    }
    delete groups;
    cases.groups = nullptr;
}

namespace {

// The names of a table's or a type list's cases, which the cases keep pointing at.
struct HeldNames {
    std::vector<std::string> names;
    std::vector<CaseSpec> specs;
    // The suite of a typed test's cases; empty for other cases.
    std::string typedSuite;
};

NamedCases AddNamed(std::unique_ptr<HeldNames> held, const SuiteHooks* const* hooks = nullptr) {
    const CaseGroup group = hooks == nullptr ? AddCases(held->specs.data(), held->specs.size())
                                             : AddCasesHooked(held->specs.data(), held->specs.size(),
                                                              [hooks](std::size_t i) { return hooks[i]; });
    held->specs.clear();
    held->specs.shrink_to_fit();
    return NamedCases{held.release(), group};
}

}  // namespace

NamedCases AddRowCases(const char* suitePath, Invoker invoke, void (*body)(), const void* rows, std::size_t rowSize,
                       std::size_t count, value::ObjectWriter writeName, const char* file, long line) {
    auto held = std::make_unique<HeldNames>();
    held->names.reserve(count);
    held->specs.reserve(count);
    const auto* row = static_cast<const unsigned char*>(rows);
    for (std::size_t i = 0; i < count; ++i, row += rowSize) {
        std::string name;
        writeName(name, row);
        held->names.push_back(name.empty() ? IndexName(i, count) : std::move(name));
    }
    row = static_cast<const unsigned char*>(rows);
    for (std::size_t i = 0; i < count; ++i, row += rowSize) {
        held->specs.push_back(
            CaseSpec{suitePath, held->names[i].c_str(), invoke, CaseTarget{body, nullptr, row}, file, line});
    }
    return AddNamed(std::move(held));
}

NamedCases AddTypeCases(const char* suitePath, void (*const* bodies)(), const std::type_info* const* types,
                        std::size_t count, const char* file, long line) {
    return AddHookedTypeCases(suitePath, bodies, types, nullptr, count, file, line);
}

NamedCases AddHookedTypeCases(const char* suitePath, void (*const* bodies)(), const std::type_info* const* types,
                              const SuiteHooks* const* hooks, std::size_t count, const char* file, long line) {
    auto held = std::make_unique<HeldNames>();
    held->names.reserve(count);
    held->specs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        held->names.push_back(check::TypeName(*types[i]));
    }
    for (std::size_t i = 0; i < count; ++i) {
        held->specs.push_back(CaseSpec{suitePath, held->names[i].c_str(), &CallFunction,
                                       CaseTarget{bodies[i], nullptr, nullptr}, file, line});
    }
    NamedCases cases = AddNamed(std::move(held), hooks);
    auto* kept = static_cast<HeldNames*>(cases.names);
    try {
        kept->typedSuite = suitePath;
        internal::NoteTypedCases(kept->typedSuite, &kept->names);
    } catch (...) {
        RemoveCases(cases.group);
        delete kept;
        throw;
    }
    return cases;
}

void RemoveNamedCases(NamedCases& cases) noexcept {
    RemoveCases(cases.group);
    cases.group = CaseGroup{nullptr, 0, 0};
    if (auto* held = static_cast<HeldNames*>(cases.names); held != nullptr && !held->typedSuite.empty()) {
        internal::ForgetTypedCases(held->typedSuite, &held->names);
    }
    delete static_cast<HeldNames*>(cases.names);
    cases.names = nullptr;
}

std::string IndexName(std::size_t index, std::size_t count) {
    std::string name = std::to_string(index);
    const std::size_t width = std::to_string(count == 0 ? 0 : count - 1).size();
    if (name.size() < width) {
        name.insert(0, width - name.size(), '0');
    }
    return name;
}

}  // namespace registration
}  // namespace zuvunittesting
