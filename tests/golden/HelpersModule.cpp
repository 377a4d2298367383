// The golden transcripts' module of the test-writing helpers: every check failing in both forms,
// messages and context, fixtures, rows, types, skipping, escaped exceptions, UTF-8 names, a suite
// shared with SharedModule.cpp, and a hand-written case that uses the checks.
// Failure messages carry line numbers of this file: after editing it, rewrite the expected files with
// ZUV_GOLDEN_UPDATE=1 ctest -L golden and review their diff.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/Testing.h>

namespace {

// Four, Throw and Quiet give the checks a known value, a known exception and a silent return, so
// that each failure below has fixed text. Nearly every test fails on purpose; the lines that pass
// or are not reached show where a check holds or where a test body ends. Two pieces of state
// outlive single tests: the log that the Account fixture fills and a later case prints and clears,
// and a flag that the Watched fixture's TearDown sets for the last test. Those readers need the
// fixture tests to have run first, so the order of declarations matters.
int Four() {
    return 4;
}
int Throw() {
    throw std::logic_error("bad input");
}
int Quiet() {
    return 0;
}

}  // namespace

// --- Every check, non-fatal first and then fatal --------------------------------------------------

ZUV_TEST(Checks, NonFatal) {
    ZUV_CHECK(Four() == 5);
    // Four() returns 4, so this and the checks around it fail one after another; being non-fatal,
    // they let control reach the last line.
    ZUV_CHECK_EQUAL(Four(), 5);
    ZUV_CHECK_NE(Four(), 4);
    ZUV_CHECK_LT(7, 3);
    ZUV_CHECK_LE(7, 3);
    ZUV_CHECK_GT(3, 7);
    ZUV_CHECK_GE(3, 7);
    // The distance is 0.25, twice the allowed 0.125; all three numbers are exact in binary, so
    // rounding plays no part.
    ZUV_CHECK_NEAR(0.5, 0.25, 0.125);
    ZUV_CHECK_THROWS(Quiet());
    // std::out_of_range derives from std::logic_error and not the other way round, so the
    // logic_error that Throw() raises does not match.
    ZUV_CHECK_THROWS_AS(Throw(), std::out_of_range);
    ZUV_CHECK_THROWS_WITH(Throw(), "good input");
    ZUV_CHECK_NOTHROW(Throw());
    ZUV_FAIL_CHECK("recorded, and the test goes on");
}

ZUV_TEST(Checks, FatalEndsTheTest) {
    ZUV_CHECK_EQUAL(1, 2) << "non-fatal first";
    // The first check only records its failure; this one also ends the body, so the line after it
    // must leave no trace in the transcript.
    ZUV_REQUIRE_EQUAL(Four(), 5) << "then the fatal one";
    ZUV_FAIL_CHECK("never recorded");
}

namespace {

// One failing fatal check per row: each ends its own case.
struct FatalForm {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*body)();
};
// The NEAR row fails because 0.1 + 0.2 and 0.3 differ by about 5.6e-17, more than 1e-17. The
// THROWS_AS row calls Quiet(), so it shows the case of no exception at all, where the non-fatal
// test shows one of the wrong type.
const FatalForm kFatalForms[] = {
    {"REQUIRE", [] { ZUV_REQUIRE(Four() == 5); }},
    {"EQUAL", [] { ZUV_REQUIRE_EQUAL(Four(), 5); }},
    {"NE", [] { ZUV_REQUIRE_NE(Four(), 4); }},
    {"LT", [] { ZUV_REQUIRE_LT(7, 3); }},
    {"LE", [] { ZUV_REQUIRE_LE(7, 3); }},
    {"GT", [] { ZUV_REQUIRE_GT(3, 7); }},
    {"GE", [] { ZUV_REQUIRE_GE(3, 7); }},
    {"NEAR", [] { ZUV_REQUIRE_NEAR(0.1 + 0.2, 0.3, 1e-17); }},
    {"THROWS", [] { ZUV_REQUIRE_THROWS(Quiet()); }},
    {"THROWS_AS", [] { ZUV_REQUIRE_THROWS_AS(Quiet(), std::logic_error); }},
    {"THROWS_WITH", [] { ZUV_REQUIRE_THROWS_WITH(Throw(), "other text"); }},
    {"NOTHROW", [] { ZUV_REQUIRE_NOTHROW(Throw()); }},
};

}  // namespace

