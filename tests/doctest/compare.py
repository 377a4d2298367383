#!/usr/bin/python3
"""Runs one doctest file built twice, against doctest itself (its XML reporter) and as our module
(zuvconsole's JSON report), and compares every test case: the same cases, each with the same outcome
(passed, failed, skipped) and the same number of failed assertions. Prints a table; status 1 on any
difference, 77 (skipped) when there is no build against doctest to compare with.

usage: compare.py [--isolate] CONSOLE MODULE STEM WORK_DIR [REAL_EXECUTABLE]
(--isolate: our run with zuvconsole --isolate, each body in a child process)
"""
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

# Lines of ours that are not failed assertions: doctest reports these apart from its assertion count.
NOT_ASSERTIONS = ("exception escaped the test", "the test passed, but it should fail", "expected ",
                  "the test ran longer than its time limit")


def path_name(text):
    """A case's or suite's name as a part of our path: each '.' becomes '_'."""
    return text.replace(".", "_")


def real_results(executable, stem):
    """{our path: (outcome, failed assertions)} from doctest's XML report."""
    run = subprocess.run([executable, "-r=xml", "--no-version"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         timeout=60, check=False)
    root = ElementTree.fromstring(run.stdout)
    results = {}
    for suite in root.iter("TestSuite"):
        suite_name = path_name(suite.get("name") or stem)
        for case in suite.findall("TestCase"):
            path = "root.%s.%s" % (suite_name, path_name(case.get("name")))
            if case.get("skipped") == "true":
                results[path] = ("skipped", 0)
                continue
            totals = case.find("OverallResultsAsserts")
            outcome = "passed" if totals.get("test_case_success") == "true" else "failed"
            results[path] = (outcome, int(totals.get("failures")))
    return results


def counted(lines):
    return sum(1 for line in lines if line and not line.startswith(NOT_ASSERTIONS))


def our_results(console, module, work_dir, stem, options):
    """{path: (outcome, failed assertions)} from zuvconsole's JSON report of a run of the module."""
    report = os.path.join(work_dir, "compare_%s%s.json" % (stem, "".join(options).replace("-", "_")))
    subprocess.run([console] + options + ["--report", "json:" + report, "-c", "test.run", module],
                   stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE, timeout=60, check=False)
    with open(report, encoding="utf-8") as file:
        data = json.load(file)
    results = {}
    for test in data["runs"][0]["tests"]:
        # A skipped test's failure text is its reason.
        failures = test["failureText"].split("\r\n") if test["outcome"] != "skipped" else []
        allowed = [line[len("Allowed failure: "):] for line in test["traceText"].split("\r\n")
                   if line.startswith("Allowed failure: ")]
        results[test["path"]] = (test["outcome"], counted(failures) + counted(allowed))
    return results


def main():
    arguments = sys.argv[1:]
    options = []
    if arguments and arguments[0] == "--isolate":
        options = [arguments.pop(0)]
    console, module, stem, work_dir = arguments[0:4]
    if len(arguments) < 5:
        print("doctest-dev is not installed: nothing to compare %s with" % stem)
        return 77
    real = real_results(arguments[4], stem)
    ours = our_results(console, module, work_dir, stem, options)
    different = 0
    for path in sorted(set(real) | set(ours)):
        theirs = real.get(path, ("missing", 0))
        mine = ours.get(path, ("missing", 0))
        mark = "same" if theirs == mine else "DIFFERENT"
        different += theirs != mine
        print("%-9s doctest %-7s %2d  ours %-7s %2d  %s" % (mark, theirs[0], theirs[1], mine[0], mine[1], path))
    print("%d cases, %d different" % (len(set(real) | set(ours)), different))
    return 1 if different else 0


if __name__ == "__main__":
    sys.exit(main())
