#!/usr/bin/env python3
"""GoogleTest's own samples run under GoogleTest and as test modules in zuvconsole: per sample, the same
tests, the same outcome per test and the same number of failures per test; then again with one-line
faults planted in the code under test (a copy of the samples, patched), so that failures are compared too.

compare_samples.py [--part PART] CONSOLE LIBDIR SAMPLES WORK CXX CXXFLAGS INCLUDE...
  PART  clean-K/N (the unpatched samples whose place in number order is K modulo N) or faults (every
  patched copy); none: all. ctest runs each part as a test of its own, so that a failure ends the run early.
  CONSOLE  zuvconsole;  LIBDIR  the folder of libzuvunittesting.so;  SAMPLES  GoogleTest's samples folder;
  WORK  a scratch folder;  CXX  the C++ compiler;  CXXFLAGS  the build's flags (sanitizers), one argument;  INCLUDE  the include folders of the front end and library.
  The environment's ZUV_GTEST_LISTENERS_LIB names the front end's listener library (a static archive),
  which the modules link as the CMake target does.
"""
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys

# Each sample's test file and the code under test that it is linked with.
SAMPLES = {
    1: ["sample1_unittest.cc", "sample1.cc"],
    2: ["sample2_unittest.cc", "sample2.cc"],
    3: ["sample3_unittest.cc"],
    4: ["sample4_unittest.cc", "sample4.cc"],
    5: ["sample5_unittest.cc", "sample1.cc"],
    6: ["sample6_unittest.cc"],
    7: ["sample7_unittest.cc"],
    8: ["sample8_unittest.cc"],
    9: ["sample9_unittest.cc"],
    10: ["sample10_unittest.cc"],
}
# Samples with a main() of their own, built without gtest_main; they also use the listener interface.
OWN_MAIN = {9, 10}
# One-line faults in the code under test: file, the line as it is, the line as it becomes, the samples.
FAULTS = [
    ("sample1.cc", "    result *= i;", "    result *= i + 1;", [1, 5]),
    ("sample1.cc", "  if (n <= 1) return false;", "  if (n <= 0) return false;", [1, 5]),
    ("sample4.cc", "int Counter::Increment() { return counter_++; }",
     "int Counter::Increment() { return ++counter_; }", [4]),
    ("prime_tables.h", "    if (n <= 1) return false;", "    if (n <= 2) return false;", [6, 7, 8]),
    ("sample3-inl.h", "      size_++;", "      size_ += 2;", [3, 5]),
]
STRICT = ["-Wall", "-Wextra", "-Wpedantic", "-Wconversion", "-Wsign-conversion", "-Wshadow", "-Werror"]


def run(command, **options):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **options)
    return result.returncode, result.stdout


def build(cxx, sources, output, flags):
    status, text = run([cxx, "-std=c++17", "-O0", *sources, "-o", output, *flags])
    if status != 0:
        raise RuntimeError(f"building {output} failed:\n{text}")


def googletest_results(binary, work):
    """Per test "Suite.Name": (outcome, failures), from GoogleTest's JSON output."""
    report = os.path.join(work, os.path.basename(binary) + ".json")
    run([binary, f"--gtest_output=json:{report}"], cwd=work)
    with open(report, encoding="utf-8") as stream:
        data = json.load(stream)
    results = {}
    for suite in data["testsuites"]:
        for test in suite["testsuite"]:
            failures = len(test.get("failures", []))
            if test.get("status") == "NOTRUN":
                outcome = "disabled"
            else:
                outcome = "failed" if failures else ("skipped" if test.get("result") == "SKIPPED" else "passed")
            results[suite["name"] + "." + test["name"]] = (outcome, failures)
    return results


def zuv_results(console, libdir, module, work):
    report = os.path.join(work, os.path.basename(module) + ".zuv.json")
    environment = dict(os.environ, LD_LIBRARY_PATH=libdir)
    run([console, "--report", f"json:{report}", "-c", "test.run", module], cwd=work, env=environment)
    with open(report, encoding="utf-8") as stream:
        data = json.load(stream)
    results = {}
    for test in data["runs"][-1]["tests"]:
        lines = [line for line in test["failureText"].replace("\r\n", "\n").split("\n") if line]
        outcome = "disabled" if test.get("disabled") else test["outcome"]
        if outcome in ("skipped", "disabled"):
            # The text of a skipped test is its reason, not a failure.
            lines = []
        kept = ("passed", "skipped", "disabled")
        results[test["path"][len("root."):]] = (outcome if outcome in kept else "failed", len(lines))
    return results


