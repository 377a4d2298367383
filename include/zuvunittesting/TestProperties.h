// Key and value pairs that a test records for the reports: zuvunittesting::RecordProperty("rows", "42").
#ifndef ZUVUNITTESTING_TESTPROPERTIES_H
#define ZUVUNITTESTING_TESTPROPERTIES_H

#include <cstddef>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// Records a property of the running test, both texts UTF-8 (copied): the run's results carry it
// (TestResult::properties), the JUnit report writes it as a <property> of the test's <testcase>, the
// JSON report in the test's "properties". A later value of the same key replaces the earlier one and
// keeps its place. Nothing is written to the trace stream. A null pointer is empty text; an empty key
// is recorded as it is. Called where no test runs on the calling thread (between tests, on a thread
// that the body started, at a module's load), it records nothing and writes to standard error, as
// UTF-8 ending in LF: "zuvunittesting: property outside the running test's thread: key=value".
// Throws std::bad_alloc when memory runs out.
ZUVUNITTESTING_API void RecordProperty(const char* key, std::size_t keySize, const char* value, std::size_t valueSize);
// Null-terminated texts.
ZUVUNITTESTING_API void RecordProperty(const char* key, const char* value);

}  // namespace zuvunittesting

#endif