ZUV_TEST_ROWS(Checks, Fatal, kFatalForms, form) {
    // The failing check sits inside the lambda, so ending the case takes more than returning from
    // the lambda: the next line would otherwise record a second failure.
    form.body();
    ZUV_FAIL_CHECK("never reached after a fatal check");
}

ZUV_TEST(Checks, Fail) {
    ZUV_FAIL("the test ends here") << "with " << 2 << " parts";
}

ZUV_TEST(Checks, MessagesAndContext) {
    for (int row = 0; row < 3; ++row) {
        ZUV_CAPTURE(row);
        ZUV_INFO("pass " << row + 1 << " of 3");
        // Only row 1 fails, since 0 % 2 and 2 % 2 are 0; its failure carries row = 1 and "pass 2
        // of 3".
        ZUV_CHECK_EQUAL(row % 2, 0) << "odd row " << row;
    }
    // The capture and the info belong to the loop body's scope, which has ended, so this failure
    // must show neither.
    ZUV_CHECK(false) << "outside the loop, no context";
}

ZUV_TEST(Checks, FromThreads) {
    std::thread worker([] { ZUV_CHECK_EQUAL(std::string("worker"), std::string("main")); });
    // Joining is required: destroying a std::thread that is still joinable calls std::terminate.
    worker.join();
}

// --- Values in failure messages ---------------------------------------------------------------

namespace shop {
struct Money {
    long cents;
    // The equality check needs this operator to compare two amounts.
    bool operator==(const Money& other) const { return cents == other.cents; }
};
// Splits the cents into tens and units so that a zero is kept: 1250 gives "12.50 EUR" and 1205
// gives "12.05 EUR". It stands in Money's namespace, where argument-dependent lookup can find it.
std::string ZuvValueText(const Money& money) {
    return std::to_string(money.cents / 100) + "." + std::to_string(money.cents % 100 / 10) +
           std::to_string(money.cents % 10) + " EUR";
}
enum class Colour { kRed, kGreen };
}  // namespace shop

ZUV_TEST(Values, EveryKind) {
    std::vector<int> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(i);
    }
    std::vector<int> other = many;
    // The one difference is at index 20 of 40, in the middle, the part that shortening would drop;
    // longer differs only by an extra element at the end.
    other[20] = -1;
    std::vector<int> longer = many;
    longer.push_back(40);
    const char* text = "same text";
    // The string holds its own copy of the characters, so the two pointers differ while the
    // contents match; comparing addresses would turn the results of both checks on them round.
    const std::string copy = "same text";
    ZUV_CHECK_EQUAL(0.1 + 0.2, 0.3);
    ZUV_CHECK_EQUAL(1.0f / 3.0f, 0.333f);
    ZUV_CHECK_EQUAL(true, false);
    ZUV_CHECK_EQUAL('a', '\n');
    ZUV_CHECK_EQUAL(std::string("tab\there"), std::string("quote\"d"));
    ZUV_CHECK_EQUAL(zuvcore::UTF16String(u"A\u00E9"), zuvcore::UTF16String(u"A"));
    ZUV_CHECK_EQUAL(text, copy.c_str()) << "C strings compare by content: this passes";
    ZUV_CHECK_NE(text, copy.c_str());
    ZUV_CHECK_EQUAL(static_cast<const int*>(nullptr), nullptr);
    ZUV_CHECK_EQUAL(shop::Colour::kRed, shop::Colour::kGreen);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    ZUV_CHECK_EQUAL((std::vector<int>{1, 2, 3}), (std::vector<int>{1, 2}));
    ZUV_CHECK_EQUAL(many, longer) << "long containers are elided in the middle";
    ZUV_CHECK_EQUAL(many, other) << "unless that would hide the difference";
    ZUV_CHECK_EQUAL((std::map<std::string, int>{{"a", 1}}), (std::map<std::string, int>{{"b", 2}}));
    ZUV_CHECK_EQUAL(std::make_tuple(1, "two", 3.5), std::make_tuple(1, "two", 4.5));
    ZUV_CHECK_EQUAL(std::optional<int>(3), std::optional<int>());
    ZUV_CHECK_EQUAL(shop::Money{1250}, shop::Money{1205});
    // The built-in < would convert -1 to the largest unsigned value and give false.
    ZUV_CHECK_LT(-1, 0u) << "mixed signs compare by value: this passes";
}

