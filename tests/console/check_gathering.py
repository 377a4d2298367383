#!/usr/bin/python3
"""Drives zuvconsole's gathered output as a reader of its file or pipe meets it: whatever a run prints
reaches the file or pipe exactly as with --line-writes (one write per line), also when a body crashes,
aborts, hangs and is killed with SIGKILL, ends with SIGTERM, or calls exit() (exit(0): with the
console's report of it, also on standard error as 2>&1); a line flushed before a
long body is there half a second later; a body's trace lines, printf, std::cout, std::cerr, write(2)
and child processes keep their place; a run of many passing tests makes few writes; and output that
cannot be written (a full device, a file system that fills and is freed again) is reported once, kept
and written once there is room, and fails the invocation when some of it is lost.

usage: check_gathering.py [--part PART] CONSOLE MODULE WORK_DIR [STRACE]
  PART: one ending of ENDINGS by its name, "flushed", "write-errors" or "few-writes" (with STRACE); none:
  all of them. ctest runs each part as a test of its own, so that a failure ends the run early.
"""
import concurrent.futures
import os
import re
import signal
import subprocess
import sys
import tempfile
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
    ("exit zero", "test.filter Dies.Before:Dies.ExitZero", "write before exit(0)\n", None, 1),
    ("raises SIGTERM", "test.filter Dies.Before:Dies.Terminates", "write before SIGTERM\n", None, -signal.SIGTERM),
    # The body's trace line comes before its printf, also into a pipe.
    ("prints", "test.run Prints.", "Running: Prints.Everything\r\ntrace line\r\nprintf line\n", None, 0),
]


def endings(console, module, work, rows):
    def one(name, command, last, kill_after, status, destination, together):
        how = f"{name}, {destination}{' 2>&1' if together else ''}"
        file_name = f"{name.replace(' ', '-')}-{destination}-{together}"
        expected = run(console, module, work, file_name, command, destination, together, kill_after,
                       line_writes=True)
        actual = run(console, module, work, file_name, command, destination, together, kill_after)
        check(last in expected[0], f"{how}: the line-by-line output lacks {last!r}:\n{expected[0]}")
        check(expected[2] == status, f"{how}: status {expected[2]}, not {status}")
        check(actual[2] == status, f"{how}: status {actual[2]} of the gathered run, not {status}")
        check(mask(actual[0]) == mask(expected[0]),
              f"{how}: gathered output\n{actual[0]!r}\ndiffers from line by line\n{expected[0]!r}")
        check(actual[1] == expected[1], f"{how}: standard error {actual[1]!r}, not {expected[1]!r}")

    # The destinations at the same time (each has files of its own): a killed run waits a second.
    with concurrent.futures.ThreadPoolExecutor(len(DESTINATIONS)) as pool:
        futures = [pool.submit(one, *row, destination, together) for row in rows
                   for destination, together in DESTINATIONS]
        for future in futures:
            future.result()


def flushed_lines_wait_little(console, module, work):
    """A body that prints and runs on for long: its heading, its first lines and what it printed are in
    the file, and have reached the reader of a pipe, half a second on."""
    expected = ("Running tests (Dies.Hang):\r\n--------------------------\r\nRunning: Dies.Hang\r\n"
                "printf before the hang\nwrite before the hang\n")
    argv = [console, "-c", "test.run Dies.Hang", module]
    path = os.path.join(work, "gathering-half-second.out")
    with open(path, "wb") as file:
        process = subprocess.Popen(argv, stdout=file, stderr=subprocess.DEVNULL, env=ENV)
        try:
            time.sleep(0.5)
            with open(path, "rb") as reader:
                seen = reader.read().decode("utf-8")
        finally:
            process.kill()
            process.wait()
    check(seen == expected, f"after half a second the file holds {seen!r}, not {expected!r}")
    process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=ENV)
    try:
        time.sleep(0.5)
        os.set_blocking(process.stdout.fileno(), False)
        seen = (os.read(process.stdout.fileno(), 65536) or b"").decode("utf-8")
    finally:
        process.kill()
        process.wait()
        process.stdout.close()
    check(seen == expected, f"after half a second the pipe holds {seen!r}, not {expected!r}")


# Where a run or a listing of 10,000 passing tests goes, and the most write calls it may take there. In
# a file and a pipe the run captures what others write, and its text is gathered as into /dev/null.
FEW_WRITES = [
    ("test.run Many.", "file", 100),
    ("test.run Many.", "pipe", 100),
    ("test.run Many.", "/dev/null", 100),
    ("test.list Many.", "file", 100),
]


def few_writes(console, module, work, strace):
    """10,000 passing tests run or listed: the same bytes as line by line, in far fewer writes than
    lines."""
    for command, destination, most in FEW_WRITES:
        name = command.split()[0].replace(".", "-") + {"/dev/null": "-null", "pipe": "-pipe"}.get(destination, "")
        counts = os.path.join(work, f"gathering-writes-{name}.txt")
        path = os.path.join(work, f"gathering-many-{name}.out") if destination != "/dev/null" else destination
        traced = [strace, "-f", "-c", "-e", "trace=write", "-o", counts, console, "-c", command, module]
        if destination == "pipe":
            result = subprocess.run(traced, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=TRACED_ENV)
            with open(path, "wb") as file:
                file.write(result.stdout)
        else:
            with open(path, "wb") as file:
                result = subprocess.run(traced, stdout=file, stderr=subprocess.PIPE, env=TRACED_ENV)
        check(result.returncode == 0, f"{command}: failed: {result.stderr!r}")
        with open(counts) as file:
            rows = [line.split() for line in file if line.split()[-1:] == ["write"]]
        check(len(rows) == 1, f"{command}: no count of write calls in:\n{open(counts).read()}")
        writes = int(rows[0][3])
        check(writes <= most, f"{command} to {destination}: {writes} write calls for 10,000 tests, not at most {most}")
        if destination == "/dev/null":
            continue
        with open(path, "rb") as file:
            gathered = file.read().decode("utf-8")
        expected = run(console, module, work, f"many-{name}", command, "file", False, line_writes=True)[0]
        check(gathered.count("Many.T") >= 10000, f"{command}: the output lacks tests")
        check(mask(gathered) == mask(expected),
              f"{command} into a {destination}: the gathered output differs from line by line")


