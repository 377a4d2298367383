#!/usr/bin/env python3
"""Writes the same test workload for zuvunittesting, GoogleTest, doctest and Catch2, with a ninja file.

Each workload has N trivial test cases in suites of 100, one test function per case, registered the
way a user of the framework would. Every body makes one integer equality check against Value() from
values.cpp, a separate source file, so the compiler cannot fold the check away. Value() gets every
tenth check wrong when the environment variable ZUV_BENCH_FAIL is set to 1, so one binary serves
both the passing and the 10%-failing workload. One source file per suite keeps the builds parallel.

    generate_workloads.py --out DIR --framework zuv --tests 100000 [--zuv-root SRC --zuv-build BUILD]
"""

import argparse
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
        "prelude": "#include <zuvunittesting/Check.h>\n#include <zuvunittesting/Registration.h>\n\nint Value(int);\n\n",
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


def suite_source(spec, suite_number, first, count):
    suite = "Suite{:05d}".format(suite_number)
    parts = [spec["prelude"], spec["open"].format(suite=suite)]
    for index in range(first, first + count):
        parts.append(spec["case"].format(suite=suite, test="Test{:07d}".format(index), index=index))
    parts.append(spec["close"])
    return "".join(parts)


def ninja_file(framework, sources, args):
    cxx = args.cxx
    flags = "-O2 -std=c++17 -w"
    if framework == "zuv":
        flags += " -fPIC -fvisibility=hidden -I{0}/include -I{0}/platform/include".format(args.zuv_root)
        link = ("{cxx} -shared -o $out @$out.rsp -L{b}/src -L{b}/platform -lzuvunittesting -lzuvcore "
                "-Wl,-rpath,{b}/src:{b}/platform").format(cxx=cxx, b=args.zuv_build)
        target = "module.so"
    elif framework == "gtest":
        link = "{} -o $out @$out.rsp -lgtest_main -lgtest -pthread".format(cxx)
        target = "tests"
    else:
        link = "{} -o $out @$out.rsp -pthread".format(cxx)
        target = "tests"
    lines = [
        "rule cxx",
        "  command = {} {} -MD -MF $out.d -c $in -o $out".format(cxx, flags),
        "  depfile = $out.d",
        "  deps = gcc",
        "rule link",
        "  command = " + link,
        "  rspfile = $out.rsp",
        "  rspfile_content = $in",
        "",
    ]
    objects = []
    for source in sources:
        obj = "obj/" + os.path.splitext(source)[0] + ".o"
        objects.append(obj)
        lines.append("build {}: cxx {}".format(obj, source))
    lines.append("build {}: link {}".format(target, " ".join(objects)))
    lines.append("default " + target)
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True, help="folder of the workload (created)")
    parser.add_argument("--framework", required=True, choices=sorted(FRAMEWORKS))
    parser.add_argument("--tests", required=True, type=int, help="number of test cases")
    parser.add_argument("--zuv-root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--zuv-build", default="", help="build folder of zuvunittesting (for the module)")
    parser.add_argument("--cxx", default="g++")
    args = parser.parse_args()
    if args.tests <= 0 or args.tests % SUITE_SIZE != 0:
        sys.exit("--tests must be a positive multiple of {}".format(SUITE_SIZE))

    spec = FRAMEWORKS[args.framework]
    os.makedirs(os.path.join(args.out, "src"), exist_ok=True)
    sources = []
    write_if_changed(os.path.join(args.out, "src", "values.cpp"), VALUES_SOURCE)
    sources.append("src/values.cpp")
    if spec["main"] is not None:
        write_if_changed(os.path.join(args.out, "src", "main.cpp"), spec["main"])
        sources.append("src/main.cpp")
    for suite_number in range(args.tests // SUITE_SIZE):
        name = "src/suite{:05d}.cpp".format(suite_number)
        first = suite_number * SUITE_SIZE + 1
        write_if_changed(os.path.join(args.out, name), suite_source(spec, suite_number, first, SUITE_SIZE))
        sources.append(name)
    write_if_changed(os.path.join(args.out, "build.ninja"), ninja_file(args.framework, sources, args))


if __name__ == "__main__":
    main()
