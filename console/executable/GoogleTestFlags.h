// GoogleTest's command line in a test executable: which flags and environment variables it takes.
#ifndef ZUVCONSOLE_EXECUTABLE_GOOGLETESTFLAGS_H
#define ZUVCONSOLE_EXECUTABLE_GOOGLETESTFLAGS_H

#include <string>

namespace zuvconsole {

// What GoogleTest's flags ask for; each has GoogleTest's default.
struct GoogleTestFlags {
    bool listTests = false;
    // The filter, "POSITIVE[-NEGATIVE]"; "*" selects every enabled test.
    std::string filter = "*";
    // How many times the tests run; -1 for ever.
    long repeat = 1;
    bool shuffle = false;
    // 0 draws a seed from the clock; else 1 to 99999.
    unsigned long randomSeed = 0;
    bool alsoRunDisabled = false;
    bool breakOnFailure = false;
    // "xml[:PATH]" or "json[:PATH]"; empty for no report.
    std::string output;
    bool brief = false;
    // "yes", "no" or "auto".
    std::string color = "auto";
};

// Whether the command line speaks GoogleTest's: any argument that begins with "--gtest_".
bool IsGoogleTestCall(int argc, const char* const* argv);

// Reads the flags: first the GTEST_* environment variables, then the arguments, which win. Returns -1
// to go on, or the status to end with: 0 after --gtest_help (the help written to standard output), 2
// after an unknown or malformed flag or an argument that is not GoogleTest's (the message on standard
// error).
int ParseGoogleTestFlags(int argc, const char* const* argv, GoogleTestFlags& flags);

}  // namespace zuvconsole

#endif
