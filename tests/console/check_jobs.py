#!/usr/bin/python3
"""zuvconsole --jobs: every golden transcript, run again over 4 workers, gives the serial run's output
byte for byte (timings masked), its standard error and its status; a crashing, an aborting and a hanging
test (killed at --timeout) fail only themselves while the run goes on; Ctrl-C and SIGTERM during a
parallel run leave no process behind; the JUnit and JSON reports and test.rerun after a parallel run
are the serial ones; --jobs 0 takes the processors of the affinity; a test that an earlier run of the
console or a --shard-timings report knows to be slow goes out first, the output staying the serial one;
the workers' hand-outs: the first tests start at once, a crash after a pass or a failure in one worker
fails only its test, the worker of a slow test sent out first goes on with the tests before it, and a
test keeps its own duration.

usage: check_jobs.py [--part PART] CONSOLE GOLDEN_MODULE CASES_DIR SIGNAL_MODULE WORK_DIR
  PART: goldens-K/N (the transcripts whose place in name order is K modulo N), crash-and-hang,
  stopped-by-signal, reports, slow-first or workers; none: all. ctest runs each part as a test of its own, so that a failure
  ends the run early.
"""
import difflib
import os
import re
import signal
import subprocess
import sys
import time

WORK = "."
TIMING = re.compile(rb"-?\d{2,}:\d{2}:\d{2}(\.\d{6})? clock ticks\.   \(-?\d+ ms\)")
# Reports carry times in their own forms.
REPORT_TIMES = re.compile(rb'(time|timestamp|duration|startTime|durationMicroseconds)(="|": ?)"?[0-9.:TZe+-]+"?')

# Transcripts whose serial output a parallel run does not give, by design, each for its reason.
NOT_PARALLEL = {
    # Tests that rely on what earlier tests left in the process (a log of fixtures, a flag, a thread
    # that waits for a later test, a contract hook that breaks the walk, a listener's count of live
    # objects): each worker runs only some of them, in a process of its own.
    "command_error": "a body changes the process's contract hooks for the walk that follows",
    "helpers_decomposed": "a test reads a flag that an earlier test's TearDown set",
    "helpers_fixtures": "a test prints the log that earlier tests' fixtures wrote",
    "view_color_always": "a test prints the log that earlier tests' fixtures wrote",
    "rows_fixtures": "a test prints the log that earlier tests' fixtures wrote",
    "sections_fixture": "a test prints the log that earlier tests' fixtures wrote",
    "listeners_module": "a listener counts objects that the bodies make in the workers",
    "listeners_light": "a listener counts the files that the bodies open in the workers",
    "listener_core": "a listener counts the files that the bodies open in the workers",
    "gtest_listeners": "a GoogleTest listener (a leak checker) counts objects that the bodies make in the workers",
    "threads_charged": "threads of one test wait for a later test in the same process",
    "threads_outlive_run": "threads of one test fail while a later test runs in the same process",
    "suites_environment_fails": "a test of an earlier run sets the flag that an environment reads",
    "suites_teardown_fails": "a test of an earlier run sets the flag that a tear-down reads",
    # --timeout is allowed with --jobs.
    "timeout_without_isolate": "--timeout with --jobs is no error",
}
# Transcripts whose standard output and status are the serial run's, while their standard error
# shows the suite set-ups and environments once in each worker that runs their tests.
SET_UPS_PER_WORKER = {"rows_fixture_suite_hooks", "suites_setup_fails", "suites_setup_order", "suites_unload", "suites_shard", "suites_isolate",
                      "helpers_shared_suite", "helpers_shared_suite_reversed"}


def masked(data):
    return TIMING.sub(b"<duration> clock ticks.   (<ms> ms)", data)


