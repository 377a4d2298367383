#!/usr/bin/env python3
"""Writes the same test workload for zuvunittesting, GoogleTest, doctest and Catch2, with a ninja file.

Each workload has N trivial test cases in suites of 100, one test function per case, registered the
way a user of the framework would. Every body makes one integer equality check against Value() from
values.cpp, a separate source file, so the compiler cannot fold the check away. Value() gets every
tenth check wrong when the environment variable ZUV_BENCH_FAIL is set to 1, so one binary serves
both the passing and the 10%-failing workload. One source file per suite keeps the builds parallel.

One folder serves several sizes: the sources are written for the largest, and the binary of each
size links the first files of the same objects (module-N.so for ours, tests-N for the peers). Every
framework is compiled from source by the same compiler with the same flags as zuvunittesting's
release build (-O2 -DNDEBUG -std=c++17): GoogleTest's library from Debian's googletest source
package, doctest's and Catch2's implementation from their main translation units. compile.json
holds the exact compile commands of the first suite file and of the framework's own sources, for
timing them alone.

    generate_workloads.py --out DIR --framework zuv --sizes 1000,10000,100000
                          [--zuv-root SRC --zuv-build BUILD] [--cxx g++]
"""

import argparse
import json
import os
import sys

SUITE_SIZE = 100

VALUES_SOURCE = """// The values that the benchmark's checks compare against, kept out of the test sources.
#include <cstdlib>
#include <cstring>

namespace {
const bool kFailing = [] {
    const char* setting = std::getenv("ZUV_BENCH_FAIL");
    return setting != nullptr && std::strcmp(setting, "1") == 0;
}();
}  // namespace

int Value(int index) { return kFailing && index % 10 == 0 ? index + 1 : index; }
"""

# Per framework: the prelude of a suite file, one test case, and the suite's closing text.
FRAMEWORKS = {
    "zuv": {
        "prelude": "#include <zuvunittesting/TestMacros.h>\n\nint Value(int);\n\n",
        "case": "ZUV_TEST({suite}, {test}) {{ ZUV_CHECK_EQUAL(Value({index}), {index}); }}\n",
        "open": "",
        "close": "",
        "main": None,
    },
    "gtest": {
        "prelude": "#include <gtest/gtest.h>\n\nint Value(int);\n\n",
        "case": "TEST({suite}, {test}) {{ EXPECT_EQ(Value({index}), {index}); }}\n",
        "open": "",
        "close": "",
        "main": None,
    },
    "doctest": {
        "prelude": "#include <doctest/doctest.h>\n\nint Value(int);\n\n",
        "case": '    TEST_CASE("{test}") {{ CHECK(Value({index}) == {index}); }}\n',
        "open": 'TEST_SUITE("{suite}") {{\n',
        "close": "}\n",
        "main": "#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN\n#include <doctest/doctest.h>\n",
    },
    "catch2": {
        "prelude": "#include <catch2/catch.hpp>\n\nint Value(int);\n\n",
        "case": 'TEST_CASE("{suite}.{test}", "[{suite}]") {{ CHECK(Value({index}) == {index}); }}\n',
        "open": "",
        "close": "",
        "main": "#define CATCH_CONFIG_MAIN\n#include <catch2/catch.hpp>\n",
    },
}


def write_if_changed(path, text):
    """Leaves an unchanged file alone so that ninja does not rebuild it."""
    if os.path.exists(path):
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def suite_source(spec, suite_number):
    suite = "Suite{:05d}".format(suite_number)
    first = suite_number * SUITE_SIZE + 1
    parts = [spec["prelude"], spec["open"].format(suite=suite)]
    for index in range(first, first + SUITE_SIZE):
        parts.append(spec["case"].format(suite=suite, test="Test{:07d}".format(index), index=index))
    parts.append(spec["close"])
    return "".join(parts)


# The flags of zuvunittesting's release build, for every framework; ours adds what a module needs.
COMMON_FLAGS = ["-O2", "-DNDEBUG", "-std=c++17"]
GTEST_ROOT = "/usr/src/googletest/googletest"


def compile_flags(framework, args):
    flags = list(COMMON_FLAGS)
    if framework == "zuv":
        flags += ["-fPIC", "-fvisibility=hidden", "-fvisibility-inlines-hidden",
                  "-I{}/include".format(args.zuv_root), "-I{}/platform/include".format(args.zuv_root)]
    elif framework == "gtest":
        flags += ["-pthread", "-I{}/include".format(GTEST_ROOT)]
    return flags