// --- Fixtures ---------------------------------------------------------------------------------

namespace {

// A function-local static is built on first use, so the log exists whenever a fixture first writes
// to it.
std::vector<std::string>& FixtureLog() {
    static std::vector<std::string> log;
    return log;
}

class Account {
public:
    Account() { FixtureLog().push_back("construct"); }
    ~Account() { FixtureLog().push_back("destroy"); }

protected:
    void SetUp() {
        balance = 100;
        FixtureLog().push_back("SetUp");
    }
    // Logs the balance the body left behind: 70 after Withdraws, -30 after the overdraft, and 100
    // after the throw, which comes before any change.
    void TearDown() { FixtureLog().push_back("TearDown, balance " + std::to_string(balance)); }

    int balance = 0;
};

}  // namespace

ZUV_TEST_F(Account, Withdraws) {
    FixtureLog().push_back("body Withdraws");
    balance -= 30;
    ZUV_CHECK_EQUAL(balance, 70);
}

ZUV_TEST_F(Account, FailsAndIsTornDown) {
    FixtureLog().push_back("body FailsAndIsTornDown");
    balance -= 130;
    // 100 - 130 is -30, so this fatal check fails; the log then shows whether TearDown still ran.
    ZUV_REQUIRE_GE(balance, 0) << "overdrawn";
}

ZUV_TEST_F(Account, ThrowsAndIsTornDown) {
    FixtureLog().push_back("body ThrowsAndIsTornDown");
    throw std::runtime_error("lost connection");
}

// Writes what the fixture tests did, in order, to the run's stream.
ZUV_TEST_CONTEXT(AccountLog, Order, context) {
    for (const std::string& entry : FixtureLog()) {
        context.TraceOut() << "    " << entry << zuvunittesting::LineEnd;
    }
    // Emptied after printing, so that a repeated run in the same process does not print old
    // entries again.
    FixtureLog().clear();
}

// --- Rows and types ---------------------------------------------------------------------------

namespace {

struct Square {
    int in;
    int out;
};
// Row 3 is the failing one: 3 * 3 is 9, not 10. Eleven rows take the indexes up to two digits.
const Square kSquares[] = {{0, 0},  {1, 1},  {2, 4},  {3, 10}, {4, 16},  {5, 25},
                           {6, 36}, {7, 49}, {8, 64}, {9, 81}, {10, 100}};

struct Word {
    const char* name;
    std::string text;
    std::size_t length;
};
// The umlaut row fails, because one character takes two bytes in UTF-8 and size() counts bytes.
const std::vector<Word> kWords = {{"empty", "", 0}, {"short", "ab", 2}, {"umlaut", "\xC3\xA4", 1}, {"", "abc", 3}};

}  // namespace

ZUV_TEST_ROWS(Rows, Square, kSquares, row) {
    ZUV_CHECK_EQUAL(row.in * row.in, row.out);
}

