#!/usr/bin/python3
"""Drives zuvconsole with the variables of Bazel's test protocol (and GitLab's parallel jobs) as a
runner sets them, in a real environment, and checks what each one does: the filter, fail-fast, shards
(an empty one passes), the JUnit file, the infrastructure-failure file, the seed and run number, the
temporary folder, the undeclared outputs, the warnings file, the target's name, the report at SIGTERM,
GitLab's 1-based shards and shards dealt by the durations of an earlier report. Given a test executable
made of the same tests (and "-" for the module), checks it the same way: it runs the console inside.

usage: check_protocol.py CONSOLE MODULE WORK_DIR
       check_protocol.py EXECUTABLE - WORK_DIR
"""
import json
import os
import re
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

# What a plain environment could lend a run by accident.
PROTOCOL = ("TESTBRIDGE_TEST_ONLY", "TESTBRIDGE_TEST_RUNNER_FAIL_FAST", "TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX",
            "TEST_SHARD_STATUS_FILE", "XML_OUTPUT_FILE", "TEST_PREMATURE_EXIT_FILE", "TEST_INFRASTRUCTURE_FAILURE_FILE",
            "TEST_RANDOM_SEED", "TEST_RUN_NUMBER", "TEST_TMPDIR", "TEST_UNDECLARED_OUTPUTS_DIR",
            "TEST_WARNINGS_OUTPUT_FILE", "TEST_TARGET", "CI_NODE_INDEX", "CI_NODE_TOTAL")


def environment(**variables):
    env = {name: value for name, value in os.environ.items() if name not in PROTOCOL}
    env.update(variables)
    return env


def command_line(console, module, *args):
    """The program, its arguments and the module, which a test executable holds already (module None)."""
    return [console, *args] + ([module] if module is not None else [])


def run(console, module, variables, *args, command="test.run"):
    result = subprocess.run(command_line(console, module, *args, "-c", command), capture_output=True,
                            env=environment(**variables), timeout=30)
    out = result.stdout.decode("utf-8")
    ran = [line[len("Running: "):] for line in out.split("\r\n") if line.startswith("Running: ")]
    return result.returncode, ran, result.stderr.decode("utf-8")


def expect(what, actual, expected):
    if actual != expected:
        raise AssertionError(f"{what}: {actual!r}, not {expected!r}")


ALL = ["Alpha.Pass1", "Alpha.Fail", "Alpha.Skip", "Alpha.Pass2", "Beta.Pass1", "Beta.Pass2", "Beta.Pass3"]


def options_from_variables(console, module, work):
    for variables, command, status, ran in (
            ({"TESTBRIDGE_TEST_ONLY": "Beta.Pass1"}, "test.run", 0, ["Beta.Pass1"]),
            ({"TESTBRIDGE_TEST_ONLY": "Alpha.*-Alpha.Fail"}, "test.run", 0, ["Alpha.Pass1", "Alpha.Skip", "Alpha.Pass2"]),
            # On top of the command's own selection, in every run.
            ({"TESTBRIDGE_TEST_ONLY": "*.Pass1"}, "test.run Beta", 0, ["Beta.Pass1"]),
            ({"TESTBRIDGE_TEST_RUNNER_FAIL_FAST": "1"}, "test.run Alpha", 1, ["Alpha.Pass1", "Alpha.Fail"]),
            ({"TESTBRIDGE_TEST_RUNNER_FAIL_FAST": "0"}, "test.run Alpha", 1, ALL[:4])):
        outcome = run(console, module, variables, command=command)
        expect(f"{variables} {command}", outcome[:2], (status, ran))


def shards(console, module, work):
    status_file = os.path.join(work, "protocol-shard-status")
    for name, variables_of in (
            ("Bazel", lambda i, n: {"TEST_TOTAL_SHARDS": str(n), "TEST_SHARD_INDEX": str(i)}),
            ("GitLab", lambda i, n: {"CI_NODE_TOTAL": str(n), "CI_NODE_INDEX": str(i + 1)})):
        seen = []
        for index in range(4):
            if os.path.exists(status_file):
                os.remove(status_file)
            status, ran, _ = run(console, module, dict(variables_of(index, 4), TEST_SHARD_STATUS_FILE=status_file),
                                 command="test.run Alpha")
            expect(f"{name} shard {index} of 4: status", status, 1 if "Alpha.Fail" in ran else 0)
            expect(f"{name} shard {index}: status file", os.path.exists(status_file), True)
            seen += ran
        expect(f"{name} shards together", sorted(seen), sorted(ALL[:4]))
        # Four shards of one test: three are empty, and pass.
        statuses = [run(console, module, dict(variables_of(index, 4), TESTBRIDGE_TEST_ONLY="Beta.Pass2"))[0]
                    for index in range(4)]
        expect(f"{name} shards of one test", statuses, [0, 0, 0, 0])
        # A filter that matches nothing in every shard is an empty selection, as without shards.
        outcomes = [run(console, module, dict(variables_of(index, 4), TESTBRIDGE_TEST_ONLY="NoSuch.*"))
                    for index in range(4)]
        expect(f"{name} shards of no test", [(status, "the run selected no test" in err) for status, _, err in outcomes],
               [(1, True)] * 4)
    expect("CI_NODE_INDEX 0", run(console, module, {"CI_NODE_TOTAL": "4", "CI_NODE_INDEX": "0"}),
           (2, [], "zuvconsole: bad shard CI_NODE_INDEX=0 CI_NODE_TOTAL=4 in the environment: CI_NODE_INDEX counts "
                   "from 1 to CI_NODE_TOTAL\n"))


