// An example test module: the ways a module defines tests, with passing and failing ones.
#include <stdexcept>
#include <string>
#include <vector>

#include <zuvunittesting/Testing.h>
#include <zuvunittesting/Trace.h>

namespace {

int Add(int a, int b) {
    return a + b;
}

}  // namespace

// --- Test functions, grouped into suites by name -----------------------------------------------

ZUV_TEST(Arithmetic, Addition) {
    ZUV_CHECK_EQUAL(Add(2, 2), 4);
    ZUV_CHECK(Add(-1, 1) == 0);
}

ZUV_TEST(Arithmetic, Overflow) {
    // Checks that fail on purpose, to show how failures are reported: both are recorded, and the
    // test fails once.
    ZUV_CHECK_EQUAL(Add(2, 2), 5) << "on purpose";
    ZUV_CHECK_LT(Add(1, 1), 2);
}

// One body over a table: each row is a test of its own (Arithmetic.Sums.zero, ...).
namespace {
struct Sum {
    const char* name;
    int a;
    int b;
    int sum;
};
const Sum kSums[] = {{"zero", 0, 0, 0}, {"negative", -2, -3, -5}, {"mixed", -2, 3, 1}};
}  // namespace

ZUV_TEST_ROWS(Arithmetic, Sums, kSums, row) {
    ZUV_CHECK_EQUAL(Add(row.a, row.b), row.sum);
}

// --- A fixture: a fresh object for every run, with its set-up and tear-down --------------------

namespace {
class Stack {
protected:
    void SetUp() { values.assign({1, 2, 3}); }
    std::vector<int> values;
};
}  // namespace

ZUV_TEST_F(Stack, PopsTheTop) {
    values.pop_back();
    ZUV_REQUIRE_EQUAL(values.size(), 2u);
    ZUV_CHECK_EQUAL(values.back(), 2);
}

// A test in a nested suite, and one that writes a line to the run's stream (Trace.h, no context).
ZUV_TEST_IN(Containers.Vector, Grows) {
    std::vector<int> values(10000, 7);
    ZUV_CHECK_EQUAL(values.size(), 10000u);
    ZUV_CHECK_THROWS_AS(values.at(10000), std::out_of_range);
}

ZUV_TEST(Containers, ParseNumber) {
    std::size_t used = 0;
    ZUV_CHECK_EQUAL(std::stoi("42", &used), 42);
    ZUV_CHECK_EQUAL(used, 2u);
    // A body may write to the run's stream; its text appears before the test's record.
    zuvunittesting::Trace("    parsed \"42\" \xE2\x9C\x93");
}

// A standard exception that escapes a body fails that test, naming its type and what(); the run goes on.
ZUV_TEST(Containers, ParseWord) {
    ZUV_CHECK_EQUAL(std::stoi("word"), 0);
}

// One body over a list of types: Text.StartsEmpty.std::string, Text.StartsEmpty.std::u16string.
ZUV_TEST_TYPES(Text, StartsEmpty, T, std::string, std::u16string) {
    ZUV_CHECK(T().empty());
}

ZUV_TEST(Text, Größe) {
    const std::string text =
        "Gr\xC3\xB6\xC3\x9F"
        "e";
    ZUV_CHECK_EQUAL(text.size(), 7u) << "bytes of UTF-8";
}

ZUV_TEST(Text, Skipped) {
    ZUV_SKIP("the example has no network");
}

// --- Without the macros: a suite built by a factory, registered by name ------------------------

namespace {

void MissingResource() {
    // An error that makes every further test pointless: the run stops here.
    throw zuvunittesting::TestError();
}

// Runs last (registered names are installed in order): it stops the run.
zuvunittesting::Test* CreateZFinal() {
    auto* suite = new zuvunittesting::TestSuite("ZFinal");
    suite->AddTest(
        new zuvunittesting::TestFunction(zuvcore::utility::AsciiToUTF16("MissingResource", 15), &MissingResource));
    suite->AddTest(new zuvunittesting::TestFunction(zuvcore::utility::AsciiToUTF16("NeverRuns", 9), [] {}));
    return suite;
}

}  // namespace

ZUV_REGISTER_TEST("ZFinal", &CreateZFinal);
