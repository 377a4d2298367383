// RowTables: the cases of a row table (ZUV_TEST_ROWS and its kin): their names, the row shown in their
// failures, and the one failing case of a row list that was made wrongly.
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zuvunittesting/CheckCore.h>
#include <zuvunittesting/Parameterized.h>
#include <zuvunittesting/TestFailure.h>

#include "checks/CheckReport.h"
#include "tree/CaseNotes.h"

namespace zuvunittesting {
namespace registration {

namespace {

// What a case whose row has a text runs: the row's own invoker and target, with the row shown.
struct RowCase {
    Invoker invoke;
    CaseTarget target;
    value::ObjectWriter writeValue;
    const char* file;
    long line;
};

// What the cases of one table point at, kept until they are taken back.
struct HeldRows {
    std::vector<std::string> names;
    std::vector<RowCase> rowCases;
    std::vector<CaseSpec> specs;
    std::string suitePath;
    std::string error;
    // The path of the suite of rows whose texts tools may ask for (CaseParameters.h), whether each row
    // names its case, and the first row; empty and null when the rows have no text.
    std::string notedSuite;
    std::vector<bool> named;
    const void* firstRow = nullptr;
};

void RunShowingRow(const CaseTarget& target, TestContext& context) {
    const auto& rowCase = *static_cast<const RowCase*>(target.data);
    const check::RowScope scope(rowCase.writeValue, rowCase.target.data);
    try {
        rowCase.invoke(rowCase.target, context);
    } catch (const std::exception&) {
        // Reported here, where the row is still known.
        throw TestFailure(check::EscapedExceptionLine(rowCase.file, rowCase.line));
    }
}

void FailWithError(const CaseTarget& target, TestContext&) {
    const auto& held = *static_cast<const HeldRows*>(target.data);
    const CaseSpec& spec = held.specs.front();
    check::EndWithFailure(check::Failed(held.error.c_str()), check::Site{spec.file, spec.line, ""}, check::Message());
}

NamedCases Register(std::unique_ptr<HeldRows> held, const SuiteHooks* hooks) {
    const CaseGroup group = hooks != nullptr ? AddHookedCases(held->specs.data(), held->specs.size(), *hooks)
                                             : AddCases(held->specs.data(), held->specs.size());
    if (held->error.empty()) {
        held->specs.clear();
        held->specs.shrink_to_fit();
    }
    return NamedCases{held.release(), group};
}

}  // namespace

NamedCases AddRowTable(const char* suitePath, Invoker invoke, void (*body)(), const RowTable& table, const char* file,
                       long line) {
    return AddHookedRowTable(suitePath, invoke, body, table, file, line, nullptr);
}

NamedCases AddHookedRowTable(const char* suitePath, Invoker invoke, void (*body)(), const RowTable& table,
                             const char* file, long line, const SuiteHooks* hooks) {
    auto held = std::make_unique<HeldRows>();
    if (table.error != nullptr) {
        // Suite.Name itself is the case, since there are no rows to name.
        const std::string path(suitePath);
        const std::size_t dot = path.rfind('.');
        held->suitePath = path.substr(0, dot);
        held->names.push_back(dot == std::string::npos ? path : path.substr(dot + 1));
        held->error = table.error;
        held->specs.push_back(CaseSpec{held->suitePath.c_str(), held->names.front().c_str(), &FailWithError,
                                       CaseTarget{nullptr, nullptr, held.get()}, file, line});
        return Register(std::move(held), hooks);
    }
    held->names.reserve(table.count);
    held->rowCases.reserve(table.writeValue != nullptr ? table.count : 0);
    held->specs.reserve(table.count);
    std::vector<bool> named;
    const auto* row = static_cast<const unsigned char*>(table.rows);
    for (std::size_t i = 0; i < table.count; ++i, row += table.rowSize) {
        std::string name;
        table.writeName(name, row, table.list);
        named.push_back(!name.empty());
        held->names.push_back(name.empty() ? IndexName(i, table.count) : std::move(name));
    }
    row = static_cast<const unsigned char*>(table.rows);
    for (std::size_t i = 0; i < table.count; ++i, row += table.rowSize) {
        CaseSpec spec{suitePath, held->names[i].c_str(), invoke, CaseTarget{body, nullptr, row}, file, line};
        if (table.writeValue != nullptr) {
            // The row cases do not move: their room was reserved.
            held->rowCases.push_back(RowCase{invoke, spec.target, table.writeValue, file, line});
            spec.invoke = &RunShowingRow;
            spec.target = CaseTarget{nullptr, nullptr, &held->rowCases.back()};
        }
        held->specs.push_back(spec);
    }
    if (table.writeValue == nullptr) {
        return Register(std::move(held), hooks);
    }
    NamedCases cases = Register(std::move(held), hooks);
    auto* kept = static_cast<HeldRows*>(cases.names);
    try {
        kept->notedSuite = suitePath;
        kept->named = std::move(named);
        internal::NoteRowTable(kept->notedSuite, internal::RowTableNote{&kept->names, &kept->named, table.writeValue,
                                                                        table.rows, table.rowSize});
        kept->firstRow = table.rows;
    } catch (...) {
        RemoveRowTable(cases);
        throw;
    }
    return cases;
}

void RemoveRowTable(NamedCases& cases) noexcept {
    if (const auto* held = static_cast<const HeldRows*>(cases.names); held != nullptr && held->firstRow != nullptr) {
        internal::ForgetRowTable(held->notedSuite, held->firstRow);
    }
    RemoveCases(cases.group);
    cases.group = CaseGroup{nullptr, 0, 0};
    delete static_cast<HeldRows*>(cases.names);
    cases.names = nullptr;
}

}  // namespace registration
}  // namespace zuvunittesting
