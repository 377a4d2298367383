#!/usr/bin/env python3
"""A test adapter's view of a test executable: what IDE test explorers do with a GoogleTest program.

Usage: check_adapter.py EXECUTABLE WORK_DIR

Lists the tests with --gtest_list_tests and parses the listing (suite lines end in ".", test lines are
indented by two spaces); runs them all with --gtest_output=xml:FILE and reads each test's outcome from
the "[ RUN      ]" ... "[       OK ]"/"[  FAILED  ]"/"[  SKIPPED ]" lines and from the XML report;
then runs a single test by --gtest_filter. Every listed test must have one outcome, the expected one.
"""
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

EXPECTED = {
    "FromModule.Passes": "passed",
    "Math.Adds": "passed",
    "Math.Fails": "failed",
    "Math.Skips": "skipped",
    "Math.DISABLED_Slow": "disabled",
    "Math.Nested.Deep": "passed",
    "Rows.Positive.one": "passed",
    "Rows.Positive.two": "passed",
    "Rows.Counts/0": "passed",
    "Rows.Counts/1": "passed",
    "Types/0.Empty": "passed",
    "Types/1.Empty": "passed",
    "Throws.Escapes": "failed",
    "ZEnd.StopsTheRun": "failed",
    # After the test that stops the run: run only by its own filter.
    "root.NamedLikeTheRoot": "not reached",
}
STATUS = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] (.+) \(\d+ ms\)$")


def fail(message):
    sys.stderr.write("check_adapter: " + message + "\n")
    sys.exit(1)


def run(executable, *arguments):
    env = {key: value for key, value in os.environ.items() if not key.startswith("GTEST_")}
    return subprocess.run([executable] + list(arguments), env=env, capture_output=True, text=True, timeout=60)


def parse_listing(text):
    tests = []
    suite = None
    for line in text.splitlines():
        if line.startswith("  "):
            if suite is None:
                fail("a test line before any suite line: %r" % line)
            tests.append(suite + "." + line.strip().split("  #")[0])
        elif line.split("  #")[0].endswith("."):
            suite = line.split("  #")[0][:-1]
        else:
            fail("a listing line that is neither a suite nor a test: %r" % line)
    return tests


def parse_run(text):
    outcomes = {}
    running = None
    for line in text.splitlines():
        if line.startswith("[ RUN      ] "):
            if running is not None:
                fail("%s started before %s ended" % (line[13:], running))
            running = line[13:]
            continue
        match = STATUS.match(line)
        if match and running is not None:
            if match.group(2) != running:
                fail("%s ended while %s ran" % (match.group(2), running))
            outcomes[running] = {"OK": "passed", "FAILED": "failed", "SKIPPED": "skipped"}[match.group(1)]
            running = None
    if running is not None:
        fail("%s never ended" % running)
    return outcomes


def main():
    executable, work_dir = sys.argv[1:3]
    os.makedirs(work_dir, exist_ok=True)
    listing = run(executable, "--gtest_list_tests")
    if listing.returncode != 0:
        fail("--gtest_list_tests ended with %d: %s" % (listing.returncode, listing.stderr))
    listed = parse_listing(listing.stdout)
    if sorted(listed) != sorted(EXPECTED):
        fail("listed %s, not %s" % (sorted(listed), sorted(EXPECTED)))

    report = os.path.join(work_dir, "adapter.xml")
    if os.path.exists(report):
        os.remove(report)
    result = run(executable, "--gtest_output=xml:" + report)
    if result.returncode != 1:
        fail("a run with a failing test ended with %d, not 1:\n%s" % (result.returncode, result.stdout))
    outcomes = parse_run(result.stdout)
    enabled = {name: outcome for name, outcome in EXPECTED.items() if outcome not in ("disabled", "not reached")}
    if outcomes != enabled:
        fail("the run's outcomes are %s, not %s" % (outcomes, enabled))
    if "  YOU HAVE 1 DISABLED TEST" not in result.stdout.splitlines():
        fail("the run does not count the disabled test:\n" + result.stdout)

    from_report = {}
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        name = case.get("classname") + "." + case.get("name")
        if case.find("failure") is not None or case.find("error") is not None:
            from_report[name] = "failed"
        elif case.find("skipped") is not None:
            from_report[name] = "skipped"
        else:
            from_report[name] = "passed"
    # The report names a typed test's cases by their paths, as every report of ours does.
    report_names = {"Types/0.Empty": "Types.Empty.std::string", "Types/1.Empty": "Types.Empty.std::u16string",
                    "Rows.Counts/0": "Rows.Counts.0", "Rows.Counts/1": "Rows.Counts.1"}
    in_report = {report_names.get(name, name): outcome for name, outcome in enabled.items()}
    if {name: outcome for name, outcome in from_report.items() if name in in_report} != in_report:
        fail("the XML report says %s, not %s" % (from_report, in_report))

    json_report = os.path.join(work_dir, "adapter.json")
    result = run(executable, "--gtest_output=json:" + json_report, "--gtest_filter=Math.*")
    with open(json_report, encoding="utf-8") as report_file:
        totals = json.load(report_file)["totals"]
    if result.returncode != 1 or (totals["tests"], totals["failed"]) != (4, 1):
        fail("--gtest_output=json wrote the totals %s (status %d)" % (totals, result.returncode))

    # One test by its name, also in a suite named root, which the name must not take for the tree's root.
    for name in ("Types/1.Empty", "root.NamedLikeTheRoot"):
        single = run(executable, "--gtest_filter=" + name)
        if single.returncode != 0 or parse_run(single.stdout) != {name: "passed"}:
            fail("--gtest_filter on one test ran:\n" + single.stdout + single.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
