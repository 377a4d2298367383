#!/usr/bin/python3
"""Drives zuvconsole's gathered output as a reader of its file or pipe meets it: whatever a run prints
reaches the file or pipe exactly as with --line-writes (one write per line), also when a body crashes,
aborts, hangs and is killed with SIGKILL, or calls exit(); a line flushed before a long body is there
half a second later; a body's printf, std::cout, std::cerr, write(2) and child processes keep their
place; and a run of many passing tests makes few writes.

usage: check_gathering.py CONSOLE MODULE WORK_DIR [STRACE]
"""
import os
import re
import signal
import subprocess
import sys
import time

# Sanitizer runtimes would handle the fatal signals themselves; the console's handler must run.
ENV = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":handle_segv=0:handle_abort=0")

# LeakSanitizer cannot run under ptrace; the untraced runs check for leaks.
TRACED_ENV = dict(ENV, ASAN_OPTIONS=ENV["ASAN_OPTIONS"] + ":detect_leaks=0")

# Where the output goes: a file or a pipe, with standard error apart or in the same place (2>&1).
DESTINATIONS = [("file", False), ("file", True), ("pipe", False), ("pipe", True)]


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def mask(text):
    text = re.sub(r"\d\d:\d\d:\d\d(\.\d+)? clock ticks", "<duration> clock ticks", text)
    return re.sub(r"\(\d+ ms\)", "(<ms> ms)", text)


def run(console, module, work, name, command, destination, together, kill_after=None, line_writes=False):
    """Runs one command; returns (stdout text, stderr text or None when it went to stdout, status)."""
    argv = [console] + (["--line-writes"] if line_writes else []) + ["-c", command, module]
    stderr = subprocess.STDOUT if together else subprocess.PIPE
    if destination == "file":
        path = os.path.join(work, f"gathering-{name}{'-lines' if line_writes else ''}.out")
        with open(path, "wb") as file:
            process = subprocess.Popen(argv, stdout=file, stderr=stderr, env=ENV)
            if kill_after is not None:
                time.sleep(kill_after[0])
                process.send_signal(kill_after[1])
            _, err = process.communicate(timeout=60)
        with open(path, "rb") as file:
            out = file.read()
    else:
        process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=stderr, env=ENV)
        if kill_after is not None:
            time.sleep(kill_after[0])
            process.send_signal(kill_after[1])
        out, err = process.communicate(timeout=60)
    return out.decode("utf-8"), None if together else err.decode("utf-8"), process.returncode


# The endings of a run: the filter, a line its dying test must have left, how long to wait before
# sending which signal (None: it ends by itself) and the status. SIGTERM is what timeout(1) and CI
# runners send first.
ENDINGS = [
    ("segfault", "test.filter Dies.Before:Dies.Segfault", "write before SIGSEGV\n", None, -signal.SIGSEGV),
    ("abort", "test.filter Dies.Before:Dies.Abort", "write before abort\n", None, -signal.SIGABRT),
    ("hang", "test.filter Dies.Before:Dies.Hang", "write before the hang\n", (1.0, signal.SIGKILL), -signal.SIGKILL),
    ("terminated", "test.filter Dies.Before:Dies.Hang", "write before the hang\n", (1.0, signal.SIGTERM),
     -signal.SIGTERM),
    ("exit", "test.filter Dies.Before:Dies.Exit", "write before exit\n", None, 3),
    ("prints", "test.run Prints.", "Test: root.Prints.After\r\n", None, 0),
]


def endings(console, module, work):
    for name, command, last, kill_after, status in ENDINGS:
        for destination, together in DESTINATIONS:
            how = f"{name}, {destination}{' 2>&1' if together else ''}"
            expected = run(console, module, work, f"{name}-{destination}-{together}", command, destination, together,
                           kill_after, line_writes=True)
            actual = run(console, module, work, f"{name}-{destination}-{together}", command, destination, together,
                         kill_after)
            check(last in expected[0], f"{how}: the line-by-line output lacks {last!r}:\n{expected[0]}")
            check(expected[2] == status, f"{how}: status {expected[2]}, not {status}")
            check(actual[2] == status, f"{how}: status {actual[2]} of the gathered run, not {status}")
            check(mask(actual[0]) == mask(expected[0]),
                  f"{how}: gathered output\n{actual[0]!r}\ndiffers from line by line\n{expected[0]!r}")
            check(actual[1] == expected[1], f"{how}: standard error {actual[1]!r}, not {expected[1]!r}")


def flushed_lines_wait_little(console, module, work):
    """A body that runs on for long: its heading and first lines are in the file half a second on."""
    path = os.path.join(work, "gathering-half-second.out")
    with open(path, "wb") as file:
        process = subprocess.Popen([console, "-c", "test.run Dies.Hang", module], stdout=file,
                                   stderr=subprocess.DEVNULL, env=ENV)
        try:
            time.sleep(0.5)
            with open(path, "rb") as reader:
                seen = reader.read().decode("utf-8")
        finally:
            process.kill()
            process.wait()
    expected = ("Running tests (Dies.Hang):\r\n--------------------------\r\nRunning: Dies.Hang\r\n"
                "printf before the hang\nwrite before the hang\n")
    check(seen == expected, f"after half a second the file holds {seen!r}, not {expected!r}")


def few_writes(console, module, work, strace):
    """10,000 passing tests run or listed to a file: the same bytes as line by line, in far fewer writes
    than tests."""
    for command in ("test.run Many.", "test.list Many."):
        name = command.split()[0].replace(".", "-")
        counts = os.path.join(work, f"gathering-writes-{name}.txt")
        path = os.path.join(work, f"gathering-many-{name}.out")
        with open(path, "wb") as file:
            result = subprocess.run([strace, "-f", "-c", "-e", "trace=write", "-o", counts, console, "-c", command,
                                     module], stdout=file, stderr=subprocess.PIPE, env=TRACED_ENV)
        check(result.returncode == 0, f"{command}: failed: {result.stderr!r}")
        with open(counts) as file:
            rows = [line.split() for line in file if line.split()[-1:] == ["write"]]
        check(len(rows) == 1, f"{command}: no count of write calls in:\n{open(counts).read()}")
        writes = int(rows[0][3])
        check(writes < 100, f"{command}: {writes} write calls for 10,000 tests")
        with open(path, "rb") as file:
            gathered = file.read().decode("utf-8")
        expected = run(console, module, work, f"many-{name}", command, "file", False, line_writes=True)[0]
        check(gathered.count("Many.T") >= 10000, f"{command}: the output lacks tests")
        check(mask(gathered) == mask(expected), f"{command}: the gathered output differs from line by line")


def write_errors(console, module):
    """Output that cannot be written (a full device): the console goes on and ends as line by line."""
    endings = []
    for line_writes in (True, False):
        argv = [console] + (["--line-writes"] if line_writes else []) + ["-c", "test.run Many.", "-c",
                                                                        "test.list Dies.", module]
        with open("/dev/full", "wb") as full:
            result = subprocess.run(argv, stdout=full, stderr=subprocess.PIPE, env=ENV, timeout=60)
        endings.append((result.returncode, result.stderr))
    check(endings[0] == endings[1], f"to a full device: {endings[1]} gathered, {endings[0]} line by line")


def main():
    console, module, work = sys.argv[1:4]
    endings(console, module, work)
    flushed_lines_wait_little(console, module, work)
    write_errors(console, module)
    if len(sys.argv) > 4:
        few_writes(console, module, work, sys.argv[4])
    print("gathered output: the same bytes as line by line, after crashes, kills and exit, in few writes")


if __name__ == "__main__":
    main()
