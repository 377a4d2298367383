// Cases registered by hand, one per row of a table (zuvunittesting::registration::AddRowCases), without
// the row macros: each case runs with its own row, named by the row's writer or by its index.
#include <string>

#include <zuvunittesting/RowCases.h>
#include <zuvunittesting/zuvunittesting.h>

namespace {

namespace registration = zuvunittesting::registration;

const int kSquares[] = {1, 4, 10, 16};

void IsASquare(const int& number) {
    int root = 0;
    while (root * root < number) {
        ++root;
    }
    ZUV_CHECK_EQUAL(root * root, number);
}

// Names the rows above 9 by their number; the others keep their index.
void NameLargeOnes(std::string& out, const void* row) {
    const int number = *static_cast<const int*>(row);
    if (number > 9) {
        out = "n" + std::to_string(number);
    }
}

struct HandRows {
    HandRows()
        : cases(registration::AddRowCases("HandRows.Squares", &registration::CallRow<int>,
                                          reinterpret_cast<void (*)()>(&IsASquare), kSquares, sizeof(int), 4,
                                          &NameLargeOnes, __FILE__, __LINE__)) {}
    HandRows(const HandRows&) = delete;
    HandRows& operator=(const HandRows&) = delete;
    ~HandRows() { registration::RemoveNamedCases(cases); }
    registration::NamedCases cases;
} handRows;

}  // namespace
