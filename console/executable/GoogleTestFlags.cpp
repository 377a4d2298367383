// GoogleTest's flags and GTEST_* environment variables, parsed into GoogleTestFlags.
#include "executable/GoogleTestFlags.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace zuvconsole {

namespace {

// Turns GTEST_ variables and --gtest_ arguments into one GoogleTestFlags. ParseGoogleTestFlags
// reads the environment first and the command line second, and hands both to SetFlag, so a later
// setting of the same flag replaces the earlier one. SetFlag and its two value parsers report a
// bad value by throwing std::invalid_argument, which ParseGoogleTestFlags catches and prints as
// one line on standard error. IsGoogleTestCall looks at the arguments alone, so a GTEST_ variable
// by itself does not make a call a GoogleTest one.
const char kHelp[] =
    "This test executable also takes GoogleTest's command line (any --gtest_ option selects it):\n"
    "\n"
    "  --gtest_list_tests                  list the tests in GoogleTest's format, without running them\n"
    "  --gtest_filter=POSITIVE[-NEGATIVE]  run the tests whose Suite.Name matches a POSITIVE pattern and\n"
    "                                      no NEGATIVE one (':'-separated, '*' and '?' as wildcards)\n"
    "  --gtest_also_run_disabled_tests     run also the disabled tests\n"
    "  --gtest_repeat=N                    run the tests N times (-1: for ever)\n"
    "  --gtest_shuffle                     run in a random order\n"
    "  --gtest_random_seed=N               draw the order from N (1 to 99999; 0 from the clock)\n"
    "  --gtest_break_on_failure            raise SIGTRAP at the first failure (a debugger stops there)\n"
    "  --gtest_output=xml[:PATH]           write a JUnit XML report to PATH (a folder when it ends in\n"
    "  --gtest_output=json[:PATH]          '/'), or a JSON report; test_detail.xml or .json by default\n"
    "  --gtest_brief[=1]                   print only the failed tests and the summary\n"
    "  --gtest_color=yes|no|auto           colour the output (auto: on a terminal)\n"
    "  --gtest_help                        show this help and exit\n"
    "\n"
    "Each option has an environment variable of the same meaning (GTEST_FILTER, GTEST_REPEAT, ...),\n"
    "which the option overrides. A flag's value is 0, 1, true, false, yes or no. Beside them the\n"
    "console's --fail-fast, --isolate, --timeout, --report, --line-writes, --allow-empty and MODULEs\n"
    "are taken; -c, --watch, --shard, --shard-timings, --shuffle, --seed and --run-disabled are\n"
    "not. Bazel's test protocol is taken as GoogleTest takes it.\n";

// A flag's value as GoogleTest's boolean flags take it.
bool ParseBool(const std::string& name, const std::string& text) {
    std::string lower;
    for (const char c : text) {
        // The cast keeps a negative char away from tolower, for which it would be undefined.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower == "1" || lower == "true" || lower == "yes") {
        return true;
    }
    if (lower == "0" || lower == "false" || lower == "no") {
        return false;
    }
    throw std::invalid_argument(name + " takes 0, 1, true, false, yes or no, not \"" + text + "\"");
}

// Both bounds are included: with 0 to 99999, "99999" passes and "100000" throws.
long ParseWhole(const std::string& name, const std::string& text, long low, long high) {
    // strtol sets errno when the number overflows but does not clear it on success, so an old
    // error would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // An empty text needs its own test, since strtol reads it as 0 and stops at its end. The test
    // of *end refuses trailing characters, as in "12x".
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high) {
        throw std::invalid_argument(name + " takes a whole number from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", not \"" + text + "\"");
    }
    return value;
}

