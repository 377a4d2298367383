#!/usr/bin/python3
"""Compile time of one GoogleTest file of 100 tests, against our GoogleTest front end and against
GoogleTest's own header (Debian's libgtest-dev), the two compiled in turn; and the parse of the header
alone (a file that only includes it).

The file has 60 TEST and 40 TEST_F (one fixture with SetUp), each with EXPECT_EQ and a streamed
message, an ASSERT_TRUE, an EXPECT_STREQ, and a SCOPED_TRACE in every other test. Compiled with
g++ -std=c++17 -O2 -c (the object only: neither framework's library is part of it); the figures are the
median wall times over --reps compilations of each, and their ratio.

usage: gtest_compile.py [--reps N] [--cxx g++] [--keep DIR] SOURCE_DIR
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

TESTS = 100


def test_file():
    lines = ['#include "gtest/gtest.h"', "", "namespace {", "", "int Twice(int x) { return x * 2; }", "",
             "class Counter : public testing::Test {", "protected:", "    void SetUp() override { value = 3; }",
             "    int value = 0;", "};", ""]
    for i in range(TESTS):
        if i < 60:
            lines.append("TEST(Plain, Case%d) {" % i)
            subject = "Twice(%d)" % i
        else:
            lines.append("TEST_F(Counter, Case%d) {" % i)
            subject = "Twice(%d) + value - 3" % i
        if i % 2 == 0:
            lines.append('    SCOPED_TRACE("test %d");' % i)
        lines.append('    EXPECT_EQ(%s, %d) << "twice " << %d;' % (subject, 2 * i, i))
        lines.append("    ASSERT_TRUE(%s >= 0) << \"not negative\";" % subject)
        lines.append('    EXPECT_STREQ(std::to_string(%d).c_str(), "%d");' % (i, i))
        lines.append("}")
        lines.append("")
    lines.append("}  // namespace")
    return "\n".join(lines) + "\n"


def commands(cxx, source_dir, folder):
    tests = os.path.join(folder, "hundred_unittest.cc")
    header = os.path.join(folder, "header_only.cc")
    with open(tests, "w", encoding="utf-8") as stream:
        stream.write(test_file())
    with open(header, "w", encoding="utf-8") as stream:
        stream.write('#include "gtest/gtest.h"\n')
    ours = ["-I" + os.path.join(source_dir, "include", "frontends", "googletest"),
            "-I" + os.path.join(source_dir, "include"), "-I" + os.path.join(source_dir, "platform", "include")]
    base = [cxx, "-std=c++17", "-O2", "-c", "-o", os.path.join(folder, "out.o")]
    return {
        "100 tests, front end": base + ours + [tests],
        "100 tests, GoogleTest": base + [tests],
        "header alone, front end": base + ours + [header],
        "header alone, GoogleTest": base + [header],
    }


def timed(command):
    start = time.monotonic()
    subprocess.run(command, check=True)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--cxx", default="g++")
    parser.add_argument("--keep", help="write the files and the commands here and compile nothing")
    parser.add_argument("source_dir")
    arguments = parser.parse_args()
    if not os.path.exists("/usr/include/gtest/gtest.h"):
        print("GoogleTest's header is not installed (Debian package libgtest-dev)")
        return 1
    if arguments.keep:
        os.makedirs(arguments.keep, exist_ok=True)
        for label, command in commands(arguments.cxx, arguments.source_dir, arguments.keep).items():
            print(f"{label}: {' '.join(command)}")
        return 0
    with tempfile.TemporaryDirectory() as folder:
        runs = commands(arguments.cxx, arguments.source_dir, folder)
        times = {label: [] for label in runs}
        for _ in range(arguments.reps):
            for label, command in runs.items():  # in turn, so that a drift of the machine hits all alike
                times[label].append(timed(command))
    medians = {label: statistics.median(values) for label, values in times.items()}
    for label, median in medians.items():
        print(f"{label}: median {median:.3f} s (min {min(times[label]):.3f}, max {max(times[label]):.3f})")
    for what in ("100 tests", "header alone"):
        ratio = medians[f"{what}, front end"] / medians[f"{what}, GoogleTest"]
        print(f"{what}: front end / GoogleTest = {ratio:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
