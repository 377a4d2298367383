// Tests of the test registry: the order of installation, duplicates, failing factories, reinstallation.
//
// The registry lives as long as this program and cannot be emptied, so every test registers names of
// its own and looks only at the root's children that carry its own prefix.
#include <zuvunittesting/TestRegistry.h>

#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/TestDriver.h>

#include "FailingAllocator.h"
#include "TestSupport.h"

// The program links the failing allocator of FailingAllocator.h: allocations are counted, and fail on
// demand, to see what installation allocates and to make the root suite unable to grow.
namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::Utf8;

void Passes() {}

bool gAnythingRegistered = false;

void Register(const char* name, TestFactory factory) {
    gAnythingRegistered = true;
    TestRegistry::RegisterTest(U(name), factory);
}

TestSuite& Root() {
    return TestDriver::Instance()->GetRootSuite();
}

// The names of the root's children that begin with prefix, in the root's order.
std::vector<std::string> ChildrenStartingWith(const std::string& prefix) {
    std::vector<std::string> names;
    for (const Test* child : Root().GetChildren()) {
        const std::string name = Utf8(child->GetName());
        if (name.compare(0, prefix.size(), prefix) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

class TestRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { TestDriver::Terminate(); }
    void TearDown() override { TestDriver::Terminate(); }
};

// Defined first, so that in a run of the whole program it finds the registry still empty.
TEST_F(TestRegistryTest, InstallingAnEmptyRegistryCreatesTheDriverAndAddsNothing) {
    if (gAnythingRegistered) {
        GTEST_SKIP() << "another test registered first";
    }
    TestRegistry::InstallRegisteredTests();
    const long before = zuvtest::allocation::AllocationCount();
    TestSuite& root = Root();
    EXPECT_EQ(zuvtest::allocation::AllocationCount(), before) << "the driver did not exist after the installation";
    EXPECT_TRUE(root.GetChildren().empty());
}

int gQuietCalls = 0;
Test* MakeQuiet() {
    ++gQuietCalls;
    return new TestSuite("Quiet");
}

TEST_F(TestRegistryTest, RegisteringCallsNoFactory) {
    const int before = gQuietCalls;
    Register("Quiet", &MakeQuiet);
    Register("Quiet", &MakeQuiet);
    EXPECT_EQ(gQuietCalls, before);
}

const char* const kOrderNames[] = {"Order.B",      "Order.A",     "Order.Zeta",  "Order.alpha",
                                   "Order.Test10", "Order.Test9", "Order.Test2", "Order.Test"};

template <std::size_t I>
Test* MakeOrdered() {
    return new TestFunction(U(kOrderNames[I]), &Passes);
}

template <std::size_t... I>
void RegisterOrdered(std::index_sequence<I...>) {
    (Register(kOrderNames[I], &MakeOrdered<I>), ...);
}

TEST_F(TestRegistryTest, TestsAreAddedAfterExistingNodesInCodeUnitOrderOfTheirNames) {
    RegisterOrdered(std::make_index_sequence<sizeof(kOrderNames) / sizeof(kOrderNames[0])>());
    Root().AddTest(new TestSuite("Order.Existing"));
    TestRegistry::InstallRegisteredTests();
    const std::vector<std::string> expected{"Order.Existing", "Order.A",     "Order.B",    "Order.Test", "Order.Test10",
                                            "Order.Test2",    "Order.Test9", "Order.Zeta", "Order.alpha"};
    EXPECT_EQ(ChildrenStartingWith("Order."), expected);
    EXPECT_EQ(Utf8(Root().GetChildren().front()->GetName()), "Order.Existing");
}

int gFirstDuplicateCalls = 0;
Test* MakeFirstDuplicate() {
    ++gFirstDuplicateCalls;
    return new TestSuite("Dup.First");
}
Test* MakeSecondDuplicate() {
    ADD_FAILURE() << "the second factory of a name was called";
    return new TestSuite("Dup.Second");
}

TEST_F(TestRegistryTest, ADuplicateNameKeepsTheFirstFactory) {
    const int before = gFirstDuplicateCalls;
    Register("Dup.X", &MakeFirstDuplicate);
    Register("Dup.X", &MakeSecondDuplicate);
    TestRegistry::InstallRegisteredTests();
    EXPECT_EQ(gFirstDuplicateCalls, before + 1);
    EXPECT_EQ(ChildrenStartingWith("Dup."), std::vector<std::string>{"Dup.First"});
}

Test* MakeRenamedSuite() {
    auto* suite = new TestSuite("Actual");
    suite->AddTest(new TestFunction(U("Case"), &Passes));
    return suite;
}

TEST_F(TestRegistryTest, ATestStandsInPathsUnderItsOwnNameNotItsRegisteredName) {
    Register("Registered.Key", &MakeRenamedSuite);
    TestRegistry::InstallRegisteredTests();
    zuvcore::oUTF16StringStream stream;
    TestDriver& driver = *TestDriver::Instance();
    driver.Context().SetTraceOut(stream);
    driver.List(U("Actual"));
    driver.List(U("Registered"));
    EXPECT_EQ(Utf8(stream.view()),
              "Installed tests (Actual):\r\n"
              "-------------------------\r\n"
              "Actual.Case\r\n"
              "\r\n"
              "Installed tests (Registered):\r\n"
              "-----------------------------\r\n"
              "\r\n");
}

// A factory's own exception, to tell it from anything the library might throw.
struct FactoryFailure {
    int code;
};

bool gThrowingFactoryFails = false;
int gThrowCalls[3] = {0, 0, 0};

Test* MakeThrowA() {
    ++gThrowCalls[0];
    return new TestSuite("Throw.A");
}
Test* MakeThrowB() {
    ++gThrowCalls[1];
    if (gThrowingFactoryFails) {
        throw FactoryFailure{42};
    }
    return new TestSuite("Throw.B");
}
Test* MakeThrowC() {
    ++gThrowCalls[2];
    return new TestSuite("Throw.C");
}

TEST_F(TestRegistryTest, AThrowingFactoryStopsTheInstallationAndIsCalledAgainByTheNext) {
    const int before[3] = {gThrowCalls[0], gThrowCalls[1], gThrowCalls[2]};
    Register("Throw.C", &MakeThrowC);
    Register("Throw.B", &MakeThrowB);
    Register("Throw.A", &MakeThrowA);
    gThrowingFactoryFails = true;
    int code = 0;
    try {
        TestRegistry::InstallRegisteredTests();
    } catch (const FactoryFailure& failure) {
        code = failure.code;
    }
    gThrowingFactoryFails = false;
    EXPECT_EQ(code, 42);
    EXPECT_EQ(ChildrenStartingWith("Throw."), std::vector<std::string>{"Throw.A"});
    EXPECT_EQ(gThrowCalls[2], before[2]);

    TestRegistry::InstallRegisteredTests();
    EXPECT_EQ(ChildrenStartingWith("Throw."), (std::vector<std::string>{"Throw.A", "Throw.B", "Throw.C"}));
    EXPECT_EQ(gThrowCalls[0], before[0] + 1);
    EXPECT_EQ(gThrowCalls[1], before[1] + 2);
    EXPECT_EQ(gThrowCalls[2], before[2] + 1);
}

int gTwiceCalls = 0;
Test* MakeTwice() {
    ++gTwiceCalls;
    return new TestSuite("Twice.X");
}

TEST_F(TestRegistryTest, InstallingTwiceForOneDriverAddsEachTestOnce) {
    const int before = gTwiceCalls;
    Register("Twice.X", &MakeTwice);
    TestRegistry::InstallRegisteredTests();
    TestRegistry::InstallRegisteredTests();
    EXPECT_EQ(gTwiceCalls, before + 1);
    EXPECT_EQ(ChildrenStartingWith("Twice."), std::vector<std::string>{"Twice.X"});
}

int gAgainCalls = 0;
Test* MakeAgain() {
    ++gAgainCalls;
    auto* suite = new TestSuite("Again");
    suite->AddTest(new TestFunction(U("Case"), &Passes));
    return suite;
}

// Without new nodes the second tree would hold the node that Terminate deleted with the first one.
TEST_F(TestRegistryTest, InstallingAfterTerminateCreatesTheTestsAgain) {
    const int before = gAgainCalls;
    Register("Again", &MakeAgain);
    TestRegistry::InstallRegisteredTests();
    TestDriver::Terminate();
    TestRegistry::InstallRegisteredTests();
    EXPECT_EQ(gAgainCalls, before + 2);
    zuvcore::oUTF16StringStream stream;
    TestDriver& driver = *TestDriver::Instance();
    driver.Context().SetTraceOut(stream);
    driver.List(U("Again"));
    EXPECT_EQ(Utf8(stream.view()),
              "Installed tests (Again):\r\n"
              "------------------------\r\n"
              "Again.Case\r\n"
              "\r\n");
}

// A suite that notes its destruction.
class CountedSuite : public TestSuite {
public:
    explicit CountedSuite(int* destroyed) : TestSuite("NoRoom.X"), destroyed_(destroyed) {}
    ~CountedSuite() override { ++*destroyed_; }

private:
    int* destroyed_;
};

bool gRootHasNoRoom = false;
int gNoRoomCalls = 0;
int gNoRoomDestroyed = 0;

Test* MakeWithoutRoom() {
    ++gNoRoomCalls;
    auto* suite = new CountedSuite(&gNoRoomDestroyed);
    if (gRootHasNoRoom) {
        // Fill the root to its capacity, so that adding this node must allocate, and fail.
        TestSuite& root = Root();
        while (root.GetChildren().size() < root.GetChildren().capacity()) {
            root.AddTest(new TestFunction(U("NoRoom.Filler"), &Passes));
        }
        zuvtest::allocation::Arm(1, zuvtest::allocation::FailureMode::kOnce);
    }
    return suite;
}

TEST_F(TestRegistryTest, ANodeThatCannotBeAddedIsDeletedAndCreatedAgainByTheNextInstallation) {
    const int calls = gNoRoomCalls;
    const int destroyed = gNoRoomDestroyed;
    Register("NoRoom.X", &MakeWithoutRoom);
    gRootHasNoRoom = true;
    EXPECT_THROW(TestRegistry::InstallRegisteredTests(), std::bad_alloc);
    gRootHasNoRoom = false;
    zuvtest::allocation::Disarm();
    EXPECT_EQ(gNoRoomDestroyed, destroyed + 1);
    EXPECT_TRUE(ChildrenStartingWith("NoRoom.X").empty());

    TestRegistry::InstallRegisteredTests();
    EXPECT_EQ(gNoRoomCalls, calls + 2);
    EXPECT_EQ(ChildrenStartingWith("NoRoom.X"), std::vector<std::string>{"NoRoom.X"});
    EXPECT_EQ(gNoRoomDestroyed, destroyed + 1);
}

}  // namespace
}  // namespace zuvunittesting

