// Every installed case with what a test explorer shows before a run: test.report list.
#ifndef ZUVUNITTESTING_SRC_COMMANDS_CASECATALOG_H
#define ZUVUNITTESTING_SRC_COMMANDS_CASECATALOG_H

#include <string>

#include <zuvunittesting/TestTree.h>

namespace zuvunittesting {
namespace internal {

// The JSON text (UTF-8, LF line ends) of every case under root, in the order of a walk, disabled
// ones included: {"schemaVersion": 1, "tests": [{"path", "suite", "name", "file", "line", "tags",
// "disabled"}, ...]}. file is "" and line 0 for a case made without the registration macros.
// Throws std::bad_alloc.
std::string MakeCaseCatalog(TestSuite& root);

}  // namespace internal
}  // namespace zuvunittesting

#endif
