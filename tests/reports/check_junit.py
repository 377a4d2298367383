#!/usr/bin/python3
"""Reads the JUnit report of the sample runs (tests/reports/SampleRuns.cpp) with junitparser and checks
every case with its outcome, texts and time, every suite's counts, and that the JUnit schema rejects
reports that break the format.

usage: check_junit.py REPORT XMLLINT SCHEMA
"""
import os
import subprocess
import sys
import tempfile

from junitparser import Error, Failure, JUnitXml, Skipped, TestSuite

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import sample_facts  # noqa: E402

# The junitparser class of each outcome's result element, and its type attribute.
RESULTS = {
    "passed": (None, None),
    "failed": (Failure, "TestFailure"),
    "error": (Error, "TestError"),
    "unknownError": (Error, "UnknownError"),
    "skipped": (Skipped, None),
}
CASES = sample_facts.cases(replaced=True)


def junit_order(cases):
    """The cases as the report holds them: per run, grouped by suite in the order of each suite's first
    case, in run order within a suite."""
    keys = []
    for case in cases:
        if (case.run, case.suite) not in keys:
            keys.append((case.run, case.suite))
    return sorted(cases, key=lambda case: keys.index((case.run, case.suite)))


def seconds_text(microseconds):
    return "%d.%06d" % divmod(microseconds, 1000000)


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def check_cases(report):
    found = []
    for suite in report:
        check(isinstance(suite, TestSuite), "testsuites holds only testsuite elements")
        properties = {p.name: p.value for p in suite.properties()}
        run = properties["run"]
        selection, start_time, _, terminated = sample_facts.RUNS[int(run) - 1]
        check(properties == {"run": run, "selection": selection, "terminated": "true" if terminated else "false"},
              "%s: properties %r" % (suite.name, properties))
        check(suite.timestamp == start_time[:19], "%s: timestamp %r" % (suite.name, suite.timestamp))
        for case in suite:
            results = case.result
            check(len(results) <= 1, "%s: at most one result" % case.name)
            result = results[0] if results else None
            found.append((suite.name, int(run), case, result))
    check(len(found) == len(CASES), "%d cases, expected %d" % (len(found), len(CASES)))
    for (suite, run, case, result), expected in zip(found, junit_order(CASES)):
        where = "%s (run %d)" % (expected.path, expected.run)
        check((suite, run, case.name, case.classname) == (expected.suite, expected.run, expected.name, expected.suite),
              "%s: found %r" % (where, (suite, run, case.name, case.classname)))
        check(case._elem.get("time") == seconds_text(expected.microseconds),
              "%s: time %r" % (where, case._elem.get("time")))
        check(round(case.time * 1e6) == expected.microseconds, "%s: time %r as a number" % (where, case.time))
        result_class, result_type = RESULTS[expected.outcome]
        if result_class is None:
            check(result is None and case.is_passed, "%s: passed" % where)
        else:
            check(type(result) is result_class, "%s: %s, found %r" % (where, result_class.__name__, result))
            message = expected.failure[:-2] if expected.failure.endswith("\r\n") else expected.failure
            check(result.message == message, "%s: message %r" % (where, result.message))
            if result_class is not Skipped:
                check(result.type == result_type, "%s: type %r" % (where, result.type))
                check(result.text == expected.failure, "%s: body %r" % (where, result.text))
        check(case.system_out == (expected.trace or None), "%s: system-out %r" % (where, case.system_out))


def check_counts(report):
    total = {"tests": 0, "failures": 0, "errors": 0, "skipped": 0}
    for suite in report:
        cases = list(suite)
        kinds = [type(c.result[0]) if c.result else None for c in cases]
        counts = {"tests": len(cases), "failures": kinds.count(Failure), "errors": kinds.count(Error),
                  "skipped": kinds.count(Skipped)}
        for key, value in counts.items():
            check(getattr(suite, key) == value, "%s: %s=%r, expected %d" % (suite.name, key, getattr(suite, key), value))
            total[key] += value
        micros = sum(round(c.time * 1e6) for c in cases)
        check(suite._elem.get("time") == seconds_text(micros), "%s: time %r" % (suite.name, suite._elem.get("time")))
    root = report._elem
    for key, value in total.items():
        check(int(root.get(key)) == value, "testsuites: %s=%r, expected %d" % (key, root.get(key), value))
    check(root.get("time") == seconds_text(sum(c.microseconds for c in CASES)), "testsuites: time %r" % root.get("time"))


# Reports that break the format, each with what the schema must reject.
MUTATIONS = [
    ("a testcase without a classname", ' classname="Arithmetic" time="0.000002"', ' time="0.000002"'),
    ("a time with an exponent", 'time="0.000067"', 'time="6.7e-05"'),
    ("a negative count", 'tests="9"', 'tests="-9"'),
    ("two results in one testcase", '<skipped message="needs the C locale"/>',
     '<skipped message="needs the C locale"/><skipped/>'),
    ("system-out before the result", '<system-out>    pushed', '<system-out/><skipped/><system-out>    pushed'),
]


def check_schema_rejects(text, xmllint, schema):
    with tempfile.TemporaryDirectory() as folder:
        for what, before, after in MUTATIONS:
            check(before in text, "mutation %r finds its text" % what)
            path = os.path.join(folder, "mutated.xml")
            with open(path, "w", encoding="utf-8") as out:
                out.write(text.replace(before, after, 1))
            status = subprocess.run([xmllint, "--noout", "--schema", schema, path], capture_output=True).returncode
            check(status != 0, "the schema rejects %s" % what)


def main():
    report_path, xmllint, schema = sys.argv[1:4]
    report = JUnitXml.fromfile(report_path)
    check_cases(report)
    check_counts(report)
    with open(report_path, encoding="utf-8", newline="") as source:
        check_schema_rejects(source.read(), xmllint, schema)
    print("check_junit: %d cases with outcome, texts and time; counts; %d rejected mutations" %
          (len(CASES), len(MUTATIONS)))


if __name__ == "__main__":
    try:
        main()
    except AssertionError as failure:
        print("check_junit: %s" % failure, file=sys.stderr)
        sys.exit(1)