namespace zuvunittesting {
namespace {

Test* MakeUnloaded() {
    return new TestSuite("Unload.Mine");
}
Test* MakeOthers() {
    return new TestSuite("Unload.Others");
}

TEST_F(TestRegistryTest, UnregisteringRemovesOnlyTheEntryOfThatFactory) {
    Register("Unload.Mine", &MakeUnloaded);
    Register("Unload.Shared", &MakeOthers);
    // Another module's factory under a name this one also used: not this module's to remove.
    TestRegistry::UnregisterTest(U("Unload.Shared"), &MakeUnloaded);
    TestRegistry::UnregisterTest(U("Unload.Mine"), &MakeUnloaded);
    TestRegistry::UnregisterTest(U("Unload.Never"), &MakeUnloaded);
    TestRegistry::InstallRegisteredTests();
    EXPECT_EQ(ChildrenStartingWith("Unload."), std::vector<std::string>{"Unload.Others"});

    // The name is free again, for the module when it is loaded anew.
    TestDriver::Terminate();
    Register("Unload.Mine", &MakeUnloaded);
    TestRegistry::InstallRegisteredTests();
    EXPECT_EQ(ChildrenStartingWith("Unload."), (std::vector<std::string>{"Unload.Mine", "Unload.Others"}));
}

}  // namespace
}  // namespace zuvunittesting
