#!/usr/bin/python3
"""zuvconsole --isolate: every other test's output is exactly that of an unisolated run (into a pipe, a
file and a file with 2>&1; a body's Stop ends the run), and a crash, an abort, a floating-point trap
and a hang (killed after --timeout) each fail only their own test, with a line naming the signal or
the timeout, while the run goes on. A process that a body leaves behind holds nobody up and ends with
its test (unless it left the body's process group, as a daemon does); a body that outlives --timeout
is killed at the timeout with what it started; the body and what it started end with the console.

usage: check_isolate.py CONSOLE GOLDEN_MODULE LISTENERS_MODULE SIGNAL_MODULE WORK_DIR
"""
import os
import re
import signal
import subprocess
import sys
import time

TIMING = re.compile(rb"-?\d{2,}:\d{2}:\d{2}(\.\d{6})? clock ticks\.   \(-?\d+ ms\)")


def run(arguments, env=None):
    result = subprocess.run(arguments, capture_output=True, env=env, timeout=120)
    return result.returncode, TIMING.sub(b"<duration>", result.stdout), result.stderr


def run_into(arguments, work, name, destination):
    """The whole output of a run into a pipe, a file or a file with 2>&1: (status, stdout, stderr)."""
    if destination == "pipe":
        return run(arguments)
    path = os.path.join(work, f"isolate-{name}.out")
    with open(path, "wb") as file:
        together = destination == "file 2>&1"
        result = subprocess.run(arguments, stdout=file, stderr=subprocess.STDOUT if together else subprocess.PIPE,
                                timeout=120)
    with open(path, "rb") as file:
        return result.returncode, TIMING.sub(b"<duration>", file.read()), result.stderr


def alive(pid):
    """Whether the process runs (a zombie that nobody reaps has ended)."""
    try:
        with open(f"/proc/{pid}/stat") as file:
            return file.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError):
        return False


def ended_soon(pid):
    deadline = time.monotonic() + 10
    while alive(pid) and time.monotonic() < deadline:
        time.sleep(0.05)
    return not alive(pid)


def read_pids(path):
    with open(path) as file:
        return [int(line) for line in file]


def record(test, failure=""):
    return (f"Running: Leaves.{test}\r\nTest: root.Leaves.{test}\r\nElapsed Time: <duration>\r\n"
            + (f"{failure}\r\n" if failure else "") + "\r\n")


# Bodies that leave a process behind: the options, the filter, the records, how many test(s) failed, and
# which of the noted pids are still alive once the console has ended (a daemon left the body's group).
LEFTOVERS = [
    ([], "Leaves.Sleeper:Leaves.After", record("Sleeper") + record("After"), 0, [False]),
    (["--timeout", "1"], "Leaves.Sleeper:Leaves.After", record("Sleeper") + record("After"), 0, [False]),
    ([], "Leaves.Daemon:Leaves.After", record("Daemon") + record("After"), 0, [True]),
    # Killed at the timeout with its sleeper; the minute it would sleep is not waited for.
    (["--timeout", "1"], "Leaves.SleeperAndSleeps:Leaves.After",
     record("SleeperAndSleeps", "the test timed out after 1 s and was killed") + record("After"), 1, [False, False]),
]


def leftovers(console, signals, work):
    pids_file = os.path.join(work, "isolate-pids")
    for options, command, records, failed, survivors in LEFTOVERS:
        how = f"{' '.join(options)} {command}"
        if os.path.exists(pids_file):
            os.remove(pids_file)
        started = time.monotonic()
        status, out, err = run([console, "--isolate", *options, "-c", f"test.filter {command}", signals],
                               dict(os.environ, ZUV_PIDS_FILE=pids_file))
        took = time.monotonic() - started
        summary = (f"    2 test(s) were run.\r\n    {failed} test(s) failed.\r\n" +
                   ("    Failed tests:\r\n        root.Leaves.SleeperAndSleeps\r\n" if failed else ""))
        expected = (f"Running tests ({command}):\r\n{'-' * (len(command) + 17)}\r\n{records}\r\n"
                    f"Total Test Time: <duration>\r\n\r\nTest Summary:\r\n{summary}")
        if (status, out.decode("utf-8"), err) != (1 if failed else 0, expected, b""):
            raise AssertionError(f"{how}: status {status}, standard error {err!r}, output\n{out.decode()}\n"
                                 f"expected\n{expected}")
        # Far below the minute that a leftover sleeps.
        if took > 20:
            raise AssertionError(f"{how}: the run took {took:.1f} s, waiting for a process the body left")
        pids = read_pids(pids_file)
        for pid, survives in zip(pids, survivors):
            if survives:
                if not alive(pid):
                    raise AssertionError(f"{how}: the daemon {pid} of its own session was killed")
                os.kill(pid, signal.SIGKILL)
            elif not ended_soon(pid):
                os.kill(pid, signal.SIGKILL)
                raise AssertionError(f"{how}: process {pid} that the body started outlived its test")