def junit(console, module, work):
    xml = os.path.join(work, "protocol-test.xml")
    status, _, _ = run(console, module, {"XML_OUTPUT_FILE": xml, "TEST_TARGET": "//examples:protocol",
                                         "TEST_RUN_NUMBER": "3"}, command="test.run Alpha")
    expect("status with a failing test", status, 1)
    root = ElementTree.parse(xml).getroot()
    expect("top-level name", root.get("name"), "//examples:protocol")
    suites = root.findall("testsuite")
    expect("suites", [suite.get("name") for suite in suites], ["Alpha"])
    properties = {p.get("name"): p.get("value") for p in suites[0].find("properties")}
    expect("run number", properties.get("run_number"), "3")
    cases = {case.get("name"): case for case in suites[0].findall("testcase")}
    expect("cases", sorted(cases), ["Fail", "Pass1", "Pass2", "Skip"])
    for name, case in cases.items():
        expect(f"{name} classname", case.get("classname"), "Alpha")
        expect(f"{name} file", case.get("file").endswith("tests/console/ProtocolModule.cpp"), True)
        expect(f"{name} line is a number", case.get("line").isdigit(), True)
        expect(f"{name} time", re.fullmatch(r"\d+\.\d{6}", case.get("time")) is not None, True)
    failure = cases["Fail"].find("failure")
    expect("failure message", failure.get("message").startswith("1 + 1 == 3 (2 != 3); file: "), True)
    expect("failure text", failure.text.startswith("1 + 1 == 3 (2 != 3); file: "), True)
    expect("skipped", cases["Skip"].find("skipped").get("message"), "not here")


def infrastructure_failures(console, module, work):
    failure_file = os.path.join(work, "protocol-infrastructure-failure")
    for what, args, variables, written in (
            ("usage error", ["--no-such-option"], {}, "zuvconsole: usage error: the command line is not valid (see the log)\n"),
            ("unloadable module", [], {"ZUV_MODULE": os.path.join(work, "no-such-module.so")}, "cannot load"),
            ("unwritable report", [], {"XML_OUTPUT_FILE": os.path.join(work, "no-such-folder", "test.xml")}, "no-such-folder"),
            ("failing test", [], {}, None)):
        if os.path.exists(failure_file):
            os.remove(failure_file)
        # A test executable loads a module given to it as the console does.
        chosen = variables.pop("ZUV_MODULE", module)
        status, _, _ = run(console, chosen, dict(variables, TEST_INFRASTRUCTURE_FAILURE_FILE=failure_file), *args,
                           command="test.run Alpha")
        expect(f"{what}: status", status, 1 if written is None else 2)
        if written is None:
            expect(f"{what}: no file", os.path.exists(failure_file), False)
            continue
        with open(failure_file, encoding="utf-8") as text:
            content = text.read()
        expect(f"{what}: file {content!r}", written in content and content.startswith("zuvconsole: "), True)


