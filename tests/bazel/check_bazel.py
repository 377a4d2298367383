#!/usr/bin/python3
"""Runs examples/bazel under Debian's Bazel, offline, and checks the test protocol end to end: four
shards run each case once and only the failing case's shard fails; a shard without tests passes;
--test_filter runs one case; --runs_per_test=3 gives three run numbers; --test_runner_fail_fast stops
at the first failure; every shard's test.xml parses and together they hold every case with its outcome;
a hanging case is named in test.log at --test_timeout; --report FORMAT alone lands in outputs.zip; an
unloadable module writes the infrastructure-failure file; the same tests in a test executable (a
cc_test) shard and filter alike.

usage: check_bazel.py BAZEL EXAMPLE_DIR OUTPUT_USER_ROOT
"""
import glob
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

CASES = {"Arithmetic.Adds": "passed", "Arithmetic.Subtracts": "passed", "Arithmetic.FailsOnPurpose": "failed",
         "Text.Empty": "passed", "Text.Skipped": "skipped", "Text.Hangs": "passed"}


def expect(what, actual, expected):
    if actual != expected:
        raise AssertionError(f"{what}: {actual!r}, not {expected!r}")


class Bazel:
    def __init__(self, bazel, example, root):
        # The server leaves a minute after the last command; builds keep to three jobs beside other work.
        self.command = [bazel, f"--output_user_root={root}", "--max_idle_secs=60"]
        self.example = example
        self.testlogs = None

    def test(self, *args, target="//:example_tests"):
        result = subprocess.run([*self.command, "test", "--symlink_prefix=/", "--noshow_progress", "--jobs=3", *args, target],
                                cwd=self.example, capture_output=True, timeout=240)
        if self.testlogs is None:
            info = subprocess.run([*self.command, "info", "bazel-testlogs"], cwd=self.example, capture_output=True,
                                  timeout=60)
            self.testlogs = info.stdout.decode().strip()
        return result.returncode, result.stdout.decode("utf-8", "replace") + result.stderr.decode("utf-8", "replace")

    def logs(self, target, pattern):
        return sorted(glob.glob(os.path.join(self.testlogs, target, pattern)))


def outcomes(xml_files):
    found = []
    for path in xml_files:
        for case in ElementTree.parse(path).getroot().iter("testcase"):
            outcome = "failed" if case.find("failure") is not None else \
                "skipped" if case.find("skipped") is not None else "passed"
            found.append((f"{case.get('classname')}.{case.get('name')}", outcome))
    return sorted(found)


def main():
    bazel = Bazel(*sys.argv[1:4])
    status, out = bazel.test()
    expect(f"four shards, one failing case: status\n{out}", status, 3)
    expect("one shard of four failed", "FAILED in 1 out of 4" in out, True)
    xml_files = bazel.logs("example_tests", "shard_*_of_4/test.xml")
    expect("a test.xml per shard", len(xml_files), 4)
    expect("every case once, with its outcome", outcomes(xml_files), sorted(CASES.items()))

    # One case over four shards: three shards have no test, and pass.
    status, out = bazel.test("--test_filter=Arithmetic.Adds")
    expect(f"--test_filter: status\n{out}", status, 0)
    expect("--test_filter runs one case", outcomes(bazel.logs("example_tests", "shard_*_of_4/test.xml")),
           [("Arithmetic.Adds", "passed")])

    status, out = bazel.test("--test_filter=Arithmetic.Adds", "--runs_per_test=3", "--test_sharding_strategy=disabled")
    expect(f"--runs_per_test=3: status\n{out}", status, 0)
    numbers = set()
    for path in bazel.logs("example_tests", "run_*_of_3/test.xml"):
        for prop in ElementTree.parse(path).getroot().iter("property"):
            # Bazel 5 on sets TEST_RUN_NUMBER; Bazel 4 tells the runs apart by TEST_RANDOM_SEED only.
            if prop.get("name") in ("run_number", "random_seed"):
                numbers.add(prop.get("value"))
    expect("three runs, three numbers", len(numbers), 3)

    status, out = bazel.test("--test_filter=Arithmetic.FailsOnPurpose:Text.*", "--test_runner_fail_fast",
                             "--test_sharding_strategy=disabled")
    expect(f"--test_runner_fail_fast: status\n{out}", status, 3)
    expect("--test_runner_fail_fast stops at the failure", outcomes(bazel.logs("example_tests", "test.xml")),
           [("Arithmetic.FailsOnPurpose", "failed")])

    status, out = bazel.test("--test_filter=Text.Hangs", "--test_timeout=2", "--test_env=ZUV_EXAMPLE_HANG=1",
                             "--test_sharding_strategy=disabled")
    expect(f"a hanging case: status\n{out}", status, 3)
    with open(bazel.logs("example_tests", "test.log")[0], encoding="utf-8", errors="replace") as log:
        expect("test.log names the hanging case", "SIGTERM (a time limit, or the test runner ended the test) in "
               "root.Text.Hangs" in log.read(), True)

    # The same tests in a test executable, which Bazel runs itself: the console inside takes the protocol.
    status, out = bazel.test(target="//:example_executable")
    expect(f"test executable, four shards: status\n{out}", status, 3)
    expect("test executable: one shard of four failed", "FAILED in 1 out of 4" in out, True)
    expect("test executable: every case once, with its outcome",
           outcomes(bazel.logs("example_executable", "shard_*_of_4/test.xml")), sorted(CASES.items()))
    status, out = bazel.test("--test_filter=Text.*-Text.Hangs", target="//:example_executable")
    expect(f"test executable, --test_filter: status\n{out}", status, 0)
    expect("test executable: --test_filter", outcomes(bazel.logs("example_executable", "shard_*_of_4/test.xml")),
           [("Text.Empty", "passed"), ("Text.Skipped", "skipped")])

    # A GoogleTest file through the front end's target.
    status, out = bazel.test(target="//:googletest_file")
    expect(f"GoogleTest file: status\n{out}", status, 0)
    expect("GoogleTest file: its cases and outcomes", outcomes(bazel.logs("googletest_file", "test.xml")),
           [("Numbers.DISABLED_NotRun", "skipped"), ("Numbers.Doubles", "passed"), ("Words.HasThreeLetters", "passed")])

    status, out = bazel.test(target="//:example_reports")
    expect(f"reports: status\n{out}", status, 0)
    with zipfile.ZipFile(bazel.logs("example_reports", "test.outputs/outputs.zip")[0]) as outputs:
        expect("--report FORMAT alone lands in outputs.zip", sorted(outputs.namelist()),
               ["zuvconsole-report.html", "zuvconsole-report.json", "zuvconsole-report.xml"])

    status, out = bazel.test(target="//:broken_module")
    expect(f"unloadable module: status\n{out}", status, 3)
    with open(bazel.logs("broken_module", "test.infrastructure_failure")[0], encoding="utf-8") as failure:
        expect("infrastructure-failure file", failure.read().startswith('zuvconsole: cannot load module "no-such-module.so"'),
               True)
    subprocess.run([*bazel.command, "shutdown"], cwd=bazel.example, capture_output=True, timeout=60)
    print("bazel checks passed")


if __name__ == "__main__":
    main()