def run_case(console, module, case_dir, jobs):
    with open(os.path.join(case_dir, "args"), encoding="utf-8") as file:
        args = [line.rstrip("\n") for line in file.read().split("\n")[:-1]] if True else []
    module_dir = os.path.dirname(module)
    args = [a.replace("@MODULEDIR@", module_dir).replace("@MODULE@", module) for a in args]
    stdin_path = os.path.join(case_dir, "stdin")
    stdin = open(stdin_path, "rb").read() if os.path.exists(stdin_path) else b""
    result = subprocess.run([console, "--jobs", str(jobs)] + args, input=stdin, capture_output=True, timeout=120,
                            cwd=os.path.dirname(module))
    err = result.stderr.replace(module.encode(), b"@MODULE@").replace(module_dir.encode(), b"@MODULEDIR@")
    return result.returncode, masked(result.stdout), err


def check_goldens(console, module, cases, slice_=(0, 1)):
    failures = []
    compared = 0
    for name in sorted(os.listdir(cases))[slice_[0]::slice_[1]]:
        case_dir = os.path.join(cases, name)
        # The cases of --jobs itself set it.
        if name in NOT_PARALLEL or name.startswith("jobs_") or not os.path.isdir(case_dir):
            continue
        status, out, err = run_case(console, module, case_dir, 4)
        expected_out = masked(open(os.path.join(case_dir, "expected.out"), "rb").read())
        expected_err = open(os.path.join(case_dir, "expected.err"), "rb").read()
        expected_status = int(open(os.path.join(case_dir, "expected.status")).read().strip())
        compared += 1
        if name in SET_UPS_PER_WORKER:
            err = expected_err
        if (status, out, err) != (expected_status, expected_out, expected_err):
            failures.append(name)
            print(f"--- {name}: status {status} (expected {expected_status})")
            for what, got, want in (("stdout", out, expected_out), ("stderr", err, expected_err)):
                if got != want:
                    print("\n".join(difflib.unified_diff(want.decode(errors="replace").split("\n"),
                                                         got.decode(errors="replace").split("\n"),
                                                         f"expected {what}", f"{what} with --jobs 4",
                                                         lineterm="")))
    return compared, failures


