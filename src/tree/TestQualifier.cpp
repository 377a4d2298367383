// TestQualifier: the qualified path of the suite being visited, kept in one string during a walk.
#include "tree/TestQualifier.h"

#include <cstddef>

#include <zuvcore/Config.h>
#include <zuvcore/Debug.h>
#include <zuvcore/TextConversion.h>

namespace zuvunittesting {

const UTF16String kPathSeparator = zuvcore::utility::AsciiToUTF16(".", 1);

namespace {

// The source lines that contract reports give for EnterSuite and LeaveSuite; host tools match
// reports on them, so they stay fixed whatever this file looks like.
constexpr long kEnterSuiteContractLine = 52;
constexpr long kLeaveSuiteContractLine = 63;

// Raises the core library's contract error unless inTestSuite is a readable TestSuite object.
void CheckSuiteArgument(const TestSuite& inTestSuite, long line) {
    if (zuvcore::debug::IsValidAddressRange(&inTestSuite, sizeof(TestSuite), false)) {
        return;
    }
    if (zuvcore::debug::BreakAfterContractDialog("zuvcore::debug::IsValidObject(inTestSuite)",
                                                 "..\\..\\src\\TestQualifier", line) &&
        zuvcore::debug::IsDebuggerAttached()) {
        zuvcore::debug::DebugBreak();
    }
    using zuvcore::config::ReplacementValue;
    zuvcore::config::ThrowError(
        0, "$$$/zuvcore/utility/Error/Contract/InputContractViolation=An input contract violation has occurred!", 105,
        25, true, ReplacementValue(), ReplacementValue(), ReplacementValue(), ReplacementValue());
}

}  // namespace

TestQualifier::TestQualifier() = default;

TestQualifier::~TestQualifier() = default;

bool TestQualifier::EnterSuite(TestSuite& inTestSuite) {
    CheckSuiteArgument(inTestSuite, kEnterSuiteContractLine);
    const UTF16String& name = internal::NameOf(inTestSuite);
    const std::size_t oldSize = path.size();
    try {
        path.append(name).append(kPathSeparator);
    } catch (...) {
        // Half an append would leave a path that no LeaveSuite can balance.
        path.resize(oldSize);
        throw;
    }
    return true;
}

bool TestQualifier::LeaveSuite(TestSuite& inTestSuite) {
    CheckSuiteArgument(inTestSuite, kLeaveSuiteContractLine);
    const std::size_t removed = internal::NameOf(inTestSuite).size() + kPathSeparator.size();
    if (removed > path.size()) {
        // Unpaired with an EnterSuite: nothing sensible remains of the path.
        path.clear();
    } else {
        path.resize(path.size() - removed);
    }
    return true;
}

namespace {

// Where the part after the first separator begins within path (path.size() when there is none).
UTF16String::size_type RelativePathOffset(const UTF16String& path) {
    // The separator is one code unit: a search for that unit is cheaper than the general search.
    const UTF16String::size_type separator =
        kPathSeparator.size() == 1 ? path.find(kPathSeparator[0]) : path.find(kPathSeparator);
    if (separator == UTF16String::npos) {
        return path.size();
    }
    return separator + kPathSeparator.size();
}

}  // namespace

UTF16String::size_type TestQualifier::RelativePathStart() const {
    return RelativePathOffset(path);
}

UTF16String TestQualifier::RelativePath() const {
    return path.substr(RelativePathOffset(path));
}

UTF16String TestQualifier::TestPathOf(const UTF16String& name) const {
    UTF16String testPath;
    testPath.reserve(path.size() + name.size());
    testPath.append(path).append(name);
    return testPath;
}

void TestQualifier::WriteDisplayName(zuvcore::UTF16OutputStream& out, const UTF16String& name) const {
    const UTF16String::size_type relative = RelativePathOffset(path);
    out.write(path.data() + relative, path.size() - relative);
    out.write(name.data(), name.size());
}

}  // namespace zuvunittesting
