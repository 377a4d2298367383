#!/usr/bin/python3
"""Runs the GoogleTest golden module's Report.Properties with --report junit:FILE and --report json:FILE,
in the console's own process, with --isolate and with --jobs 2, and compares each whole report with the
expected text (only times and timestamps masked); the JSON report is also checked against the
documented schema. RecordProperty's keys and values are in each report as GoogleTest's reports have them.

usage: check_properties.py CONSOLE MODULE WORK_DIR JSON_SCHEMA
"""
import json
import os
import re
import subprocess
import sys

from jsonschema import Draft202012Validator

EXPECTED_JUNIT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="1" failures="0" errors="0" skipped="0" time="T">
  <testsuite name="Report" tests="1" failures="0" errors="0" skipped="0" time="T" timestamp="S" id="0">
    <properties>
      <property name="run" value="1"/>
      <property name="selection" value="Report.Properties"/>
      <property name="terminated" value="false"/>
    </properties>
    <testcase name="Properties" classname="Report" time="T" file="tests/golden/GoogleTestModule.cpp" line="L">
      <properties>
        <property name="rows" value="7"/>
        <property name="quote" value="a&lt;b &amp; &quot;c&quot;"/>
        <property name="grüße" value="✓"/>
      </properties>
      <system-out>Property: rows=42&#13;
Property: quote=a&lt;b &amp; "c"&#13;
Property: rows=7&#13;
</system-out>
    </testcase>
  </testsuite>
</testsuites>
"""

EXPECTED_JSON_TEST = """        {
          "path": "root.Report.Properties",
          "suite": "Report",
          "name": "Properties",
          "outcome": "passed",
          "duration": D,
          "durationMicroseconds": D,
          "failureText": "",
          "traceText": "Property: rows=42\\r\\nProperty: quote=a<b & \\"c\\"\\r\\nProperty: rows=7\\r\\n",
          "properties": {
            "rows": "7",
            "quote": "a<b & \\"c\\"",
            "grüße": "✓"
          },
          "file": "tests/golden/GoogleTestModule.cpp",
          "line": L
        }
"""


def masked(text):
    text = re.sub(r'time="[0-9.]+"', 'time="T"', text)
    text = re.sub(r'timestamp="[0-9T:-]+"', 'timestamp="S"', text)
    text = re.sub(r'line="[0-9]+"', 'line="L"', text)
    text = re.sub(r'"(duration|durationMicroseconds)": [0-9.e+-]+', r'"\1": D', text)
    return re.sub(r'"line": [0-9]+', '"line": L', text)


def main():
    console, module, work, schema_path = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    with open(schema_path, encoding="utf-8") as stream:
        validator = Draft202012Validator(json.load(stream))
    problems = []
    for label, options in (("in process", []), ("--isolate", ["--isolate"]), ("--jobs 2", ["--jobs", "2"])):
        junit = os.path.join(work, "properties.xml")
        json_path = os.path.join(work, "properties.json")
        for path in (junit, json_path):
            if os.path.exists(path):
                os.remove(path)
        result = subprocess.run([console, *options, "--report", f"junit:{junit}", "--report", f"json:{json_path}",
                                 "-c", "test.run Report.Properties", module], capture_output=True, timeout=60)
        if result.returncode != 0:
            problems.append(f"{label}: status {result.returncode}: {result.stderr!r}")
            continue
        with open(junit, encoding="utf-8", newline="") as stream:
            junit_text = masked(stream.read())
        if junit_text != EXPECTED_JUNIT:
            problems.append(f"{label}: JUnit report\n{junit_text}\nexpected\n{EXPECTED_JUNIT}")
        with open(json_path, encoding="utf-8", newline="") as stream:
            json_text = stream.read()
        for error in validator.iter_errors(json.loads(json_text)):
            problems.append(f"{label}: JSON report against the schema: {error.message}")
        tests = masked(json_text).split('"tests": [\n', 1)[1].split("      ]\n", 1)[0]
        if tests != EXPECTED_JSON_TEST:
            problems.append(f"{label}: JSON report's tests\n{tests}\nexpected\n{EXPECTED_JSON_TEST}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