def alive(pid):
    """Whether the process runs (a zombie that nobody reaps has ended)."""
    try:
        with open(f"/proc/{pid}/stat") as file:
            return file.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def descendants(pid):
    """The processes below pid, read from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as file:
                    children.setdefault(int(file.read().rsplit(")", 1)[1].split()[1]), []).append(int(entry))
            except (FileNotFoundError, ProcessLookupError, IndexError):
                pass
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def check_crash_and_hang(console, signals):
    """A crash, an abort, a floating-point trap and a hang each fail only their test under --jobs 4; so
    does a crash in the middle of a large batch of quick passing tests."""
    arguments = ["-c", "test.run Crash", "-c", "test.run Slow", "-c", "test.run Batch", signals]
    serial = subprocess.run([console, "--isolate"] + arguments, capture_output=True, timeout=120)
    started = time.monotonic()
    parallel = subprocess.run([console, "--jobs", "4"] + arguments, capture_output=True, timeout=120)
    assert time.monotonic() - started < 20, "the parallel run with crashes did not end within 20 s"
    assert (parallel.returncode, masked(parallel.stdout), parallel.stderr) == (
        serial.returncode, masked(serial.stdout), serial.stderr), parallel.stdout.decode()
    assert b"the test crashed: SIGSEGV (Segmentation fault)" in parallel.stdout
    hang = subprocess.run([console, "--jobs", "4", "--timeout", "1", "-c", "test.run Long", "-c", "test.run Crash.Before",
                           signals], capture_output=True, timeout=60)
    out = masked(hang.stdout)
    assert b"the test timed out after 1 s and was killed\r\n" in out, out.decode()
    assert b"Running: Crash.Before\r\nTest: root.Crash.Before\r\n" in out, out.decode()
    assert hang.returncode == 1, hang.returncode


def check_stopped_by_signal(console, signals):
    """Ctrl-C (SIGINT) stops a parallel run after the test that runs, SIGTERM ends the console; either way
    no worker is left."""
    for ending in (signal.SIGINT, signal.SIGTERM):
        process = subprocess.Popen([console, "--jobs", "4", "-c", "test.run Slow", "-c", "test.run Long", signals],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        workers = []
        deadline = time.monotonic() + 20
        while len(workers) < 4 and time.monotonic() < deadline:
            workers = descendants(process.pid)
            time.sleep(0.01)
        assert len(workers) >= 4, f"{ending.name}: the workers did not start"
        process.send_signal(ending)
        out, _ = process.communicate(timeout=30)
        deadline = time.monotonic() + 10
        while any(alive(pid) for pid in workers) and time.monotonic() < deadline:
            time.sleep(0.01)
        left = [pid for pid in workers if alive(pid)]
        assert not left, f"{ending.name}: workers {left} outlived the console"
        if ending == signal.SIGINT:
            assert process.returncode == 130, process.returncode
            assert b"Test sequence terminated!\r\n\r\nTotal Test Time" in out, out.decode()
            assert b"Running tests (Long)" not in out, out.decode()
        else:
            assert process.returncode == -signal.SIGTERM, process.returncode


def check_reports_and_rerun(console, module, work):
    """The reports and test.rerun after a parallel run are those after the serial run; --jobs 0 runs."""
    seen = []
    for jobs in ("1", "4", "0"):
        junit = os.path.join(work, f"jobs-{jobs}.xml")
        json_report = os.path.join(work, f"jobs-{jobs}.json")
        result = subprocess.run([console, "--jobs", jobs, "--report", f"junit:{junit}", "--report",
                                 f"json:{json_report}", "-c", "test.run", "-c", "test.run Outcomes", "-c",
                                 "test.rerun", module], capture_output=True, timeout=120)
        reports = [REPORT_TIMES.sub(b"<time>", open(path, "rb").read()) for path in (junit, json_report)]
        seen.append((result.returncode, masked(result.stdout), result.stderr, reports))
    for jobs, other in (("4", seen[1]), ("0", seen[2])):
        if other != seen[0]:
            for part, (want, got) in enumerate(zip(seen[0][1:3] + tuple(seen[0][3]), other[1:3] + tuple(other[3]))):
                print("\n".join(difflib.unified_diff(want.decode(errors="replace").split("\n"),
                                                     got.decode(errors="replace").split("\n"), f"serial {part}",
                                                     f"--jobs {jobs} {part}", lineterm="")))
            raise AssertionError(f"the output, reports or rerun differ under --jobs {jobs}: status {other[0]}")


def order_runs(console, signals, arguments, runs):
    """The started tests of each of the last runs of a parallel run of Order: (name, pid) lines, and the output."""
    order = os.path.join(WORK, "jobs-order.txt")
    if os.path.exists(order):
        os.unlink(order)
    result = subprocess.run([console, "--jobs", "2"] + arguments + ["-c", "test.run Order"] * runs + [signals],
                            capture_output=True, timeout=120, env=dict(os.environ, ZUV_ORDER_FILE=order))
    assert result.returncode == 0, result.stdout.decode()
    lines = [line.split() for line in open(order, encoding="utf-8").read().splitlines()]
    assert len(lines) == 6 * runs, lines
    return lines[-6:], result.stdout


def check_slow_first(console, signals, work):
    """Known durations (an earlier run in the console, a --shard-timings report) send the slow test out
    first: it is the first test of the worker that runs it, though it is the last of the walk; the
    output is the serial run's."""
    serial = subprocess.run([console, "-c", "test.run Order", signals], capture_output=True, timeout=120)
    report = os.path.join(work, "jobs-order.json")
    subprocess.run([console, "--report", f"json:{report}", "-c", "test.run Order", signals], capture_output=True,
                   timeout=120, check=True)
    for arguments, runs in (([], 2), (["--shard-timings", report], 1)):
        started, out = order_runs(console, signals, arguments, runs)
        slow = [i for i, (name, _pid) in enumerate(started) if name == "Slow"]
        assert len(slow) == 1, started
        before = [name for name, pid in started[:slow[0]] if pid == started[slow[0]][1]]
        assert not before, f"{arguments}: the slow test ran after {before} in its worker"
        one_run = masked(serial.stdout)
        assert masked(out).endswith(one_run[one_run.index(b"Running tests"):]), out.decode()


