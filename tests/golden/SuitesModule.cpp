// Suite hooks and environments for the golden transcripts: each hook and body says on standard error
// what it does, so that the transcripts show their order among the runs and the stray lines.
#include <cstdio>
#include <stdexcept>

#include <zuvunittesting/Environment.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/TestMacros.h>

namespace {

void Log(const char* text) {
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
}

// Set by Control.BreakDatabase: every later run's Database environment fails its SetUp.
bool databaseDown = false;

}  // namespace

class Database : public zuvunittesting::Environment {
public:
    void SetUp() override {
        Log("Database::SetUp");
        ZUV_REQUIRE(!databaseDown) << "the database is down";
    }
    void TearDown() override { Log("Database::TearDown"); }
};
ZUV_ENVIRONMENT(Database);

class Network : public zuvunittesting::Environment {
public:
    void SetUp() override { Log("Network::SetUp"); }
    void TearDown() override { Log("Network::TearDown"); }
};
ZUV_ENVIRONMENT(Network);

// Hooks around the fixture's tests; ZUV_TEST(Ledger, Plain) shares the suite but not the fixture.
class Ledger {
protected:
    static void SetUpSuite() { Log("Ledger::SetUpSuite"); }
    static void TearDownSuite() { Log("Ledger::TearDownSuite"); }
};
ZUV_TEST_F(Ledger, Adds) {
    Log("body Ledger.Adds");
}
ZUV_TEST(Ledger, Plain) {
    Log("body Ledger.Plain");
}
ZUV_TEST_F(Ledger, Subtracts) {
    Log("body Ledger.Subtracts");
}

// A set-up that fails a check, then a fatal one: both fail each test; the bodies never run, the
// tear-down still does.
class Broken {
public:
    static void SetUpSuite() {
        Log("Broken::SetUpSuite");
        ZUV_CHECK_EQUAL(1 + 1, 3) << "arithmetic";
        ZUV_REQUIRE(false) << "no connection";
        Log("never here");
    }
    static void TearDownSuite() { Log("Broken::TearDownSuite"); }
};
ZUV_TEST_F(Broken, First) {
    Log("body Broken.First");
}
ZUV_TEST_F(Broken, Second) {
    Log("body Broken.Second");
}

// A set-up that throws, and one that skips itself.
class Throwing {
public:
    static void SetUpSuite() { throw std::runtime_error("no database"); }
};
ZUV_TEST_F(Throwing, One) {
    Log("body Throwing.One");
}

class Offline {
public:
    static void SetUpSuite() { ZUV_SKIP("no network"); }
};
ZUV_TEST_F(Offline, Fetches) {
    Log("body Offline.Fetches");
}

// A tear-down that fails: the tests passed before it; the run fails by the stray line.
class Leaky {
public:
    static void TearDownSuite() {
        Log("Leaky::TearDownSuite");
        ZUV_CHECK(false) << "2 handles leaked";
        throw std::logic_error("closed twice");
    }
};
ZUV_TEST_F(Leaky, Runs) {
    Log("body Leaky.Runs");
}

// A set-up that ends the run as a TestError does in a body.
class Fatal {
public:
    static void SetUpSuite() { throw zuvunittesting::TestError(); }
    static void TearDownSuite() { Log("Fatal::TearDownSuite"); }
};
ZUV_TEST_F(Fatal, One) {
    Log("body Fatal.One");
}
ZUV_TEST_F(Fatal, Two) {
    Log("body Fatal.Two");
}

ZUV_TEST(Control, BreakDatabase) {
    databaseDown = true;
}
