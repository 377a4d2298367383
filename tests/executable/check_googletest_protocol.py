#!/usr/bin/python3
"""Drives a test executable on GoogleTest's command line with the variables of Bazel's test protocol (and
GitLab's parallel jobs), as a runner sets them, and checks what each one does there: GoogleTest's own
(the filter from TESTBRIDGE_TEST_ONLY under GTEST_FILTER and --gtest_filter, the shards with their
note, XML_OUTPUT_FILE under --gtest_output, the premature-exit file) and the console's (fail-fast, the
infrastructure-failure file, the seed, the temporary folder, the undeclared outputs, the warnings
file, the target's name and run number, the report at SIGTERM).

usage: check_googletest_protocol.py EXECUTABLE WORK_DIR   (the executable of tests/console/ProtocolModule.cpp)
"""
import os
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

PROTOCOL = ("TESTBRIDGE_TEST_ONLY", "TESTBRIDGE_TEST_RUNNER_FAIL_FAST", "TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX",
            "TEST_SHARD_STATUS_FILE", "XML_OUTPUT_FILE", "TEST_PREMATURE_EXIT_FILE", "TEST_INFRASTRUCTURE_FAILURE_FILE",
            "TEST_RANDOM_SEED", "TEST_RUN_NUMBER", "TEST_TMPDIR", "TEST_UNDECLARED_OUTPUTS_DIR",
            "TEST_WARNINGS_OUTPUT_FILE", "TEST_TARGET", "CI_NODE_INDEX", "CI_NODE_TOTAL")
# Every enabled case of the executable's suites Alpha and Beta, in GoogleTest's order.
ALPHA_BETA = ["Alpha.Pass1", "Alpha.Fail", "Alpha.Skip", "Alpha.Pass2", "Beta.Pass1", "Beta.Pass2", "Beta.Pass3"]


def environment(**variables):
    env = {name: value for name, value in os.environ.items() if name not in PROTOCOL and not name.startswith("GTEST_")}
    env.update(variables)
    return env


def run(executable, variables, *args):
    """Runs on GoogleTest's command line (--gtest_color=no selects it); the status, the cases run, the
    whole standard output and standard error."""
    result = subprocess.run([executable, "--gtest_color=no", *args], capture_output=True,
                            env=environment(**variables), timeout=30)
    out = result.stdout.decode("utf-8")
    ran = [line[len("[ RUN      ] "):] for line in out.split("\n") if line.startswith("[ RUN      ] ")]
    return result.returncode, ran, out, result.stderr.decode("utf-8")


def expect(what, actual, expected):
    if actual != expected:
        raise AssertionError(f"{what}: {actual!r}, not {expected!r}")


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def filter_and_fail_fast(executable, work):
    for variables, args, status, ran in (
            ({"TESTBRIDGE_TEST_ONLY": "Beta.*-Beta.Pass2"}, [], 0, ["Beta.Pass1", "Beta.Pass3"]),
            # GoogleTest's own variable and flag win over Bazel's.
            ({"TESTBRIDGE_TEST_ONLY": "Beta.*", "GTEST_FILTER": "Alpha.Pass1"}, [], 0, ["Alpha.Pass1"]),
            ({"TESTBRIDGE_TEST_ONLY": "Beta.*", "GTEST_FILTER": "Alpha.Pass1"}, ["--gtest_filter=Alpha.Pass2"], 0,
             ["Alpha.Pass2"]),
            ({"TESTBRIDGE_TEST_ONLY": "Alpha.*", "TESTBRIDGE_TEST_RUNNER_FAIL_FAST": "1"}, [], 1,
             ["Alpha.Pass1", "Alpha.Fail"]),
            ({"TESTBRIDGE_TEST_ONLY": "Alpha.*", "TESTBRIDGE_TEST_RUNNER_FAIL_FAST": "0"}, [], 1, ALPHA_BETA[:4])):
        outcome = run(executable, variables, *args)
        expect(f"{variables} {args}", outcome[:2], (status, ran))
    out = run(executable, {"TESTBRIDGE_TEST_ONLY": "Beta.*-Beta.Pass2"})[2]
    expect("the filter's note", out.split("\n")[0], "Note: Google Test filter = Beta.*-Beta.Pass2")


