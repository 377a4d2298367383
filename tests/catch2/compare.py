#!/usr/bin/env python3
"""Runs one Catch2 test file twice, as built against the real Catch2 (its XML report) and as our module
(zuvconsole's run), and compares per test case whether it passed and how many checks failed.

Usage: compare.py --console ZUVCONSOLE --module MODULE (--real EXECUTABLE | --expected FILE), or\n--no-real, which skips (status 77)
The expected file holds one line per case, "<pass|fail> <failed checks> <case name>", for files that
the real Catch2 2 cannot build (Catch2 3's headers). Exits 0 when every case agrees."""
import argparse
import collections
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

# Ours writes the failures of an expected failure ([!mayfail], [!shouldfail]) as these lines.
EXPECTED_FAILURE = "    expected failure: "
SHOULD_FAIL = "the test passed, but it should fail"


def real_results(executable):
    """{name: (passed, failed checks)} from the real Catch2's XML report."""
    run = subprocess.run([executable, "-r", "xml"], capture_output=True, timeout=60)
    root = ElementTree.fromstring(run.stdout)
    results = {}
    for case in root.iter("TestCase"):
        # A failed expression counts once, with the exception it may hold; so does a failure or an
        # exception outside an expression.
        failed = 0
        stack = [case]
        while stack:
            element = stack.pop()
            for child in element:
                if child.tag == "Expression":
                    failed += child.get("success") == "false"
                elif child.tag in ("Failure", "Exception", "FatalErrorCondition"):
                    failed += 1
                else:
                    stack.append(child)
        overall = case.find("OverallResult")
        # Our names: a dot is the path separator and becomes '_'.
        results[case.get("name").replace(".", "_")] = (overall.get("success") == "true", failed)
    return results


def our_results(console, module):
    """{name: (passed, failed checks)} from a zuvconsole run of the module."""
    run = subprocess.run([console, "-c", "test.run", module], capture_output=True, timeout=60)
    text = run.stdout.decode("utf-8")
    lines = text.split("\r\n")
    failed_paths = set()
    if "    Failed tests:" in lines:
        for line in lines[lines.index("    Failed tests:") + 1:]:
            if line.startswith("        root."):
                failed_paths.add(line[len("        root."):])
    counts = collections.OrderedDict()
    current = None
    after_timing = False
    for line in lines:
        if line.startswith("Running: "):
            current = line[len("Running: "):]
            counts[current] = 0
            after_timing = False
        elif current is None:
            continue
        elif line.startswith("Elapsed Time: "):
            after_timing = True
        elif line == "":
            current = None
        elif line.startswith(EXPECTED_FAILURE) or (after_timing and not line.startswith(SHOULD_FAIL)
                                                    and line != "Test sequence terminated!"):
            counts[current] += 1
    results = {}
    for path, failed in counts.items():
        # The suite is the file's stem; the case's name is the rest.
        name = path.split(".", 1)[1]
        results[name] = (path not in failed_paths, failed)
    return results


def expected_results(path):
    results = {}
    with open(path, encoding="utf-8") as expected:
        for line in expected:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                outcome, failed, name = line.split(" ", 2)
                results[name] = (outcome == "pass", int(failed))
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--console")
    parser.add_argument("--module")
    parser.add_argument("--no-real", action="store_true")
    parser.add_argument("--real")
    parser.add_argument("--expected")
    args = parser.parse_args()
    if args.no_real:
        print("skipped: Debian's catch2 (Catch2 2) is not installed; scripts/install-deps.sh installs it")
        return 77
    want = real_results(args.real) if args.real else expected_results(args.expected)
    got = our_results(args.console, args.module)
    problems = []
    for name in sorted(set(want) | set(got)):
        if name not in got:
            problems.append(f"{name!r}: ran under Catch2 {want[name]}, not in our run")
        elif name not in want:
            problems.append(f"{name!r}: ran in our run {got[name]}, not under Catch2")
        elif want[name] != got[name]:
            problems.append(f"{name!r}: Catch2 (passed, failed checks) {want[name]}, ours {got[name]}")
    for problem in problems:
        print(problem)
    print(f"{len(want)} cases under Catch2, {len(got)} in our run, {len(problems)} differences")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
