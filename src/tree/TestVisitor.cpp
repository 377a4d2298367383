// The default answers of the tree visitor.
#include <zuvunittesting/TestVisitor.h>

namespace zuvunittesting {

// Defined here so that the vtable and typeinfo live in the library.
TestVisitor::~TestVisitor() = default;

bool TestVisitor::EnterSuite(TestSuite&) {
    return true;
}

bool TestVisitor::LeaveSuite(TestSuite&) {
    return true;
}

}  // namespace zuvunittesting