def seed_and_folders(console, module, work):
    orders = [run(console, module, {"TEST_RANDOM_SEED": "12345"}, "--shuffle") for _ in range(2)]
    expect("seeded stderr", orders[0][2], "zuvconsole: shuffling with seed 12345 (--shuffle --seed 12345 repeats the order)\n")
    expect("seeded order repeats", orders[0][1], orders[1][1])
    expect("bad seed", run(console, module, {"TEST_RANDOM_SEED": "x1"}),
           (2, [], "zuvconsole: TEST_RANDOM_SEED must be a whole number from 0 to 18446744073709551615, not \"x1\"\n"))

    test_tmp = os.path.join(work, "protocol-test-tmpdir")
    os.makedirs(test_tmp, exist_ok=True)
    result = subprocess.run(command_line(console, module, "-c", "test.run Temp"), capture_output=True,
                            env=environment(TEST_TMPDIR=test_tmp), timeout=30)
    expect("TempDir under TEST_TMPDIR", (result.returncode, f"TempDir: {test_tmp}/" in result.stdout.decode()), (0, True))
    expect("the runner's folder stays", os.path.exists(os.path.join(test_tmp, "written.txt")), True)
    own_tmp = os.path.join(work, "protocol-own-tmp")
    os.makedirs(own_tmp, exist_ok=True)
    result = subprocess.run(command_line(console, module, "-c", "test.run Temp"), capture_output=True,
                            env=environment(TMPDIR=own_tmp), timeout=30)
    made = re.search(r"TempDir: (\S+)", result.stdout.decode())
    expect("TempDir outside a runner", (result.returncode, made is not None and made.group(1).startswith(own_tmp + "/zuvunittesting-")), (0, True))
    expect("its own folder goes with the process", os.path.exists(made.group(1)), False)

    outputs = os.path.join(work, "protocol-outputs")
    os.makedirs(outputs, exist_ok=True)
    for name in os.listdir(outputs):
        os.remove(os.path.join(outputs, name))
    status, _, _ = run(console, module, {"TEST_UNDECLARED_OUTPUTS_DIR": outputs}, "--report", "junit", "--report", "json",
                       command="test.run Beta")
    expect("undeclared outputs", (status, sorted(os.listdir(outputs))), (0, ["zuvconsole-report.json", "zuvconsole-report.xml"]))

    warnings = os.path.join(work, "protocol-warnings")
    if os.path.exists(warnings):
        os.remove(warnings)
    for command in ("test.run Beta", "test.run NoSuchSuite"):
        run(console, module, {"TEST_WARNINGS_OUTPUT_FILE": warnings}, command=command)
    with open(warnings, encoding="utf-8") as text:
        expect("warnings", text.read(), 'the run of "Beta" left 1 disabled test(s) out (--run-disabled runs them)\n'
                                        'the run of "NoSuchSuite" selected no test\n')


def terminated(console, module, work):
    # SIGTERM in a hanging test, after a failure (the failed tests are listed) and after passes only.
    cases = [("Alpha.*:Hang.*", "4 test(s) run, 1 failed:\n    root.Alpha.Fail\n"),
             ("Beta.*:Hang.*", "3 test(s) run, 0 failed\n")]
    for selection, so_far in cases:
        premature = os.path.join(work, "protocol-premature-exit")
        if os.path.exists(premature):
            os.remove(premature)
        log = os.path.join(work, "protocol-terminated.out")
        with open(log, "wb") as out:
            process = subprocess.Popen(command_line(console, module, "-c", f"test.filter {selection}"), stdout=out,
                                       stderr=subprocess.PIPE,
                                       env=environment(ZUV_PROTOCOL_HANG="1", TEST_PREMATURE_EXIT_FILE=premature))
            # The body hangs for a minute: its "Running:" line comes out within 100 ms of its start.
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                with open(log, "rb") as text:
                    if b"Running: Hang.Forever" in text.read():
                        break
                time.sleep(0.05)
            process.send_signal(signal.SIGTERM)
            _, err = process.communicate(timeout=20)
        with open(log, "rb") as text:
            out = text.read()
        expect(f"{selection}: ended by SIGTERM", process.returncode, -signal.SIGTERM)
        expect(f"{selection}: SIGTERM report", err.decode("utf-8"),
               "\nzuvconsole: SIGTERM (a time limit, or the test runner ended the test) in root.Hang.Forever\n"
               "zuvconsole: the run so far: " + so_far)
        expect(f"{selection}: premature-exit file kept", os.path.exists(premature), True)
        expect(f"{selection}: the output so far", "Running: Hang.Forever" in out.decode("utf-8"), True)


def timings(console, module, work):
    # A long tail: most cases fast, a few slow; only the recorded durations matter to the deal.
    listed = subprocess.run(command_line(console, module, "-c", "test.list Many"), capture_output=True, env=environment(),
                            timeout=30).stdout.decode("utf-8").split("\r\n")[2:]
    cases = ["root." + line for line in listed if line]
    durations = {path: (0.3 if i < 4 else 0.2 if i < 12 else 0.01) for i, path in enumerate(cases)}
    report = os.path.join(work, "protocol-timings.json")
    with open(report, "w", encoding="utf-8") as out:
        json.dump({"runs": [{"tests": [{"path": p, "duration": d} for p, d in durations.items()]}]}, out)
    for by_timings in (False, True):
        loads, seen = [], []
        for index in range(8):
            args = ["--shard-timings", report] if by_timings else []
            status, ran, _ = run(console, module, {"TEST_TOTAL_SHARDS": "8", "TEST_SHARD_INDEX": str(index)}, *args,
                                 command="test.run Many")
            expect(f"timings shard {index}", status, 0)
            loads.append(sum(durations["root." + name] for name in ran))
            seen += ran
        expect("every case once", sorted(seen), sorted(line for line in listed if line))
        balanced = max(loads) <= 1.2 * (sum(loads) / 8)
        expect(f"balanced by {'timings' if by_timings else 'count'}: {loads}", balanced, by_timings)


def main():
    console, module, work = sys.argv[1:4]
    module = None if module == "-" else module
    os.makedirs(work, exist_ok=True)
    for check in (options_from_variables, shards, junit, infrastructure_failures, seed_and_folders, terminated, timings):
        check(console, module, work)
    print("protocol checks passed")


if __name__ == "__main__":
    main()