def compare(label, expected, actual):
    problems = []
    for name in sorted(set(expected) | set(actual)):
        if name not in actual:
            problems.append(f"{label}: {name}: only under GoogleTest")
        elif name not in expected:
            problems.append(f"{label}: {name}: only under zuvunittesting")
        elif expected[name] != actual[name]:
            problems.append(f"{label}: {name}: GoogleTest {expected[name]}, zuvunittesting {actual[name]}")
    return problems


def main(arguments):
    part = None
    if arguments[1:2] == ["--part"]:
        part = arguments[2]
        arguments = arguments[:1] + arguments[3:]
    console, libdir, samples, work = (os.path.abspath(path) for path in arguments[1:5])
    cxx = arguments[5]
    build_flags = arguments[6].split()
    includes = [f"-I{os.path.abspath(folder)}" for folder in arguments[7:]]
    os.makedirs(work, exist_ok=True)
    listeners = any(os.path.exists(os.path.join(folder[2:], "gtest", "gtest-listeners.h")) for folder in includes)
    chosen = [n for n in sorted(SAMPLES) if listeners or n not in OWN_MAIN]
    if not listeners:
        print("samples 9 and 10 skipped: they need the listener interface (gtest/gtest-listeners.h)")
    # Variants: the samples as they are, then one copy per fault.
    variants = [("clean", None, chosen)]
    # The behaviour file next to this script, built and compared as a sample of its own.
    SAMPLES[0] = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "GoogleTestBehaviour.cc")]
    chosen.insert(0, 0)
    for index, fault in enumerate(FAULTS, 1):  # sample 0 has no code under test: no fault touches it
        variants.append((f"fault{index}", fault, [n for n in fault[3] if n in chosen]))
    if part == "faults":
        variants = variants[1:]
    elif part is not None and part.startswith("clean-"):
        index, _, count = part[len("clean-"):].partition("/")
        variants = [("clean", None, chosen[int(index)::int(count)])]
    elif part is not None:
        print(f"no part {part!r}: clean-K/N or faults")
        return 2
    jobs = []
    for label, fault, numbers in variants:
        folder = os.path.join(work, label)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(samples, folder)
        if fault is not None:
            path = os.path.join(folder, fault[0])
            with open(path, encoding="utf-8") as stream:
                text = stream.read()
            if text.count(fault[1] + "\n") != 1:
                raise RuntimeError(f"{label}: the line {fault[1]!r} is not once in {fault[0]}")
            with open(path, "w", encoding="utf-8") as stream:
                stream.write(text.replace(fault[1] + "\n", fault[2] + "\n"))
        for number in numbers:
            sources = [os.path.join(folder, name) for name in SAMPLES[number]]  # absolute names stay as given
            binary = os.path.join(folder, f"sample{number}_gtest")
            module = os.path.join(folder, f"libsample{number}_zuv.so")
            gtest_libs = [*build_flags, "-lgtest"] + ([] if number in OWN_MAIN else ["-lgtest_main"]) + ["-pthread"]
            zuv_flags = [*build_flags, "-shared", "-fPIC", "-fvisibility=hidden", "-fvisibility-inlines-hidden", *includes,
                         *STRICT]
            if os.environ.get("ZUV_GTEST_LISTENERS_LIB"):
                zuv_flags.append(os.environ["ZUV_GTEST_LISTENERS_LIB"])
            zuv_flags += [f"-L{libdir}", "-lzuvunittesting"]
            if "clang" not in os.path.basename(cxx):
                zuv_flags.append("-fno-gnu-unique")
            else:
                # clang++ finds a sign conversion in the samples' own prime_tables.h.
                zuv_flags.remove("-Werror")
            jobs.append((label, number, folder, binary, module, sources, gtest_libs, zuv_flags))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        builds = []
        for label, number, folder, binary, module, sources, gtest_libs, zuv_flags in jobs:
            builds.append(pool.submit(build, cxx, sources, binary, gtest_libs))
            builds.append(pool.submit(build, cxx, sources, module, zuv_flags))
        for done in builds:
            done.result()
    problems = []
    compared = 0
    for label, number, folder, binary, module, sources, gtest_libs, zuv_flags in jobs:
        expected = googletest_results(binary, folder)
        actual = zuv_results(console, libdir, module, folder)
        failing = sum(1 for outcome, _ in expected.values() if outcome == "failed")
        print(f"{label} sample{number}: {len(expected)} tests, {failing} failing under GoogleTest")
        problems += compare(f"{label} sample{number}", expected, actual)
        compared += 1
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"same tests, outcomes and failure counts in {compared} comparisons")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