def ends_with_console(console, signals, work):
    """The console ended by a signal while an isolated body sleeps: the body and its sleeper end too."""
    pids_file = os.path.join(work, "isolate-pids-ending")
    for ending in (signal.SIGTERM, signal.SIGHUP, signal.SIGKILL):
        if os.path.exists(pids_file):
            os.remove(pids_file)
        # SIGHUP ends the console even when the runner that started this test ignores it (nohup).
        process = subprocess.Popen([console, "--isolate", "-c", "test.run Leaves.SleeperAndSleeps", signals],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   env=dict(os.environ, ZUV_PIDS_FILE=pids_file),
                                   preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_DFL))
        deadline = time.monotonic() + 20
        while (not os.path.exists(pids_file) or len(read_pids(pids_file)) < 2) and time.monotonic() < deadline:
            time.sleep(0.05)
        process.send_signal(ending)
        process.wait(timeout=30)
        for pid in read_pids(pids_file):
            if not ended_soon(pid):
                os.kill(pid, signal.SIGKILL)
                raise AssertionError(f"{signal.Signals(ending).name}: process {pid} outlived the console")


def main():
    console, golden, listeners, signals, work = sys.argv[1:6]
    # The listeners' prints in place; not their leak check, which looks at this process's state after
    # the body, and a body's changes stay in its child. A body's Stop ends the run in both.
    for module, command in ((golden, "test.filter Outcomes.*:Listing*:Unicode.*:Macros.*"),
                            (listeners, "test.filter Listeners.*-*Leaks"), (golden, "test.run Errors."),
                            (golden, "test.run Stopping")):
        for destination in ("pipe", "file", "file 2>&1"):
            name = f"{command.split()[1][:8]}-{destination.replace(' ', '')}"
            plain = run_into([console, "-c", command, module], work, name + "-plain", destination)
            isolated = run_into([console, "--isolate", "-c", command, module], work, name + "-isolated", destination)
            if plain != isolated:
                raise AssertionError(f"{command} into a {destination}: isolated differs from unisolated:\n{plain}\n"
                                     f"{isolated}")
    leftovers(console, signals, work)
    ends_with_console(console, signals, work)

    marker = os.path.join(work, "isolate-premature-exit")
    if os.path.exists(marker):
        os.remove(marker)
    env = dict(os.environ, TEST_PREMATURE_EXIT_FILE=marker)
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":handle_segv=0:handle_abort=0:handle_sigfpe=0"
    status, out, err = run([console, "--isolate", "--timeout", "1", "-c", "test.filter Crash.*:Long.*:Slow.T0",
                            signals], env)
    text = out.decode("utf-8")
    for name, line in (("Segfault", "the test crashed: SIGSEGV (Segmentation fault)"),
                       ("Abort", "the test crashed: SIGABRT (Aborted)"),
                       ("FloatingPoint", "the test crashed: SIGFPE (Floating point exception)"),
                       ("Sleeps", "the test timed out after 1 s and was killed")):
        if f"Elapsed Time: <duration>\r\n{line}\r\n" not in text:
            raise AssertionError(f"{name}: no failure line {line!r}:\n{text}")
    if "Running: Slow.T0\r\n" not in text or not text.endswith(
            "    6 test(s) were run.\r\n    4 test(s) failed.\r\n    Failed tests:\r\n"
            "        root.Crash.Segfault\r\n        root.Crash.Abort\r\n        root.Crash.FloatingPoint\r\n"
            "        root.Long.Sleeps\r\n"):
        raise AssertionError(f"the run did not go on past the crashes and the hang:\n{text}")
    if status != 1 or b"fatal signal" in err or os.path.exists(marker):
        raise AssertionError(f"status {status}, or a crash of a child taken for the console's: {err!r}")
    print("isolated runs equal unisolated ones; crashes, an abort and a hang fail only their tests; what a body "
          "leaves behind ends with it")


if __name__ == "__main__":
    main()
