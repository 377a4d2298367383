// The golden transcripts' module of failures that quote what the code under test produced: UTF-8 text
// of every length as it is, bytes that are not UTF-8 escaped, and an exception of no standard type; and
// failures thrown by hand that name no file, which --locations gives no place line.
// Failure messages carry line numbers of this file: after editing it, rewrite the expected files with
// ZUV_GOLDEN_UPDATE=1 ctest -L golden and review their diff.
#include <string>

#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/Testing.h>

namespace {

// Thrown by the code under test; it has no what().
struct Refusal {
    int code;
};

std::string Price() {
    return "12 €";
}

std::string Reaction() {
    return "😀 ok";
}

// A euro sign cut after two bytes, then a byte that cannot continue it.
std::string Cut() {
    return "12 \xE2\x82("
           " EUR";
}

// Four bytes that start a character of four, the last of them no continuation byte.
std::string Garbled() {
    return "\xF0\x9F\x98(";
}

int Refuse() {
    throw Refusal{3};
}

}  // namespace

ZUV_TEST(Texts, Utf8OfThreeAndFourBytes) {
    ZUV_CHECK_EQUAL(Price(), std::string("12 EUR"));
    ZUV_CHECK_EQUAL(Reaction(), std::string("ok"));
}

ZUV_TEST(Texts, BytesThatAreNotUtf8) {
    ZUV_CHECK_EQUAL(Cut(), Price());
    ZUV_CHECK_EQUAL(Garbled(), Reaction());
}

ZUV_TEST(Texts, ThrowsWithWhatOfAnExceptionWithoutWhat) {
    ZUV_CHECK_THROWS_WITH(Refuse(), "refused");
    ZUV_CHECK_THROWS(Refuse());
}

ZUV_TEST(Places, WithoutAFile) {
    zuvunittesting::ThrowTestFailure("no place to show", "", 12, "Places.WithoutAFile");
}

ZUV_TEST(Places, WithAFile) {
    zuvunittesting::ThrowTestFailure("its place is shown", "Ledger.cpp", 7, "Places.WithAFile");
}
