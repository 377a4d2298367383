// Misuses of a fixture whose set-up would silently never run: each case (MISUSE_<name>, chosen with
// -D) must stop the build with a message that names the fix; without one the file compiles.
#include <zuvunittesting/TestMacros.h>

class Account {
#if defined(MISUSE_Setup)
protected:
    void Setup() {}
#elif defined(MISUSE_setUp)
protected:
    void setUp() {}
#elif defined(MISUSE_Teardown)
public:
    void Teardown() {}
#elif defined(MISUSE_tearDown)
    void tearDown() {}  // private, and misspelt: either would do
#elif defined(MISUSE_SetUpTestSuite)
public:
    static void SetUpTestSuite() {}
#elif defined(MISUSE_TearDownTestCase)
public:
    static void TearDownTestCase() {}
#elif defined(MISUSE_PrivateSetUp)
    void SetUp() {}
#elif defined(MISUSE_PrivateTearDown)
    void TearDown() {}
#elif defined(MISUSE_SetUpWithParameter)
protected:
    void SetUp(int) {}
#elif defined(MISUSE_TearDownWithResult)
protected:
    bool TearDown() {
        return true;
    }
#elif defined(MISUSE_SetUpSuiteNotStatic)
protected:
    void SetUpSuite() {}
#elif defined(MISUSE_TearDownSuiteWithParameter)
public:
    static void TearDownSuite(int) {}
#else
    // The right spellings, protected and public, compile.
protected:
    void SetUp() {}
    static void SetUpSuite() {}

public:
    void TearDown() {}
    static void TearDownSuite() {}
#endif
};

ZUV_TEST_F(Account, Opens) {}