# The commands for a full disk: two runs that overflow what is kept, then a body that frees the space
# (ZUV_GATHERING_FILLER), after which everything must arrive.
FULL_COMMANDS = ["test.run Many.", "test.run Many.", "test.run Space.Frees", "test.list Dies."]
FULL_STDERR = ("zuvconsole: cannot write the output: No space left on device\n"
               "zuvconsole: <n> bytes of the output were lost\n")


def mount_small_file_system(work):
    """A 4 MiB tmpfs, or None where mounting is not allowed (not root, no capability)."""
    point = tempfile.mkdtemp(prefix="gathering-full-", dir=work)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", point], capture_output=True)
    if mounted.returncode != 0:
        os.rmdir(point)
        return None
    return point


def fill(point):
    """Fills the file system but for 64 KiB; returns the filler's path."""
    filler = os.path.join(point, "filler")
    free = os.statvfs(point)
    with open(filler, "wb") as file:
        file.write(b"x" * (free.f_bavail * free.f_frsize - 64 * 1024))
    return filler


def write_errors(console, module, work):
    """Output that cannot be written: reported once on standard error, the invocation fails with 2, and
    on a file system that fills and is freed again the output goes on where it stopped: one stretch of
    whole lines is missing, everything after the freeing body is there."""
    argv = [a for command in FULL_COMMANDS for a in ("-c", command)] + [module]
    reference = subprocess.run([console, "--line-writes"] + argv, capture_output=True, env=ENV, timeout=60)
    check(reference.returncode == 0, f"the reference run failed: {reference.stderr!r}")
    whole = mask(reference.stdout.decode("utf-8"))
    point = mount_small_file_system(work)
    cases = [("gathered", [], "/dev/full"), ("--line-writes", ["--line-writes"], "/dev/full")]
    if point is None:
        print("write errors: no tmpfs can be mounted here; the full-then-freed file system is not checked")
    else:
        cases += [("gathered", [], "tmpfs"), ("--line-writes", ["--line-writes"], "tmpfs")]
    try:
        for name, options, target in cases:
            how = f"{name} into {target}"
            env = dict(ENV)
            path = target
            if target == "tmpfs":
                path = os.path.join(point, "out")
                env["ZUV_GATHERING_FILLER"] = fill(point)
            with open(path, "wb") as out:
                result = subprocess.run([console] + options + argv, stdout=out, stderr=subprocess.PIPE, env=env,
                                        timeout=60)
            err = re.sub(r"zuvconsole: \d+ bytes", "zuvconsole: <n> bytes", result.stderr.decode("utf-8"))
            check(err == FULL_STDERR, f"{how}: standard error {result.stderr!r}")
            check(result.returncode == 2, f"{how}: status {result.returncode}, not 2")
            if target != "tmpfs":
                continue
            with open(path, "rb") as file:
                text = mask(file.read().decode("utf-8"))
            os.remove(path)
            # The text is the reference without one stretch: its start, then its end.
            head = len(os.path.commonprefix([text, whole]))
            tail = len(os.path.commonprefix([text[::-1], whole[::-1]]))
            check(len(text) < len(whole) and head + tail >= len(text),
                  f"{how}: the output is not the whole text with one stretch missing:\n{text[:2000]}")
            # What went out before the disk was full (64 KiB) and the text kept meanwhile (1 MiB), less
            # what masking the timing figures takes away.
            check(head >= 1000000, f"{how}: only {head} characters before the missing stretch: the text was not kept")
            later = len(whole) - whole.index("Test: root.Space.Frees\r\n")
            check(tail >= later, f"{how}: the output after the space was freed is missing:\n{text[-2000:]}")
    finally:
        if point is not None:
            subprocess.run(["umount", point], check=True)
            os.rmdir(point)


def main():
    arguments = sys.argv[1:]
    part = None
    if arguments[:1] == ["--part"]:
        part = arguments[1]
        arguments = arguments[2:]
    console, module, work = arguments[:3]
    strace = arguments[3] if len(arguments) > 3 else None
    parts = [(name, lambda row=row: endings(console, module, work, [row])) for row in ENDINGS for name in [row[0]]]
    parts += [("flushed", lambda: flushed_lines_wait_little(console, module, work)),
              ("write-errors", lambda: write_errors(console, module, work))]
    if strace is not None:
        parts.append(("few-writes", lambda: few_writes(console, module, work, strace)))
    chosen = [body for name, body in parts if part is None or name.replace(" ", "-") == part]
    check(chosen, f"no part {part!r}: the parts are {', '.join(name.replace(' ', '-') for name, _ in parts)}")
    for body in chosen:
        body()
    print(f"gathered output{'' if part is None else ' (' + part + ')'}: the same bytes as line by line, after "
          "crashes, kills and exit, in few writes, and output that cannot be written reported, kept and counted")


if __name__ == "__main__":
    main()
