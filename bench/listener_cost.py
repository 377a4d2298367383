#!/usr/bin/env python3
"""What listeners cost per test: callgrind instructions of "test.run" on the same passing tests with no
listener of a module's own and with three that override nothing (each test still goes to the driver's
keeper of the last run and to zuvconsole's own listener), as the margin between a run of 10,000 and
one of 1,000 tests.

    listener_cost.py --build BUILD [--source SRC] [--cxx g++]

BUILD is a build folder of this project (Release), SRC its source folder (default: this checkout).
"""
import argparse
import os
import subprocess
import sys
import tempfile

SUITE_SIZE = 100
LISTENERS = """#include <zuvunittesting/TestListener.h>
#include <zuvunittesting/TestDriver.h>
namespace {
struct Quiet : zuvunittesting::TestListener {};
Quiet first, second, third;
struct Install {
    Install() {
        for (Quiet* listener : {&first, &second, &third}) zuvunittesting::TestDriver::AddListener(listener);
    }
    ~Install() {
        for (Quiet* listener : {&first, &second, &third}) zuvunittesting::TestDriver::RemoveListener(listener);
    }
} install;
}  // namespace
"""


def write_module(folder, tests, listeners):
    sources = []
    for suite in range(tests // SUITE_SIZE):
        path = os.path.join(folder, f"suite{suite}.cpp")
        with open(path, "w") as out:
            out.write("#include <zuvunittesting/zuvunittesting.h>\nint Value(int);\n")
            for case in range(SUITE_SIZE):
                out.write(f"ZUV_TEST(Suite{suite}, Test{case}) {{ ZUV_CHECK_EQUAL(Value({case}), {case}); }}\n")
        sources.append(path)
    values = os.path.join(folder, "values.cpp")
    with open(values, "w") as out:
        out.write("int Value(int value) { return value; }\n")
    sources.append(values)
    if listeners:
        path = os.path.join(folder, "listeners.cpp")
        with open(path, "w") as out:
            out.write(LISTENERS)
        sources.append(path)
    return sources


def instructions(console, module):
    with tempfile.NamedTemporaryFile() as out:
        result = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out.name}", console,
                                 "-c", "test.run", module], capture_output=True, text=True)
    for line in result.stderr.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1])
    raise RuntimeError(f"no callgrind total for {module}: {result.stderr}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--cxx", default="g++")
    args = parser.parse_args()
    console = os.path.join(args.build, "console", "zuvconsole")
    flags = ["-std=c++17", "-O2", "-DNDEBUG", "-fPIC", "-shared",
             "-I" + os.path.join(args.source, "include"), "-I" + os.path.join(args.source, "platform", "include"),
             "-L" + os.path.join(args.build, "src"), "-L" + os.path.join(args.build, "platform"),
             "-lzuvunittesting", "-lzuvcore"]
    figures = {}
    with tempfile.TemporaryDirectory() as work:
        for listeners in (False, True):
            for tests in (1000, 10000):
                folder = os.path.join(work, f"{tests}-{listeners}")
                os.mkdir(folder)
                module = os.path.join(folder, "module.so")
                subprocess.run([args.cxx, *write_module(folder, tests, listeners), "-o", module, *flags], check=True)
                figures[(listeners, tests)] = instructions(console, module)
    for listeners, label in ((False, "no listener of the module's own"), (True, "three listeners that do nothing")):
        per_test = (figures[(listeners, 10000)] - figures[(listeners, 1000)]) / 9000
        print(f"{label}: {per_test:,.0f} instructions per test")
    extra = ((figures[(True, 10000)] - figures[(True, 1000)]) - (figures[(False, 10000)] - figures[(False, 1000)])) / 9000
    print(f"three listeners add {extra:,.0f} instructions per test ({extra / 3:,.0f} each)")


if __name__ == "__main__":
    sys.exit(main())