// Sets one flag by its name without the prefix; hasValue false for a flag given without "=".
void SetFlag(GoogleTestFlags& flags, const std::string& name, bool hasValue, const std::string& value,
             const std::string& shown) {
    // Only the flags named here have their value read as a boolean; without this test
    // "--gtest_filter=A.*" would fail in ParseBool.
    const bool isBool = name == "list_tests" || name == "also_run_disabled_tests" || name == "shuffle" ||
                        name == "break_on_failure" || name == "brief";
    const bool on = isBool && (!hasValue || ParseBool(shown, value));
    // Refuses a missing "=", not an empty value; what an empty value means is left to each flag.
    // The message uses shown, the name as the user gave it, such as GTEST_REPEAT or
    // --gtest_repeat.
    const auto needValue = [&] {
        if (!hasValue) {
            throw std::invalid_argument(shown + " needs a value (" + shown + "=...)");
        }
    };
    if (name == "list_tests") {
        flags.listTests = on;
    } else if (name == "also_run_disabled_tests") {
        flags.alsoRunDisabled = on;
    } else if (name == "shuffle") {
        flags.shuffle = on;
    } else if (name == "break_on_failure") {
        flags.breakOnFailure = on;
    } else if (name == "brief") {
        flags.brief = on;
    } else if (name == "filter") {
        needValue();
        flags.filter = value.empty() ? "*" : value;
    } else if (name == "repeat") {
        needValue();
        flags.repeat = ParseWhole(shown, value, -1, 1000000000L);
    } else if (name == "random_seed") {
        needValue();
        // The lower bound of 0 keeps a negative number from turning into a huge one in the cast.
        flags.randomSeed = static_cast<unsigned long>(ParseWhole(shown, value, 0, 99999));
    } else if (name == "color") {
        needValue();
        // The accepted spellings are reduced to "yes", "no" or "auto", so readers of the field
        // need to compare with these three only. Unlike the boolean flags, colour also takes t and
        // f.
        std::string lower;
        for (const char c : value) {
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (lower == "yes" || lower == "true" || lower == "t" || lower == "1") {
            flags.color = "yes";
        } else if (lower == "no" || lower == "false" || lower == "f" || lower == "0") {
            flags.color = "no";
        } else if (lower == "auto") {
            flags.color = "auto";
        } else {
            throw std::invalid_argument(shown + " takes yes, no or auto, not \"" + value + "\"");
        }
    } else if (name == "output") {
        needValue();
        // The format is what stands before the first colon, or the whole value without one:
        // "xml:out/r.xml" gives "xml". The value is stored whole, and its path is not checked
        // here.
        const std::string format = value.substr(0, value.find(':'));
        if (format != "xml" && format != "json") {
            throw std::invalid_argument(shown + " takes xml[:PATH] or json[:PATH], not \"" + value + "\"");
        }
        flags.output = value;
    } else {
        throw std::invalid_argument("unknown GoogleTest option " + shown + " (--gtest_help lists them)");
    }
}

// Each name is upper-cased and put after GTEST_ to find its variable. SetFlag must know every name
// in this list, or setting that variable ends in the unknown option error.
const char* const kEnvironmentFlags[] = {
    "list_tests",       "filter", "repeat", "shuffle", "random_seed", "also_run_disabled_tests",
    "break_on_failure", "output", "brief",  "color"};

}  // namespace

// The prefix alone decides: a misspelt --gtest_ option also counts, and is then refused by SetFlag
// with a message that names it.
bool IsGoogleTestCall(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_", 8) == 0) {
            return true;
        }
    }
    return false;
}

// Returns -1 when the caller should go on, 0 after showing the help and 2 after an error. In the
// last two cases flags may be partly filled. Any argument without the --gtest_ prefix is an error,
// so a caller must take other options out first.
int ParseGoogleTestFlags(int argc, const char* const* argv, GoogleTestFlags& flags) {
    try {
        for (const char* name : kEnvironmentFlags) {
            std::string variable = "GTEST_";
            for (const char* c = name; *c != '\0'; ++c) {
                variable += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
            }
            // An unset variable leaves the flag as it is; one set to nothing counts as given with
            // an empty value. A bad value ends the parsing here, before any argument is read.
            if (const char* value = std::getenv(variable.c_str()); value != nullptr) {
                SetFlag(flags, name, true, value, variable);
            }
        }
        for (int i = 1; i < argc; ++i) {
            const std::string argument = argv[i];
            if (argument.compare(0, 8, "--gtest_") != 0) {
                throw std::invalid_argument("not a GoogleTest option: \"" + argument + "\" (--gtest_help lists them)");
            }
            const std::size_t equals = argument.find('=');
            // In "--gtest_filter=A.*" the '=' is at 14, so the name is the 6 characters from 8 on,
            // "filter". Only the first '=' separates, so a value may hold more of them.
            const std::string name = argument.substr(8, equals == std::string::npos ? std::string::npos : equals - 8);
            if (name == "help") {
                std::fputs(kHelp, stdout);
                // Help ends the parsing at once; arguments after it are not checked.
                return 0;
            }
            SetFlag(flags, name, equals != std::string::npos,
                    equals == std::string::npos ? std::string() : argument.substr(equals + 1),
                    argument.substr(0, equals));
        }
    } catch (const std::invalid_argument& error) {
        // argc can be 0, and then argv holds no program name to print.
        const char* program = argc > 0 ? argv[0] : "test executable";
        if (const char* slash = std::strrchr(program, '/'); slash != nullptr) {
            program = slash + 1;
        }
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        return 2;
    }
    return -1;
}

}  // namespace zuvconsole
