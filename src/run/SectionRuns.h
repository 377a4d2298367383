// The runs of a test body with sections: one for each leaf, all within the one test.
#ifndef ZUVUNITTESTING_SRC_RUN_SECTIONRUNS_H
#define ZUVUNITTESTING_SRC_RUN_SECTIONRUNS_H

#include <string>

#include <zuvunittesting/TestTree.h>

namespace zuvunittesting {
namespace internal {

// Runs the test's body (RunTest) once; when it met sections, again from the top until each leaf has
// run, on the calling thread. A fatal failure in a body with sections ends only that run: its line
// joins the test's collected failures. A skip, a TestError or any other exception ends the test.
// A body that met no section runs exactly as RunTest alone.
void RunBody(TestCaseBase& testCase, TestContext& context);

// The sections of the run that the calling thread's body is in (" / " between names), for the line
// of a failed check; false when it is in none.
bool SectionPathOfThisThread(std::string& path);

}  // namespace internal
}  // namespace zuvunittesting

#endif
