// RunScopes: environments and suite hooks, set up lazily around the tests of a run and torn down after.
#include "run/RunScopes.h"

#include <algorithm>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/CheckSupport.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/ValueText.h>

#include "run/RunningTest.h"

namespace zuvunittesting {

namespace internal {

namespace {

// Never destroyed: a module's static environment may be destroyed after the library's statics, at
// the exit of a process that never unloaded it, and takes itself back then.
std::vector<Environment*>& Environments() {
    static auto* environments = new std::vector<Environment*>();
    return *environments;
}

// Never destroyed, for the same reason: a host may delete the tree at its exit.
std::unordered_map<const TestCaseBase*, const registration::SuiteHooks*>& HookTable() {
    static auto* table = new std::unordered_map<const TestCaseBase*, const registration::SuiteHooks*>();
    return *table;
}

UTF16String Decode(const std::string& utf8) {
    return zuvcore::utility::UTF8to16(utf8.data(), utf8.size(), nullptr);
}

// "exception escaped <label>: std::runtime_error "text"" for the standard exception being handled.
UTF16String EscapedLine(const std::string& label, const std::exception& exception) {
    std::string text = "exception escaped " + label + ": " + check::TypeName(typeid(exception)) + ' ';
    value::AppendQuoted(text, std::string_view(exception.what()));
    return Decode(text);
}

// Runs call(data) as a test body would run, its checks failing under label ("Account::SetUpSuite"),
// and keeps how it failed. Nothing escapes but running out of memory while keeping it.
template <class Call>
SetUpFailure RunGuarded(const std::string& label, Call&& call) {
    SetUpFailure failure;
    // No trace stream: a set-up that skips itself writes its reason at each test it covers instead.
    TestContext quiet;
    const UTF16String path = Decode("root." + label);
    RunningTest::Begin(path, quiet);
    try {
        call();
    } catch (const SkipSignal& skip) {
        failure.skipped = true;
        failure.skipReason = skip.reason;
    } catch (const TestFailure&) {
        failure.ended = std::current_exception();
    } catch (const TestError&) {
        failure.ended = std::current_exception();
    } catch (const std::exception& exception) {
        failure.ended = std::make_exception_ptr(TestFailure(EscapedLine(label, exception)));
    } catch (...) {
        failure.ended = std::current_exception();
    }
    RunningTest::Close();
    if (RunningTest::HasFailures()) {
        failure.lines = RunningTest::TakeFailures();
    }
    return failure;
}

// The text of what ended a tear-down, as a test's record would show it.
UTF16String EndedText(const std::exception_ptr& ended) {
    try {
        std::rethrow_exception(ended);
    } catch (const TestFailure& failure) {
        return UTF16String(failure.GetMessage());
    } catch (const TestError& error) {
        return UTF16String(error.GetMessage());
    } catch (...) {
        return u"Unknown Error!";
    }
}

// A tear-down runs like a set-up; whatever failed in it belongs to no test: each failure is a stray
// line, counted for the end of the run.
template <class Call>
void TearDown(const std::string& label, Call&& call) noexcept {
    try {
        SetUpFailure failure = RunGuarded(label, call);
        const std::string prefix = "zuvunittesting: " + label + " failed: ";
        for (const UTF16String& line : failure.lines) {
            RunningTest::ReportStray(prefix.c_str(), line);
        }
        if (failure.ended != nullptr) {
            RunningTest::ReportStray(prefix.c_str(), EndedText(failure.ended));
        }
    } catch (...) {
        RunningTest::ReportStray("zuvunittesting: ", Decode(label + " failed: out of memory"));
    }
}

std::string EnvironmentLabel(const Environment& environment, const char* member) {
    return check::TypeName(typeid(environment)) + "::" + member;
}

std::string SuiteLabel(const registration::SuiteHooks& hooks, const char* member) {
    return check::TypeName(*hooks.fixture) + "::" + member;
}

}  // namespace

void AttachSuiteHooks(const TestCaseBase& testCase, const registration::SuiteHooks& hooks) {
    HookTable()[&testCase] = &hooks;
}

void DetachSuiteHooks(const TestCaseBase& testCase) noexcept {
    HookTable().erase(&testCase);
}

bool AnyRunScopes() noexcept {
    return !Environments().empty() || !HookTable().empty();
}

void SetUpFailure::Replay(TestContext& context) const {
    for (const UTF16String& line : lines) {
        UTF16String copy = line;
        RunningTest::Add(copy);
    }
    if (skipped) {
        if (context.HasTraceOut()) {
            context.TraceOut() << UTF16String(u"Skipped: ") << skipReason << LineEnd;
        }
        throw SkipSignal{skipReason};
    }
    if (ended != nullptr) {
        std::rethrow_exception(ended);
    }
}

RunScopes::~RunScopes() {
    Leave(0);
}

void RunScopes::EnterRun() {
    if (runEntered_) {
        return;
    }
    runEntered_ = true;
    // A copy: an environment's SetUp may not change the registered ones under this loop.
    const std::vector<Environment*> environments = Environments();
    environmentsUp_.reserve(environments.size());
    for (Environment* environment : environments) {
        environmentsUp_.push_back(environment);
        environmentFailure_ = RunGuarded(EnvironmentLabel(*environment, "SetUp"), [&] { environment->SetUp(); });
        if (environmentFailure_.Failed()) {
            // The later environments are not set up: the run's tests fail with this one's text.
            break;
        }
    }
}

const SetUpFailure* RunScopes::EnterCase(const TestCaseBase& testCase, std::size_t depth) {
    if (environmentFailure_.Failed()) {
        return &environmentFailure_;
    }
    const auto& table = HookTable();
    if (table.empty()) {
        return nullptr;
    }
    const auto found = table.find(&testCase);
    if (found == table.end()) {
        return nullptr;
    }
    const registration::SuiteHooks* hooks = found->second;
    for (const OpenHooks& open : open_) {
        if (open.hooks->key == hooks->key) {
            return open.failure.Failed() ? &open.failure : nullptr;
        }
    }
    // A fixture's suite is the top-level suite named after it (depth 2); its hooks close with it.
    open_.push_back(OpenHooks{hooks, std::min<std::size_t>(depth, 2), SetUpFailure()});
    OpenHooks& open = open_.back();
    if (hooks->setUp != nullptr) {
        open.failure = RunGuarded(SuiteLabel(*hooks, "SetUpSuite"), [hooks] { hooks->setUp(); });
    }
    return open.failure.Failed() ? &open.failure : nullptr;
}

void RunScopes::Leave(std::size_t depth) noexcept {
    while (!open_.empty() && open_.back().depth > depth) {
        const registration::SuiteHooks* hooks = open_.back().hooks;
        open_.pop_back();
        if (hooks->tearDown != nullptr) {
            std::string label;
            try {
                label = SuiteLabel(*hooks, "TearDownSuite");
            } catch (...) {
                label = "TearDownSuite";
            }
            TearDown(label, [hooks] { hooks->tearDown(); });
        }
    }
    if (depth != 0) {
        return;
    }
    while (!environmentsUp_.empty()) {
        Environment* environment = environmentsUp_.back();
        environmentsUp_.pop_back();
        std::string label;
        try {
            label = EnvironmentLabel(*environment, "TearDown");
        } catch (...) {
            label = "Environment::TearDown";
        }
        TearDown(label, [environment] { environment->TearDown(); });
    }
}

}  // namespace internal

Environment::~Environment() {
    RemoveEnvironment(*this);
}

void Environment::SetUp() {}

void Environment::TearDown() {}

void AddEnvironment(Environment& environment) {
    auto& environments = internal::Environments();
    if (std::find(environments.begin(), environments.end(), &environment) == environments.end()) {
        environments.push_back(&environment);
    }
}

void RemoveEnvironment(Environment& environment) noexcept {
    auto& environments = internal::Environments();
    environments.erase(std::remove(environments.begin(), environments.end(), &environment), environments.end());
}

}  // namespace zuvunittesting
