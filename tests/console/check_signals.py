#!/usr/bin/python3
"""Drives zuvconsole's signal handling as a user and a CI system meet it: Ctrl-C during a run stops it
after the current test with the terminated summary and status 130; a second Ctrl-C ends the program
with SIGINT; a test body that ends with a fatal signal, also by overflowing its stack, is named on
standard error, the premature-exit
file of the distributed runners' protocol is created, and the process ends with that signal; one that
comes between commands says it came outside a test. The
premature-exit file exists while a run is under way and is gone after it; exit() in a body is named on
standard error and never ends the process as a success; a FIFO at the file's path is refused at the
start and, put there during the run, does not block the report of a crash.

usage: check_signals.py CONSOLE MODULE WORK_DIR
"""
import os
import re
import signal
import subprocess
import sys
import time


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def start(console, module, command):
    return subprocess.Popen([console, "-c", command, "-c", "test.list Slow.", module], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def read_until(process, marker):
    seen = b""
    while marker not in seen:
        byte = process.stdout.read(1)
        check(byte != b"", f"the run ended before {marker!r}: {seen!r}")
        seen += byte
    return seen


def interrupted_once(console, module):
    process = start(console, module, "test.run Slow.")
    seen = read_until(process, b"Running: Slow.T2\r\n")
    process.send_signal(signal.SIGINT)
    out, err = process.communicate(timeout=30)
    text = (seen + out).decode("utf-8")
    check(process.returncode == 130, f"status {process.returncode}, not 130: {err!r}")
    check("Running: Slow.T3" not in text, f"a test ran after the interrupted one:\n{text}")
    check("Test: root.Slow.T2\r\n" in text and "Test sequence terminated!\r\n" in text,
          f"the interrupted test was not finished and the run not terminated:\n{text}")
    check(text.endswith("    3 test(s) were run.\r\n    0 test(s) failed.\r\n"), f"no whole summary:\n{text}")
    check("Installed tests" not in text, "the commands after the interrupted run still ran")
    check(b"interrupted" in err, f"no word of the interruption: {err!r}")


def interrupted_twice(console, module):
    process = start(console, module, "test.run Long.")
    read_until(process, b"Running: Long.Sleeps\r\n")
    process.send_signal(signal.SIGINT)
    time.sleep(0.2)
    process.send_signal(signal.SIGINT)
    process.communicate(timeout=30)
    check(process.returncode == -signal.SIGINT, f"status {process.returncode}, not the end by SIGINT")


def fatal(console, module, work, test, number, name):
    """test: the name of a test of the suite Crash, or a whole name; it runs after Crash.Before."""
    whole = test if "." in test else f"Crash.{test}"
    marker = os.path.join(work, f"premature-exit-{name}-{whole}")
    if os.path.exists(marker):
        os.remove(marker)
    env = dict(os.environ, TEST_PREMATURE_EXIT_FILE=marker)
    # Sanitizer runtimes would report the signal themselves first; the console's report must stand.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":handle_segv=0:handle_abort=0:handle_sigfpe=0"
    result = subprocess.run([console, "-c", f"test.filter Crash.Before:{whole}", module], capture_output=True,
                            env=env, timeout=60)
    check(result.returncode == -number, f"{test}: status {result.returncode}, not the end by {name}")
    # The counts so far: the passing test before it.
    expected = f"zuvconsole: fatal signal {name} in root.{whole} after 1 test(s) run, 0 failed\n"
    check(expected.encode() in result.stderr, f"{test}: standard error lacks {expected!r}: {result.stderr!r}")
    check(f"Running: {whole}\r\n".encode() in result.stdout, f"{test}: its Running: line is lost")
    check(os.path.exists(marker), f"{test}: TEST_PREMATURE_EXIT_FILE was not created")


def fatal_outside_a_test(console, module):
    """SIGSEGV while the console waits for its next line, after a run: no test is named."""
    env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":handle_segv=0")
    process = subprocess.Popen([console, module], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=env)
    process.stdin.write(b"test.run Crash.Before\n")
    process.stdin.flush()
    read_until(process, b"0 test(s) failed.\r\n")
    process.send_signal(signal.SIGSEGV)
    _, err = process.communicate(timeout=30)
    check(process.returncode == -signal.SIGSEGV, f"outside a test: status {process.returncode}, not the end by SIGSEGV")
    expected = b"zuvconsole: fatal signal SIGSEGV outside a test after 1 test(s) run, 0 failed\n"
    check(err == expected, f"outside a test: standard error is {err!r}, not {expected!r}")


TIMING = re.compile(rb"\d{2,}:\d{2}:\d{2}(\.\d{6})? clock ticks\.   \(\d+ ms\)")


