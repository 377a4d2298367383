// Fixtures of rows and types for the golden transcripts: the suite hooks of a ZUV_TEST_ROWS_F fixture run
// once around its selected rows, those of a ZUV_TEST_TYPES_F fixture once around each type's case; each
// hook and body says on standard error what it does.
#include <cstdio>
#include <typeinfo>

#include <zuvunittesting/TestMacros.h>

namespace {

void Log(const char* text) {
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
}

}  // namespace

class Table {
protected:
    // The row is known from the constructor on; asked for as another type, it is refused.
    Table() {
        try {
            static_cast<void>(zuvunittesting::CurrentRow<long>());
        } catch (const std::bad_cast&) {
            Log("CurrentRow<long>: std::bad_cast");
        }
    }
    static void SetUpSuite() { Log("Table::SetUpSuite"); }
    static void TearDownSuite() { Log("Table::TearDownSuite"); }
    void SetUp() { Log(zuvunittesting::CurrentRow<int>() == 2 ? "Table::SetUp of row 2" : "Table::SetUp"); }
};

ZUV_TEST_ROWS_F(Table, Reads, zuvunittesting::Values(1, 2, 3), row) {
    Log(row == 2 ? "row 2" : "another row");
}

class Broken {
protected:
    static void SetUpSuite() { ZUV_REQUIRE(false) << "no table"; }
};

ZUV_TEST_ROWS_F(Broken, Reads, zuvunittesting::Values(1, 2), row) {
    Log("not reached");
    static_cast<void>(row);
}

// Each type's fixture is a fixture of its own: its hooks run once around that type's case.
template <class T>
class Sized {
protected:
    static void SetUpSuite() { Log(sizeof(T) == sizeof(int) ? "Sized<int>::SetUpSuite" : "Sized<other>::SetUpSuite"); }
    static void TearDownSuite() { Log("Sized::TearDownSuite"); }
    T value{};
};

ZUV_TEST_TYPES_F(Sized, Zero, T, int, double) {
    Log("Sized body");
    ZUV_CHECK_EQUAL(this->value, T());
}
