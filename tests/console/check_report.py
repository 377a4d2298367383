#!/usr/bin/python3
"""Runs zuvconsole with --report junit:FILE, --report json:FILE and XML_OUTPUT_FILE over two runs of
the golden module, and reads the reports back as a CI server would: the JUnit files with xmllint
against the JUnit schema and with python3-junitparser, the JSON with python3-jsonschema against the
documented schema. Every case that ran appears with its outcome and a time, a case run twice twice.
Then the same options at paths of every kind: a device, a FIFO and links to them are written in place
and stay what they are, a regular file keeps its mode, and a FIFO without a reader is an error.

usage: check_report.py CONSOLE MODULE WORK_DIR XMLLINT JUNIT_XSD JSON_SCHEMA
"""
import json
import os
import shutil
import stat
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


def run_console(console, module, report_args, env_extra=None):
    env = dict(os.environ)
    env.pop("XML_OUTPUT_FILE", None)
    env.update(env_extra or {})
    return subprocess.run([console, *report_args, "-c", "test.run Outcomes.Pass", module],
                          capture_output=True, env=env, timeout=20)


def describe(path):
    """What is at the path: its kind (through links, each named), and a regular file's mode."""
    info = os.lstat(path)
    if stat.S_ISLNK(info.st_mode):
        target = os.readlink(path)
        resolved = target if target.startswith("/") else os.path.join(os.path.dirname(path), target)
        return f"link to {target}: " + describe(resolved)
    if stat.S_ISCHR(info.st_mode):
        return f"char device {os.major(info.st_rdev)},{os.minor(info.st_rdev)}"
    if stat.S_ISFIFO(info.st_mode):
        return "fifo"
    if stat.S_ISREG(info.st_mode):
        return f"regular {stat.S_IMODE(info.st_mode):04o}"
    return "other"


def check_file_kinds(console, module, work):
    kinds = os.path.join(work, "report-kinds")
    shutil.rmtree(kinds, ignore_errors=True)
    os.mkdir(kinds)
    at = lambda name: os.path.join(kinds, name)  # noqa: E731

    # A device node as root makes one (skipped where that is not permitted), and links to devices.
    device_rows = []
    try:
        os.mknod(at("null"), stat.S_IFCHR | 0o666, os.makedev(1, 3))
        device_rows.append((["--report", f"junit:{at('null')}"], {}, at("null"), "char device 1,3"))
    except PermissionError as error:
        print(f"skipped the device node: {error}")
    os.symlink("/dev/null", at("xml-output"))
    with open(at("kept.json"), "w", encoding="utf-8") as file:
        file.write("former\n")
    os.chmod(at("kept.json"), 0o640)
    rows = device_rows + [
        ([], {"XML_OUTPUT_FILE": "/dev/null"}, "/dev/null", "char device 1,3"),
        ([], {"XML_OUTPUT_FILE": at("xml-output")}, at("xml-output"), "link to /dev/null: char device 1,3"),
        (["--report", f"json:{at('kept.json')}"], {}, at("kept.json"), "regular 0640"),
    ]
    for args, env, path, after in rows:
        result = run_console(console, module, args, env)
        if (result.returncode, result.stderr) != (0, b""):
            raise AssertionError(f"{args} {env}: status {result.returncode}, {result.stderr!r}")
        if describe(path) != after:
            raise AssertionError(f"{path}: {describe(path)}, expected {after}")
    with open(at("kept.json"), encoding="utf-8") as file:
        if json.load(file)["totals"]["tests"] != 1:
            raise AssertionError("kept.json: not the report of one test")

    # /dev/stdout and a link to /proc/self/fd/1: the report follows the run's text on standard output.
    os.symlink("/proc/self/fd/1", at("stdout"))
    for path in ("/dev/stdout", at("stdout")):
        result = run_console(console, module, ["--report", f"junit:{path}"])
        text = result.stdout.decode("utf-8")
        if result.returncode != 0 or "0 test(s) failed.\r\n<?xml" not in text or not text.endswith("</testsuites>\n"):
            raise AssertionError(f"{path}: status {result.returncode}, output {text!r}")
    if not os.path.islink(at("stdout")) or os.readlink(at("stdout")) != "/proc/self/fd/1":
        raise AssertionError("the link to /proc/self/fd/1 was replaced")

    # A FIFO with a reader gets the report; without one, the console says so at once.
    # The reader is open before the console starts; the report is smaller than what a pipe holds.
    os.mkfifo(at("fifo"))
    reader = os.open(at("fifo"), os.O_RDONLY | os.O_NONBLOCK)
    result = run_console(console, module, ["--report", f"junit:{at('fifo')}"])
    received = os.read(reader, 1 << 16)
    os.close(reader)
    if (result.returncode != 0 or not received.startswith(b"<?xml") or not received.endswith(b"</testsuites>\n")
            or describe(at("fifo")) != "fifo"):
        raise AssertionError(f"fifo with a reader: status {result.returncode}, {result.stderr!r}, read {received!r}")
    result = run_console(console, module, ["--report", f"junit:{at('fifo')}"])
    expected = (f"zuvconsole: cannot write the report '{at('fifo')}' (the FIFO has no reader): "
                "No such device or address\n").encode()
    if result.returncode != 2 or result.stderr != expected:
        raise AssertionError(f"fifo without a reader: status {result.returncode}, {result.stderr!r}")
    shutil.rmtree(kinds)
    print("a device, /dev/stdout, a FIFO and links to them are written in place; a regular file keeps its mode")


if __name__ == "__main__":
    main()
    check_file_kinds(*sys.argv[1:4])
