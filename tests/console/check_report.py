#!/usr/bin/python3
"""Runs zuvconsole with --report junit:FILE, --report json:FILE and XML_OUTPUT_FILE over two runs of
the golden module, and reads the reports back as a CI server would: the JUnit files with xmllint
against the JUnit schema and with python3-junitparser, the JSON with python3-jsonschema against the
documented schema. Every case that ran appears with its outcome and a time, a case run twice twice.

usage: check_report.py CONSOLE MODULE WORK_DIR XMLLINT JUNIT_XSD JSON_SCHEMA
"""
import json
import os
import subprocess
import sys

from junitparser import Error, Failure, JUnitXml, Skipped
from jsonschema import Draft202012Validator


def main():
    console, module, work, xmllint, xsd, schema_path = sys.argv[1:7]
    junit = os.path.join(work, "console-report.xml")
    bazel = os.path.join(work, "console-xml-output.xml")
    json_path = os.path.join(work, "console-report.json")
    for path in (junit, bazel, json_path):
        if os.path.exists(path):
            os.remove(path)
    env = dict(os.environ, XML_OUTPUT_FILE=bazel)
    result = subprocess.run([console, "--report", f"junit:{junit}", "--report", f"json:{json_path}",
                             "-c", "test.run Outcomes.", "-c", "test.run Outcomes.Pass", module],
                            capture_output=True, env=env)
    if result.returncode != 1:
        raise AssertionError(f"status {result.returncode}, expected 1 (failing tests): {result.stderr!r}")

    expected = [("Outcomes", "Pass", "passed"), ("Outcomes", "FailCheck", "failed"),
                ("Outcomes", "FailPlain", "failed"), ("Outcomes", "AfterFailures", "passed"),
                ("Outcomes", "Pass", "passed")]
    for path in (junit, bazel):
        subprocess.run([xmllint, "--noout", "--schema", xsd, path], check=True, capture_output=True)
        found = []
        for suite in JUnitXml.fromfile(path):
            for case in suite:
                outcome = "passed"
                for part in case.result:
                    if isinstance(part, Failure):
                        outcome = "failed"
                        if "4 != 5" not in (part.message or "") and "plain failure" not in (part.message or ""):
                            raise AssertionError(f"{case.name}: failure message {part.message!r}")
                    elif isinstance(part, Error):
                        outcome = "error"
                    elif isinstance(part, Skipped):
                        outcome = "skipped"
                if case.time is None or case.time < 0:
                    raise AssertionError(f"{case.name}: no time")
                found.append((case.classname, case.name, outcome))
        if found != expected:
            raise AssertionError(f"{path}: cases {found}, expected {expected}")

    with open(json_path, encoding="utf-8") as file:
        report = json.load(file)
    with open(schema_path, encoding="utf-8") as file:
        Draft202012Validator(json.load(file)).validate(report)
    found = [(test["suite"], test["name"], test["outcome"]) for run in report["runs"] for test in run["tests"]]
    if found != expected:
        raise AssertionError(f"{json_path}: cases {found}, expected {expected}")
    print(f"JUnit (--report and XML_OUTPUT_FILE) and JSON reports hold the {len(expected)} cases of two runs")


if __name__ == "__main__":
    main()