ZUV_TEST_ROWS(Rows, Length, kWords, row) {
    ZUV_CHECK_EQUAL(row.text.size(), row.length) << "bytes, not characters";
}

ZUV_TEST_TYPES(Types, DefaultIsEmpty, T, std::string, std::vector<int>, std::optional<int>) {
    // Compares two value-initialised objects, so a type added to the list needs a default
    // constructor and ==.
    ZUV_CHECK(T() == T());
}

ZUV_TEST_TYPES(Types, Size, T, char, short, int, long long) {
    // long long has at least 64 bits, 8 bytes, and so fails the limit of 4.
    ZUV_CHECK_LE(sizeof(T), 4u) << "too wide";
}

// --- Skipping and escaped exceptions ----------------------------------------------------------

ZUV_TEST(Skips, NeedsANetwork) {
    ZUV_SKIP("no network in this build") << ", try again online";
    ZUV_FAIL("not reached");
}

ZUV_TEST(Skips, AfterAFailure) {
    ZUV_CHECK_EQUAL(1, 2);
    ZUV_SKIP("a failure before the skip still fails the test");
}

namespace parser {
// Still a std::exception by inheritance, so a handler for that base can read its message, while
// its own type is the derived one.
struct SyntaxError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};
}  // namespace parser

ZUV_TEST(Escapes, Standard) {
    throw std::out_of_range("index 7 of 3");
}

ZUV_TEST(Escapes, Derived) {
    ZUV_CHECK(false) << "collected before the exception";
    throw parser::SyntaxError("unexpected ';'");
}

// Empty on purpose: its place after two escaped exceptions shows that the run continues.
ZUV_TEST(Escapes, RunGoesOn) {}

// --- UTF-8 names ------------------------------------------------------------------------------

ZUV_TEST(Unicode, Größe) {}
ZUV_TEST(Unicode, Grün) {
    // Both strings are 5 bytes long in UTF-8, so they differ in content and not in length.
    ZUV_CHECK_EQUAL(std::string("grün"), std::string("gruen")) << "Umlaut ü";
}
ZUV_TEST_IN(Unicode.Über, Straße) {}

// --- A suite shared with SharedModule.cpp -------------------------------------------------------

ZUV_TEST(Shared, FromHelpers) {}
ZUV_TEST_IN(Shared.Inner, FromHelpers) {}

// --- A hand-written case that uses the checks -------------------------------------------------

namespace {

class HandWritten : public zuvunittesting::TestCaseBase {
public:
    // The 4 is the number of characters in "Case" and must change with the name.
    HandWritten() : TestCaseBase(zuvcore::utility::AsciiToUTF16("Case", 4)) {}
    void RunTest(zuvunittesting::TestContext&) override {
        ZUV_CHECK_EQUAL(Four(), 5);
        ZUV_CHECK_GT(Four(), 9);
        // Thrown after two recorded failures, so the case ends by exception with both already
        // collected.
        throw zuvunittesting::TestError();
    }
};

// Each call builds a new suite holding one new case; registration passes the function's address,
// not a finished suite.
zuvunittesting::Test* CreateHand() {
    auto* suite = new zuvunittesting::TestSuite("Hand");
    suite->AddTest(new HandWritten());
    return suite;
}

}  // namespace

ZUV_REGISTER_TEST("Hand", &CreateHand);

// --- Conditions split at their comparison, checks as conditions, threads of a test -------------
// (Included here, so that the lines above keep their numbers in the older transcripts.)
#include <zuvunittesting/TestThreads.h>

namespace {

struct Parsed {
    int value;
    bool ok;
};
// Looks at the first character alone, so text must not be null: "4" gives {4, true} and "x" gives
// {0, false}.
Parsed Parse(const char* text) {
    return text[0] == '4' ? Parsed{4, true} : Parsed{0, false};
}

// A helper that ends only itself after a failed check.
void CheckParsed(const char* text, int expected) {
    const Parsed parsed = Parse(text);
    // The check doubles as a condition: a failure is recorded, then the plain return leaves this
    // helper while its caller goes on.
    if (!ZUV_CHECKED(parsed.ok)) {
        return;
    }
    ZUV_CHECK(parsed.value == expected);
}

}  // namespace

