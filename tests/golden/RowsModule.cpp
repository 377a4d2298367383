// The golden transcripts' module of generated rows and of rows and types with a fixture: the names of
// the generated rows, the row shown in each failure line of its case, a row list made wrongly, and
// the order of fixture calls. Built on the light test header, as a test file would be.
// Failure messages carry line numbers of this file: after editing it, rewrite the expected files with
// ZUV_GOLDEN_UPDATE=1 ctest -R golden.rows and review their diff.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestMacros.h>

using zuvunittesting::Bool;
using zuvunittesting::Combine;
using zuvunittesting::Named;
using zuvunittesting::Range;
using zuvunittesting::Values;

// --- Generated rows ---------------------------------------------------------------------------

// (false, 1), (false, 10), (true, 1), (true, 10): the last list varies fastest.
ZUV_TEST_ROWS(Gen, Combined, Combine(Bool(), Values(1, 10)), row) {
    const auto [cached, size] = row;
    ZUV_CHECK(cached || size < 10);
    ZUV_INFO("size " << size);
    ZUV_CHECK_LE(size, 5) << "two lines, each with the row";
}

ZUV_TEST_ROWS(Gen, Stepped, Range(10, 0, -4), row) {
    ZUV_CHECK_NE(row % 3, 0);
}

namespace {

const std::vector<std::string> kColours = {"red", "green", "blue"};

std::string_view Upper(const std::string& colour) {
    return colour == "green" ? "" : (colour == "red" ? "RED" : "BLUE");
}

const char* const kNumbers[] = {"zero", "one", "two", "three"};
const auto kCounted = Named(Range(1, 4), [](int n) { return kNumbers[n]; });

}  // namespace

// Named by a function: RED, 1 (an empty name keeps the index), BLUE.
ZUV_TEST_ROWS(Gen, Colours, Named(kColours, &Upper), colour) {
    ZUV_CHECK_EQUAL(colour.size(), 3u);
}

// Named by a lambda: one, two, three.
ZUV_TEST_ROWS(Gen, Counted, kCounted, n) {
    ZUV_CHECK_LT(n, 3);
}

ZUV_TEST_ROWS(Gen, Throws, Values(0.5, 2.0), scale) {
    if (scale > 1) {
        throw std::out_of_range("scale above one");
    }
}

// A step of zero: no rows, and the test says why.
ZUV_TEST_ROWS(Gen, NoStep, Range(1, 5, 0), row) {
    ZUV_CHECK_GT(row, 0);
}

// An empty list: no rows at all.
ZUV_TEST_ROWS(Gen, Empty, Combine(Bool(), Range(3, 3)), row) {
    ZUV_FAIL_CHECK("never run") << zuvunittesting::get<1>(row);
}

// --- Rows and types with a fixture ----------------------------------------------------------------

namespace {

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class Buffer {
public:
    Buffer() { Log().push_back("construct"); }
    ~Buffer() { Log().push_back("destroy, " + std::to_string(data.size()) + " bytes"); }

protected:
    void SetUp() {
        data.assign(4, 'x');
        Log().push_back("SetUp");
    }
    void TearDown() { Log().push_back("TearDown"); }

    std::string data;
};

// A template fixture: each typed case derives from Sized<T>.
template <class T>
struct Sized {
    void SetUp() { Log().push_back(std::string("SetUp of ") + (sizeof(T) > 4 ? "a wide" : "a narrow") + " type"); }
    T value{};
};

}  // namespace

ZUV_TEST_ROWS_F(Buffer, Appends, Values("ab", "", "cdefgh"), text) {
    Log().push_back(std::string("body ") + text);
    data += text;
    ZUV_REQUIRE_LE(data.size(), 8u) << "too long";
}

ZUV_TEST_TYPES_F(Sized, StartsAtZero, T, int, long long, double) {
    this->value += 1;
    ZUV_CHECK_EQUAL(this->value, T(1));
    ZUV_CHECK_LE(sizeof(this->value), 4u) << "narrow";
}

ZUV_TEST_TYPES_F(Buffer, HoldsFour, T, char, int) {
    ZUV_CHECK_EQUAL(this->data.size() / sizeof(T), 4u);
}

// Writes what the fixture tests did, in order, to the run's stream.
ZUV_TEST_CONTEXT(BufferLog, Order, context) {
    for (const std::string& entry : Log()) {
        context.TraceOut() << "    " << entry.c_str() << zuvunittesting::LineEnd;
    }
    Log().clear();
}
