#!/usr/bin/python3
"""Validates the JSON report of the sample runs (tests/reports/SampleRuns.cpp) against the documented
schema with jsonschema, checks every run and test with its facts, and that the schema rejects reports
that break it.

usage: check_json.py REPORT SCHEMA
"""
import copy
import json
import sys

from jsonschema import Draft202012Validator

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import sample_facts  # noqa: E402


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def counts_of(cases):
    outcomes = [case.outcome for case in cases]
    return {"tests": len(cases), "passed": outcomes.count("passed"), "failed": outcomes.count("failed"),
            "errors": outcomes.count("error"), "unknownErrors": outcomes.count("unknownError"),
            "skipped": outcomes.count("skipped")}


def check_duration(where, value, microseconds):
    check(value["durationMicroseconds"] == microseconds,
          "%s: durationMicroseconds %r, expected %d" % (where, value["durationMicroseconds"], microseconds))
    check(round(value["duration"] * 1e6) == microseconds, "%s: duration %r" % (where, value["duration"]))


def check_facts(report):
    cases = sample_facts.cases(replaced=False)
    check(len(report["runs"]) == len(sample_facts.RUNS), "%d runs" % len(report["runs"]))
    for number, (run, facts) in enumerate(zip(report["runs"], sample_facts.RUNS), 1):
        selection, start_time, microseconds, terminated = facts
        where = "run %d" % number
        check((run["selection"], run["startTime"], run["terminated"]) == (selection, start_time, terminated),
              "%s: %r" % (where, (run["selection"], run["startTime"], run["terminated"])))
        check_duration(where, run, microseconds)
        expected = [case for case in cases if case.run == number]
        check(run["counts"] == counts_of(expected), "%s: counts %r" % (where, run["counts"]))
        check(len(run["tests"]) == len(expected), "%s: %d tests" % (where, len(run["tests"])))
        for test, case in zip(run["tests"], expected):
            at = "%s: %s" % (where, case.path)
            found = (test["path"], test["suite"], test["name"], test["outcome"], test["failureText"], test["traceText"])
            check(found == (case.path, case.suite, case.name, case.outcome, case.failure, case.trace),
                  "%s: found %r" % (at, found))
            check_duration(at, test, case.microseconds)
    totals = dict(counts_of(cases), runs=len(sample_facts.RUNS))
    check({k: v for k, v in report["totals"].items() if not k.startswith("duration")} == totals,
          "totals %r" % report["totals"])
    check_duration("totals", report["totals"], sum(case.microseconds for case in cases))


def mutate(report, change):
    mutated = copy.deepcopy(report)
    change(mutated)
    return mutated


# Reports that break the schema, each with what the schema must reject.
MUTATIONS = [
    ("an unknown outcome", lambda r: r["runs"][0]["tests"][0].update(outcome="crashed")),
    ("a test without its trace text", lambda r: r["runs"][0]["tests"][0].pop("traceText")),
    ("an unknown field in a test", lambda r: r["runs"][0]["tests"][0].update(extra=1)),
    ("a duration in text", lambda r: r["runs"][0]["tests"][0].update(duration="0.000002")),
    ("microseconds as a fraction", lambda r: r["runs"][0].update(durationMicroseconds=1.5)),
    ("a start time with a zone offset", lambda r: r["runs"][0].update(startTime="2026-12-23T21:05:02.000123+01:00")),
    ("a negative count", lambda r: r["totals"].update(skipped=-1)),
    ("another schema version", lambda r: r.update(schemaVersion=2)),
]


def main():
    report_path, schema_path = sys.argv[1:3]
    with open(report_path, encoding="utf-8", errors="strict") as source:
        report = json.load(source)
    with open(schema_path, encoding="utf-8") as source:
        schema = json.load(source)
    Draft202012Validator.check_schema(schema)
    validator = Draft202012Validator(schema)
    errors = [error.message for error in validator.iter_errors(report)]
    check(not errors, "the report breaks the schema: %s" % "; ".join(errors))
    check_facts(report)
    for what, change in MUTATIONS:
        check(not validator.is_valid(mutate(report, change)), "the schema rejects %s" % what)
    print("check_json: valid; %d runs, %d tests with their facts; %d rejected mutations" %
          (len(report["runs"]), sum(len(run["tests"]) for run in report["runs"]), len(MUTATIONS)))


if __name__ == "__main__":
    try:
        main()
    except AssertionError as failure:
        print("check_json: %s" % failure, file=sys.stderr)
        sys.exit(1)
