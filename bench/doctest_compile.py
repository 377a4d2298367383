#!/usr/bin/python3
"""Compile time of one doctest file of 100 test cases, against our doctest front end and against
doctest's own header (Debian's doctest-dev), the two compiled in turn.

Each case has an INFO, a decomposed CHECK and a CHECK_EQ; every fifth has two SUBCASEs and a
REQUIRE. The file is compiled with g++ -std=c++17 -O2 -c (the object only: doctest's main and our
library are not part of it); the figure is the median wall time over --reps compilations of each.

usage: doctest_compile.py [--reps N] [--cxx g++] SOURCE_DIR
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

CASES = 100


def test_file():
    lines = ["#include <doctest/doctest.h>", "", "#include <string>", "", "int Value(int x) { return x * 2; }", ""]
    for i in range(CASES):
        lines.append('TEST_CASE("case number %d") {' % i)
        lines.append('    INFO("case ", %d);' % i)
        lines.append("    CHECK(Value(%d) == %d);" % (i, 2 * i))
        lines.append('    CHECK_EQ(std::to_string(%d), "%d");' % (i, i))
        if i % 5 == 0:
            lines.append('    SUBCASE("first") { REQUIRE(Value(1) == 2); }')
            lines.append('    SUBCASE("second") { CHECK(Value(2) > 3); }')
        lines.append("}")
        lines.append("")
    return "\n".join(lines)


def compile_once(cxx, flags, source, output):
    start = time.monotonic()
    subprocess.run([cxx, "-std=c++17", "-O2", "-c", source, "-o", output] + flags, check=True)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reps", type=int, default=7)
    parser.add_argument("--cxx", default="g++")
    parser.add_argument("source_dir")
    args = parser.parse_args()
    if not os.path.exists("/usr/include/doctest/doctest.h"):
        print("doctest-dev is not installed (scripts/install-deps.sh installs it)")
        return 1
    root = os.path.abspath(args.source_dir)
    ours = ["-I" + os.path.join(root, "include/frontends/doctest"), "-I" + os.path.join(root, "include"),
            "-I" + os.path.join(root, "platform/include"), "-fPIC", "-fvisibility=hidden", "-fno-gnu-unique"]
    theirs = ["-I/usr/include"]
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "hundred_cases.cpp")
        with open(source, "w", encoding="utf-8") as file:
            file.write(test_file())
        times = {"ours": [], "doctest": []}
        for _ in range(args.reps):
            times["ours"].append(compile_once(args.cxx, ours, source, os.path.join(work, "ours.o")))
            times["doctest"].append(compile_once(args.cxx, theirs, source, os.path.join(work, "doctest.o")))
    for name, runs in times.items():
        print("%-8s median %.2f s  (min %.2f, max %.2f, %d runs)" % (name, statistics.median(runs), min(runs),
                                                                   max(runs), len(runs)))
    print("ratio ours/doctest: %.2f" % (statistics.median(times["ours"]) / statistics.median(times["doctest"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