def heading(title):
    return f"{title}\r\n{'-' * len(title)}\r\n"


def record(test):
    return f"Running: {test}\r\nTest: root.{test}\r\nElapsed Time: <duration>\r\n\r\n"


def run_protocol(console, module, marker, commands):
    env = dict(os.environ, TEST_PREMATURE_EXIT_FILE=marker)
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":handle_segv=0"
    arguments = [console]
    for command in commands:
        arguments += ["-c", command]
    result = subprocess.run(arguments + [module], capture_output=True, env=env, timeout=30)
    return result.returncode, TIMING.sub(b"<duration>", result.stdout).decode("utf-8"), result.stderr.decode("utf-8")


# exit() and quick_exit() in a body: the status (never 0), after the run's text up to the body.
EXITS = [("Zero", 1, "exit(0)"), ("Three", 3, "exit(3)"), ("Quick", 1, "quick_exit()")]


def exits(console, module, work):
    marker = os.path.join(work, "premature-exit-exit")
    for test, status, how in EXITS:
        if os.path.exists(marker):
            os.remove(marker)
        command = f"test.filter Crash.Before:Exits.{test}"
        # The second command never runs.
        outcome = run_protocol(console, module, marker, [command, "test.run Slow.T0"])
        expected = (status, heading(f"Running tests (Crash.Before:Exits.{test}):") + record("Crash.Before") +
                    f"Running: Exits.{test}\r\n",
                    f"zuvconsole: {how} in root.Exits.{test} ended the process before the run ended\n")
        check(outcome == expected, f"{how}: {outcome!r}, not {expected!r}")
        check(os.path.exists(marker), f"{how}: TEST_PREMATURE_EXIT_FILE was not left")


def premature_exit_file(console, module, work):
    """Created at each run's start (a body sees it), removed at its end."""
    marker = os.path.join(work, "premature-exit-run")
    if os.path.exists(marker):
        os.remove(marker)
    outcome = run_protocol(console, module, marker, ["test.run Protocol", "test.run Slow.T0"])
    summary = "\r\nTotal Test Time: <duration>\r\n\r\nTest Summary:\r\n    1 test(s) were run.\r\n    0 test(s) failed.\r\n"
    expected = (0, heading("Running tests (Protocol):") + record("Protocol.PrematureExitFileExists") + summary +
                heading("Running tests (Slow.T0):") + record("Slow.T0") + summary, "")
    check(outcome == expected, f"runs with a premature-exit file: {outcome!r}, not {expected!r}")
    check(not os.path.exists(marker), "TEST_PREMATURE_EXIT_FILE is left after runs that ended")


def fifos(console, module, work):
    """A FIFO, which nobody reads, at the premature-exit file's path: refused at the start, skipped by
    the handler of a fatal signal when the body puts it there."""
    marker = os.path.join(work, "premature-exit-fifo")
    if os.path.lexists(marker):
        os.remove(marker)
    os.mkfifo(marker)
    outcome = run_protocol(console, module, marker, ["test.run Slow.T0"])
    expected = (2, "", f"zuvconsole: the premature-exit file \"{marker}\" (TEST_PREMATURE_EXIT_FILE) is not a "
                "regular file\n")
    check(outcome == expected, f"a FIFO at the start: {outcome!r}, not {expected!r}")
    os.remove(marker)
    outcome = run_protocol(console, module, marker, ["test.run Fifo."])
    expected = (-signal.SIGSEGV, heading("Running tests (Fifo.):") + "Running: Fifo.ThenSegfault\r\n",
                "zuvconsole: fatal signal SIGSEGV in root.Fifo.ThenSegfault after 0 test(s) run, 0 failed\n")
    check(outcome == expected, f"a FIFO before a crash: {outcome!r}, not {expected!r}")


def main():
    console, module, work = sys.argv[1:4]
    interrupted_once(console, module)
    interrupted_twice(console, module)
    fatal(console, module, work, "Segfault", signal.SIGSEGV, "SIGSEGV")
    fatal(console, module, work, "Abort", signal.SIGABRT, "SIGABRT")
    fatal(console, module, work, "FloatingPoint", signal.SIGFPE, "SIGFPE")
    # The handler runs on a stack of its own: the body's is used up.
    fatal(console, module, work, "Overflow.Stack", signal.SIGSEGV, "SIGSEGV")
    fatal_outside_a_test(console, module)
    exits(console, module, work)
    premature_exit_file(console, module, work)
    fifos(console, module, work)
    print("Ctrl-C once and twice, three fatal signals, a stack overflow and a signal outside a test, exit() in a body, the premature-exit file and FIFOs at "
          "its path, each as expected")


if __name__ == "__main__":
    main()