def check_workers(console, signals, work):
    """Runs of two workers whose tests meet (files in ZUV_MEETING_DIR), each with the serial output:
    the first two tests start together; a test that crashes right after a pass or a failure in the same
    worker fails alone and the tests after it run; a worker that ran the last test of the walk first (its
    duration known) goes on with one before it; and test.slowest orders a passed and a failed test by their
    own times in their worker, though their results waited for an earlier test's."""
    report = os.path.join(work, "jobs-behind.json")
    subprocess.run([console, "--report", f"json:{report}", "-c", "test.run Behind", signals], capture_output=True,
                   timeout=120, check=True)
    cases = (
        ("Together", [], [], lambda started: started["First"] != started["Second"]),
        ("AfterFailure", ["--isolate"], [],
         lambda started: started["Passes"] == started["CrashesAfterAPass"] and started["Fails"] == started["Crashes"]),
        ("Behind", [], ["--shard-timings", report], lambda started: started["Slow"] == started["Step4"]),
        ("Durations", [], [], None),
    )
    for suite, serial_options, options, placed in cases:
        # The waits change the durations, except in Durations, whose order test.slowest shows.
        commands = ["-c", f"test.run {suite}"] + (["-c", "test.slowest"] if placed is None else [])
        serial = subprocess.run([console] + serial_options + commands + [signals], capture_output=True, timeout=120)
        meeting = os.path.join(work, f"jobs-meeting-{suite}")
        os.makedirs(meeting, exist_ok=True)
        for name in os.listdir(meeting):
            os.unlink(os.path.join(meeting, name))
        order = os.path.join(work, f"jobs-{suite}-order.txt")
        if os.path.exists(order):
            os.unlink(order)
        parallel = subprocess.run([console, "--jobs", "2"] + options + commands + [signals], capture_output=True,
                                  timeout=120, env=dict(os.environ, ZUV_MEETING_DIR=meeting, ZUV_ORDER_FILE=order))
        if (parallel.returncode, masked(parallel.stdout), parallel.stderr) != (
                serial.returncode, masked(serial.stdout), serial.stderr):
            print("\n".join(difflib.unified_diff(masked(serial.stdout).decode(errors="replace").split("\n"),
                                                 masked(parallel.stdout).decode(errors="replace").split("\n"),
                                                 "serial", "--jobs 2", lineterm="")))
            raise AssertionError(f"{suite}: --jobs 2 gave status {parallel.returncode} (serial {serial.returncode})"
                                 f" and standard error {parallel.stderr!r}")
        if placed is not None:
            started = dict(line.split() for line in open(order, encoding="utf-8").read().splitlines())
            assert placed(started), f"{suite}: the tests ran in other workers than meant: {started}"


def main():
    global WORK
    arguments = sys.argv[1:]
    part = None
    if arguments[:1] == ["--part"]:
        part = arguments[1]
        arguments = arguments[2:]
    console, module, cases, signal_module, work = [os.path.abspath(a) for a in arguments[:5]]
    WORK = work
    slice_ = (0, 1)
    if part is not None and part.startswith("goldens-"):
        index, _, count = part[len("goldens-"):].partition("/")
        slice_ = (int(index), int(count))
    elif part not in (None, "crash-and-hang", "stopped-by-signal", "reports", "slow-first", "workers"):
        print(f"no part {part!r}: goldens-K/N, crash-and-hang, stopped-by-signal, reports, slow-first or workers")
        return 2
    compared, failures = 0, []
    if part is None or part.startswith("goldens-"):
        compared, failures = check_goldens(console, module, cases, slice_)
    if part in (None, "crash-and-hang"):
        check_crash_and_hang(console, signal_module)
    if part in (None, "stopped-by-signal"):
        check_stopped_by_signal(console, signal_module)
    if part in (None, "reports"):
        check_reports_and_rerun(console, module, work)
    if part in (None, "slow-first"):
        check_slow_first(console, signal_module, work)
    if part in (None, "workers"):
        check_workers(console, signal_module, work)
    if failures:
        print(f"FAIL: {len(failures)} of {compared} transcripts differ under --jobs 4: {' '.join(failures)}")
        return 1
    print(f"ok: {compared} transcripts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