def shards(executable, work):
    status_file = os.path.join(work, "gtest-shard-status")
    for name, variables_of in (
            ("Bazel", lambda i, n: {"TEST_TOTAL_SHARDS": str(n), "TEST_SHARD_INDEX": str(i)}),
            ("GitLab", lambda i, n: {"CI_NODE_TOTAL": str(n), "CI_NODE_INDEX": str(i + 1)}),
            # GoogleTest's own, which Bazel sets too.
            ("GoogleTest", lambda i, n: {"GTEST_TOTAL_SHARDS": str(n), "GTEST_SHARD_INDEX": str(i)})):
        for index in range(4):
            remove(status_file)
            variables = dict(variables_of(index, 4), TEST_SHARD_STATUS_FILE=status_file)
            status, ran, out, _ = run(executable, variables, "--gtest_filter=Alpha.*:Beta.*")
            # GoogleTest's deal: every fourth of the selected cases, disabled ones left out.
            expect(f"{name} shard {index} of 4", (status, ran),
                   (1 if "Alpha.Fail" in ran else 0, ALPHA_BETA[index::4]))
            expect(f"{name} shard {index}: note", f"\nNote: This is test shard {index + 1} of 4.\n" in "\n" + out, True)
            expect(f"{name} shard {index}: status file", os.path.exists(status_file), True)
        # Four shards of one test: three are empty, and pass.
        outcomes = [run(executable, variables_of(index, 4), "--gtest_filter=Beta.Pass2")[:2] for index in range(4)]
        expect(f"{name} shards of one test", outcomes, [(0, ["Beta.Pass2"]), (0, []), (0, []), (0, [])])
    expect("TEST_SHARD_INDEX alone", run(executable, {"TEST_SHARD_INDEX": "1"})[0], 2)
    expect("GTEST_TOTAL_SHARDS alone", run(executable, {"GTEST_TOTAL_SHARDS": "4"})[::3],
           (2, "console_protocol_executable: GTEST_TOTAL_SHARDS is set in the environment without GTEST_SHARD_INDEX: "
               "set both to run a shard, or neither\n"))
    # GoogleTest's pair wins over Bazel's, as GTEST_FILTER over TESTBRIDGE_TEST_ONLY.
    expect("GoogleTest's shard first", run(executable, {"GTEST_TOTAL_SHARDS": "4", "GTEST_SHARD_INDEX": "2",
                                                        "TEST_TOTAL_SHARDS": "4", "TEST_SHARD_INDEX": "0"},
                                           "--gtest_filter=Alpha.*:Beta.*")[1], ALPHA_BETA[2::4])


def cases_of(xml):
    root = ElementTree.parse(xml).getroot()
    found = []
    for case in root.iter("testcase"):
        outcome = "failed" if case.find("failure") is not None else \
            "skipped" if case.find("skipped") is not None else "passed"
        found.append((f"{case.get('classname')}.{case.get('name')}", outcome))
    return root, found


def junit(executable, work):
    xml = os.path.join(work, "gtest-test.xml")
    remove(xml)
    status, _, _, _ = run(executable, {"XML_OUTPUT_FILE": xml, "TEST_TARGET": "//examples:gtest", "TEST_RUN_NUMBER": "3",
                                       "TESTBRIDGE_TEST_ONLY": "Alpha.*"})
    expect("status with a failing test", status, 1)
    root, found = cases_of(xml)
    expect("top-level name", root.get("name"), "//examples:gtest")
    expect("cases", found, [("Alpha.Pass1", "passed"), ("Alpha.Fail", "failed"), ("Alpha.Skip", "skipped"),
                            ("Alpha.Pass2", "passed")])
    properties = {p.get("name"): p.get("value") for p in root.iter("property")}
    expect("run number", properties.get("run_number"), "3")
    # --gtest_output wins over XML_OUTPUT_FILE, as in GoogleTest.
    own = os.path.join(work, "gtest-own.xml")
    remove(xml)
    remove(own)
    run(executable, {"XML_OUTPUT_FILE": xml}, f"--gtest_output=xml:{own}", "--gtest_filter=Beta.Pass1")
    expect("--gtest_output wins", (os.path.exists(own), os.path.exists(xml)), (True, False))
    # An empty shard's report parses, and holds no case.
    run(executable, {"XML_OUTPUT_FILE": xml, "TEST_TOTAL_SHARDS": "4", "TEST_SHARD_INDEX": "3"}, "--gtest_filter=Beta.Pass2")
    expect("an empty shard's report", cases_of(xml)[1], [])


def infrastructure_failures(executable, work):
    failure_file = os.path.join(work, "gtest-infrastructure-failure")
    not_a_folder = os.path.join(work, "gtest-not-a-folder")
    with open(not_a_folder, "w", encoding="utf-8"):
        pass
    for what, args, variables, written in (
            ("unknown GoogleTest option", ["--gtest_no_such_flag"], {}, "usage error: the command line is not valid"),
            ("unknown console option", ["--no-such-option"], {}, "usage error: the command line is not valid"),
            ("refused console option", ["--shard-timings", "t.json"], {}, "--shard-timings is not taken"),
            ("unloadable module", [os.path.join(work, "no-such-module.so")], {}, "cannot load"),
            ("unwritable report", [], {"XML_OUTPUT_FILE": os.path.join(not_a_folder, "test.xml")}, "gtest-not-a-folder"),
            ("bad seed", [], {"TEST_RANDOM_SEED": "x1"}, "TEST_RANDOM_SEED must be a whole number"),
            ("failing test", [], {}, None)):
        remove(failure_file)
        status, _, _, _ = run(executable, dict(variables, TEST_INFRASTRUCTURE_FAILURE_FILE=failure_file,
                                               TESTBRIDGE_TEST_ONLY="Alpha.*"), *args)
        expect(f"{what}: status", status, 1 if written is None else 2)
        if written is None:
            expect(f"{what}: no file", os.path.exists(failure_file), False)
            continue
        with open(failure_file, encoding="utf-8") as text:
            content = text.read()
        expect(f"{what}: file {content!r}", written in content and content.startswith("zuvconsole: "), True)