def framework_sources(framework):
    """The framework's own sources that each binary compiles once: (source, extra flags)."""
    if framework == "gtest":
        return [(GTEST_ROOT + "/src/gtest-all.cc", ["-I" + GTEST_ROOT]), (GTEST_ROOT + "/src/gtest_main.cc", [])]
    if FRAMEWORKS[framework]["main"] is not None:
        return [("src/main.cpp", [])]
    return []


def object_name(source):
    return "obj/" + os.path.splitext(os.path.basename(source))[0] + ".o"


def ninja_file(framework, suite_files, sizes, args):
    flags = " ".join(compile_flags(framework, args))
    if framework == "zuv":
        link = ("{cxx} -shared -o $out @$out.rsp -L{b}/src -L{b}/platform -lzuvunittesting -lzuvcore "
                "-Wl,-rpath,{b}/src:{b}/platform").format(cxx=args.cxx, b=args.zuv_build)
    else:
        link = "{} -o $out @$out.rsp -pthread".format(args.cxx)
    lines = [
        "rule cxx",
        "  command = {} {} $extra -MD -MF $out.d -c $in -o $out".format(args.cxx, flags),
        "  depfile = $out.d",
        "  deps = gcc",
        "rule link",
        "  command = " + link,
        "  rspfile = $out.rsp",
        "  rspfile_content = $in",
        "",
    ]
    shared = []
    for source, extra in [("src/values.cpp", [])] + framework_sources(framework):
        shared.append(object_name(source))
        lines.append("build {}: cxx {}".format(object_name(source), source))
        if extra:
            lines.append("  extra = " + " ".join(extra))
    suite_objects = []
    for source in suite_files:
        suite_objects.append(object_name(source))
        lines.append("build {}: cxx {}".format(suite_objects[-1], source))
    targets = []
    for size in sizes:
        targets.append(binary_name(framework, size))
        objects = shared + suite_objects[:size // SUITE_SIZE]
        lines.append("build {}: link {}".format(targets[-1], " ".join(objects)))
    lines.append("default " + " ".join(targets))
    return "\n".join(lines) + "\n"


def binary_name(framework, size):
    return "module-{}.so".format(size) if framework == "zuv" else "tests-{}".format(size)


def compile_commands(framework, first_suite, args):
    """Commands that compile one suite file, and each of the framework's own sources, to nowhere."""
    base = [args.cxx] + compile_flags(framework, args)
    return {
        "suite": base + ["-c", first_suite, "-o", "/dev/null"],
        "once": [base + extra + ["-c", source, "-o", "/dev/null"] for source, extra in framework_sources(framework)],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True, help="folder of the workload (created)")
    parser.add_argument("--framework", required=True, choices=sorted(FRAMEWORKS))
    parser.add_argument("--sizes", required=True, help="comma-separated numbers of test cases, one binary each")
    parser.add_argument("--zuv-root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--zuv-build", default="", help="build folder of zuvunittesting (for the module)")
    parser.add_argument("--cxx", default="g++")
    args = parser.parse_args()
    try:
        sizes = sorted({int(size) for size in args.sizes.split(",")})
    except ValueError:
        sys.exit("--sizes takes numbers separated by commas, not '{}'".format(args.sizes))
    if not sizes or any(size <= 0 or size % SUITE_SIZE for size in sizes):
        sys.exit("every size must be a positive multiple of {}".format(SUITE_SIZE))
    if args.framework == "zuv" and not args.zuv_build:
        sys.exit("--zuv-build is needed for a zuvunittesting module")

    spec = FRAMEWORKS[args.framework]
    out = os.path.abspath(args.out)
    os.makedirs(os.path.join(out, "src"), exist_ok=True)
    write_if_changed(os.path.join(out, "src", "values.cpp"), VALUES_SOURCE)
    if spec["main"] is not None:
        write_if_changed(os.path.join(out, "src", "main.cpp"), spec["main"])
    suite_files = []
    for suite_number in range(sizes[-1] // SUITE_SIZE):
        name = "src/suite{:05d}.cpp".format(suite_number)
        write_if_changed(os.path.join(out, name), suite_source(spec, suite_number))
        suite_files.append(name)
    write_if_changed(os.path.join(out, "build.ninja"), ninja_file(args.framework, suite_files, sizes, args))
    write_if_changed(os.path.join(out, "compile.json"),
                     json.dumps(compile_commands(args.framework, suite_files[0], args), indent=1) + "\n")


if __name__ == "__main__":
    main()
