#!/usr/bin/python3
"""Drives zuvconsole's signal handling as a user and a CI system meet it: Ctrl-C during a run stops it
after the current test with the terminated summary and status 130; a second Ctrl-C ends the program
with SIGINT; a test body that ends with a fatal signal is named on standard error, the premature-exit
file of the distributed runners' protocol is created, and the process ends with that signal.

usage: check_signals.py CONSOLE MODULE WORK_DIR
"""
import os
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
    marker = os.path.join(work, f"premature-exit-{name}")
    if os.path.exists(marker):
        os.remove(marker)
    env = dict(os.environ, TEST_PREMATURE_EXIT_FILE=marker)
    # Sanitizer runtimes would report the signal themselves first; the console's report must stand.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":handle_segv=0:handle_abort=0:handle_sigfpe=0"
    result = subprocess.run([console, "-c", f"test.filter Crash.Before:Crash.{test}", module], capture_output=True,
                            env=env, timeout=60)
    check(result.returncode == -number, f"{test}: status {result.returncode}, not the end by {name}")
    # The counts so far: the passing test before it.
    expected = f"zuvconsole: fatal signal {name} in root.Crash.{test} after 1 test(s) run, 0 failed\n"
    check(expected.encode() in result.stderr, f"{test}: standard error lacks {expected!r}: {result.stderr!r}")
    check(f"Running: Crash.{test}\r\n".encode() in result.stdout, f"{test}: its Running: line is lost")
    check(os.path.exists(marker), f"{test}: TEST_PREMATURE_EXIT_FILE was not created")


def main():
    console, module, work = sys.argv[1:4]
    interrupted_once(console, module)
    interrupted_twice(console, module)
    fatal(console, module, work, "Segfault", signal.SIGSEGV, "SIGSEGV")
    fatal(console, module, work, "Abort", signal.SIGABRT, "SIGABRT")
    fatal(console, module, work, "FloatingPoint", signal.SIGFPE, "SIGFPE")
    print("Ctrl-C once and twice, and three fatal signals, each as expected")


if __name__ == "__main__":
    main()
