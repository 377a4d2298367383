// A test file with every macro of the light header, a trace line (Trace.h) and nothing else included:
// it must compile.
#include <zuvunittesting/TestMacros.h>
#include <zuvunittesting/Trace.h>

namespace {

struct Point {
    int x;
    int y;
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

class Counter {
protected:
    static void SetUpSuite() {}
    static void TearDownSuite() {}
    void SetUp() { count = 1; }
    void TearDown() { count = 0; }
    int count = 0;
};

struct Row {
    const char* name;
    int in;
    int out;
};
const Row kRows[] = {{"one", 1, 1}, {"two", 2, 4}};

int Throw() {
    throw 1;
}

class Service : public zuvunittesting::Environment {
public:
    void SetUp() override {}
};

}  // namespace

ZUV_ENVIRONMENT(Service);

ZUV_TEST(Light, Traces) {
    zuvunittesting::Trace("UTF-8");
    zuvunittesting::Trace(u"UTF-16");
    zuvunittesting::Trace("counted", 7);
}

ZUV_TEST(Light, Checks) {
    const char* text = "abc";
    ZUV_CHECK(text != nullptr) << "text " << 1 << ' ' << 2.5 << " and " << text;
    ZUV_CHECK_EQUAL(text, "abc");
    ZUV_CHECK_NE(1, 2u);
    ZUV_CHECK_LT(1, 2);
    ZUV_CHECK_LE(1, 1);
    ZUV_CHECK_GT(2.0, 1);
    ZUV_CHECK_GE(2, 2);
    ZUV_CHECK_NEAR(1.0, 1.05, 0.1);
    ZUV_CHECK_EQUAL((Point{1, 2}), (Point{1, 2}));
    ZUV_CHECK_THROWS(Throw());
    ZUV_CHECK_THROWS_AS(Throw(), int);
    ZUV_CHECK_THROWS_WITH(Throw(), "what");
    ZUV_CHECK_NOTHROW(text[0]);
    const int values[] = {1, 2, 3};
    ZUV_INFO("values " << values[0]);
    ZUV_CAPTURE(values);
    ZUV_REQUIRE(true);
    ZUV_REQUIRE_EQUAL(values[1], 2) << "second";
    ZUV_SKIP("not now " << 1);
}

ZUV_TEST_IN(Light.Nested, Fails) {
    ZUV_FAIL_CHECK("once");
    ZUV_FAIL("twice");
}

ZUV_TEST_CONTEXT(Light, Context, context) {
    static_cast<void>(&context);
}

ZUV_TEST_F(Counter, Counts) {
    ZUV_CHECK_EQUAL(count, 1);
}

// A fixture meant only to be derived from, as GoogleTest's fixtures often are: its constructor and
// destructor are protected, and the test that derives from it makes it.
class OnlyDerived {
protected:
    OnlyDerived() : value(1) {}
    ~OnlyDerived() = default;
    int value;
};
ZUV_TEST_F(OnlyDerived, IsMadeByItsTest) {
    ZUV_CHECK_EQUAL(value, 1);
}

ZUV_TEST_ROWS(Light, Rows, kRows, row) {
    ZUV_CHECK_EQUAL(row.in * row.in, row.out) << row.name;
}

ZUV_TEST_TYPES(Light, Types, T, int, double) {
    ZUV_CHECK_EQUAL(T(), T());
}

zuvunittesting::Test* MakeTest();
ZUV_REGISTER_TEST("Light.Made", &MakeTest);

namespace {

template <class T>
struct Holder {
    T held{};
};

}  // namespace

ZUV_TEST_ROWS(Light, Generated,
              zuvunittesting::Combine(zuvunittesting::Bool(), zuvunittesting::Range(0, 9, 3),
                                      zuvunittesting::Values(1.5, 2)),
              row) {
    const auto& [flag, step, scale] = row;
    ZUV_CHECK(flag || step >= 0 || scale > 0);
}

// A lambda in the macro's list, which a decltype of the list would not allow in C++17.
ZUV_TEST_ROWS(Light, NamedRows,
              zuvunittesting::Named(zuvunittesting::Range(0, 2), [](int row) { return row == 0 ? "zero" : ""; }), row) {
    ZUV_CHECK_GE(row, 0);
}

ZUV_TEST_ROWS_F(Counter, CountsRows, kRows, row) {
    ZUV_CHECK_EQUAL(count, row.in);
}

ZUV_TEST_TYPES_F(Holder, Holds, T, int, double) {
    ZUV_CHECK_EQUAL(this->held, T());
}

ZUV_TEST_TYPES_F(Counter, CountsTypes, T, int, char) {
    ZUV_CHECK_EQUAL(this->count, 1);
}