ZUV_TEST(Decomposed, EveryComparison) {
    const int x = Four();
    const std::string name = "zuv";
    const char* text = "same text";
    const std::string copy = "same text";
    const std::optional<int> none;
    ZUV_CHECK(x == 3);
    ZUV_CHECK(x != 4);
    ZUV_CHECK(x < 3);
    ZUV_CHECK(x <= 3);
    ZUV_CHECK(x > 5);
    ZUV_REQUIRE(x >= 4) << "passes";
    // The built-in comparison would be true, as -1 turns into a huge unsigned value; compared by
    // value it is false and the check fails.
    ZUV_CHECK(-1 > 1u) << "mixed signs compare by value";
    ZUV_CHECK(text == copy.c_str()) << "C strings compare by content: this passes";
    ZUV_CHECK(name == "zuw");
    ZUV_CHECK(0.1 + 0.2 == 0.3);
    ZUV_CHECK(none == 3);
    // 4 * 2 is 8, below 9. This fatal failure comes last because nothing after it would run.
    ZUV_REQUIRE(x * 2 >= 9);
}

ZUV_TEST(Decomposed, OtherConditions) {
    const bool ready = false;
    const int* nothing = nullptr;
    const unsigned flags = 3;
    const std::optional<int> none;
    ZUV_CHECK(ready);
    ZUV_CHECK(!true);
    ZUV_CHECK(false) << "a literal shows no value";
    ZUV_CHECK(nothing);
    ZUV_CHECK(none);
    ZUV_CHECK(flags & 4u);
    // The left side is false for the null pointer, so *nothing must not be evaluated; losing the
    // short circuit would dereference null.
    ZUV_CHECK(nothing != nullptr && *nothing == 1) << "&& keeps its short circuit";
    ZUV_CHECK(Four() == 4 && ready);
    ZUV_CHECK((Four() == 5)) << "parentheses keep the comparison whole";
}

ZUV_TEST(Decomposed, HelperEndsOnlyItself) {
    CheckParsed("x", 4);
    // "x" stops at the ok check; "4" gets past it and fails on the value, 4 against 5.
    CheckParsed("4", 5);
    ZUV_CHECK(zuvunittesting::HasFailure()) << "this passes";
    // Both failures from the helper were non-fatal, so this condition is false and the check
    // fails.
    ZUV_CHECK(zuvunittesting::HasFatalFailure());
}

ZUV_TEST(Decomposed, FatalInAThread) {
    {
        // The inner block ends the worker's lifetime before the check below asks for a fatal
        // failure.
        zuvunittesting::TestThread worker([] {
            ZUV_REQUIRE(Four() == 5) << "ends only the thread";
            ZUV_FAIL_CHECK("never reached");
        });
    }
    ZUV_CHECK(zuvunittesting::HasFatalFailure()) << "this passes";
    zuvunittesting::TestThread thrower([] { throw std::runtime_error("lost the file"); });
    thrower.join();
    ZUV_CHECK_EQUAL(Four(), 4) << "the test goes on";
}

namespace {

// Carries what TearDown saw over to a later test; it stays false until the Watched test has been
// torn down.
bool tornDownAfterFatal = false;

class Watched {
protected:
    void TearDown() { tornDownAfterFatal = zuvunittesting::HasFatalFailure(); }
};

}  // namespace

ZUV_TEST_F(Watched, FailsFatally) {
    ZUV_REQUIRE(Four() == 5);
}

ZUV_TEST(Decomposed, TearDownSawTheFatalFailure) {
    // Depends on FailsFatally having run earlier in the same process; run alone, it reads the
    // initial false and fails.
    ZUV_CHECK(tornDownAfterFatal);
}