def seed_folders_and_warnings(executable, work):
    for variables, args, seed in (({"TEST_RANDOM_SEED": "12345"}, [], "12345"),
                                  # Folded into GoogleTest's 1 to 99999.
                                  ({"TEST_RANDOM_SEED": "123456"}, [], "23457"),
                                  ({"TEST_RANDOM_SEED": "12345"}, ["--gtest_random_seed=7"], "7")):
        outcomes = [run(executable, variables, "--gtest_shuffle", *args) for _ in range(2)]
        expect(f"{variables} {args}: seed", f"Note: Randomizing tests' orders with a seed of {seed} .\n" in outcomes[0][2],
               True)
        expect(f"{variables} {args}: the order repeats", outcomes[0][1], outcomes[1][1])

    test_tmp = os.path.join(work, "gtest-test-tmpdir")
    os.makedirs(test_tmp, exist_ok=True)
    status, _, out, _ = run(executable, {"TEST_TMPDIR": test_tmp}, "--gtest_filter=Temp.*")
    expect("TempDir under TEST_TMPDIR", (status, f"TempDir: {test_tmp}/" in out), (0, True))

    outputs = os.path.join(work, "gtest-outputs")
    os.makedirs(outputs, exist_ok=True)
    for name in os.listdir(outputs):
        os.remove(os.path.join(outputs, name))
    status = run(executable, {"TEST_UNDECLARED_OUTPUTS_DIR": outputs}, "--report", "junit", "--gtest_filter=Beta.*")[0]
    expect("undeclared outputs", (status, sorted(os.listdir(outputs))), (0, ["zuvconsole-report.xml"]))

    warnings = os.path.join(work, "gtest-warnings")
    remove(warnings)
    for pattern in ("Beta.*", "NoSuch.*"):
        run(executable, {"TEST_WARNINGS_OUTPUT_FILE": warnings}, f"--gtest_filter={pattern}")
    # A shard that is empty is no warning.
    run(executable, {"TEST_WARNINGS_OUTPUT_FILE": warnings, "TEST_TOTAL_SHARDS": "2", "TEST_SHARD_INDEX": "1"},
        "--gtest_filter=NoSuch.*")
    with open(warnings, encoding="utf-8") as text:
        expect("warnings", text.read(), '1 disabled test(s) not run (--gtest_also_run_disabled_tests runs them)\n'
                                        'the filter "NoSuch.*" matched no test\n')


def premature_exit_and_sigterm(executable, work):
    premature = os.path.join(work, "gtest-premature-exit")
    # A run that ends as it should removes the file, there before the run or made by it.
    with open(premature, "w", encoding="utf-8"):
        pass
    status = run(executable, {"TEST_PREMATURE_EXIT_FILE": premature}, "--gtest_filter=Beta.*")[0]
    expect("a normal end removes the premature-exit file", (status, os.path.exists(premature)), (0, False))

    log = os.path.join(work, "gtest-terminated.out")
    with open(log, "wb") as out:
        process = subprocess.Popen([executable, "--gtest_color=no", "--gtest_filter=Alpha.*:Hang.*"], stdout=out,
                                   stderr=subprocess.PIPE,
                                   env=environment(ZUV_PROTOCOL_HANG="1", TEST_PREMATURE_EXIT_FILE=premature))
        # The body hangs for a minute: its "[ RUN      ]" line comes out when it starts.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            with open(log, "rb") as text:
                if b"[ RUN      ] Hang.Forever" in text.read():
                    break
            time.sleep(0.05)
        process.send_signal(signal.SIGTERM)
        _, err = process.communicate(timeout=20)
    expect("ended by SIGTERM", process.returncode, -signal.SIGTERM)
    expect("SIGTERM report", err.decode("utf-8"),
           "\nzuvconsole: SIGTERM (a time limit, or the test runner ended the test) in root.Hang.Forever\n"
           "zuvconsole: the run so far: 4 test(s) run, 1 failed:\n    root.Alpha.Fail\n")
    expect("premature-exit file made and kept", os.path.exists(premature), True)


def main():
    executable, work = sys.argv[1:3]
    os.makedirs(work, exist_ok=True)
    for check in (filter_and_fail_fast, shards, junit, infrastructure_failures, seed_folders_and_warnings,
                  premature_exit_and_sigterm):
        check(executable, work)
    print("GoogleTest protocol checks passed")


if __name__ == "__main__":
    main()
