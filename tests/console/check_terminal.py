#!/usr/bin/python3
"""On a terminal zuvconsole shows the control characters in test names as escapes, so that a name
cannot clear the screen or write over a line; into a pipe or a file every byte stays as it is. The
listing and a run of the module's cases are compared whole on a pseudo-terminal in raw mode (so that
the terminal adds no CR of its own), in a pipe and in a file.

usage: check_terminal.py CONSOLE MODULE WORK_DIR
"""
import os
import re
import subprocess
import sys

import terminal_run

COMMANDS = ["-c", "test.list Controls.", "-c", "test.run Controls.Escape"]

# (the name's bytes, as a terminal shows it)
NAMES = [
    (b"Escape\x1b[2J", b"Escape\\x1B[2J"),
    (b"Bell\x07", b"Bell\\x07"),
    (b"Return\rOver", b"Return\\x0DOver"),
    (b"Ends\r", b"Ends\\x0D"),
    (b"Delete\x7f", b"Delete\\x7F"),
    (b"Csi\xc2\x9b31m", b"Csi\\u009B31m"),
    (b"Nul\x00End", b"Nul\\x00End"),
    (b"Tab\tHere", b"Tab\tHere"),
    (b"Gr\xc3\xb6\xc3\x9fe", b"Gr\xc3\xb6\xc3\x9fe"),
]


def expected(shown):
    lines = [b"Installed tests (Controls.):", b"----------------------------"]
    lines += [b"Controls." + name for name in shown]
    lines += [b"", b"Running tests (Controls.Escape):", b"--------------------------------",
              b"Running: Controls." + shown[0], b"Test: root.Controls." + shown[0],
              b"Elapsed Time: # clock ticks.   (# ms)", b"", b"", b"Total Test Time: # clock ticks.   (# ms)", b"",
              b"Test Summary:", b"    1 test(s) were run.", b"    0 test(s) failed."]
    return b"".join(line + b"\r\n" for line in lines)


def masked(output):
    return re.sub(rb"(Time: )[0-9:.]+( clock ticks\.   \()[0-9]+", rb"\1#\2#", output)


def on_terminal(console, module):
    env = dict(os.environ)
    env["NO_COLOR"] = "1"  # the terminal view's colours have their own test (check_view.py)
    return terminal_run.on_terminal([console] + COMMANDS + [module], env)


def main():
    console, module, work = sys.argv[1:4]
    raw = expected([name for name, _ in NAMES])
    shown = expected([text for _, text in NAMES])
    status, output = on_terminal(console, module)
    if status != 0 or masked(output) != shown:
        raise AssertionError(f"on a terminal (status {status}):\n{masked(output)!r}\nnot\n{shown!r}")
    piped = subprocess.run([console] + COMMANDS + [module], stdout=subprocess.PIPE, timeout=60)
    if piped.returncode != 0 or masked(piped.stdout) != raw:
        raise AssertionError(f"into a pipe (status {piped.returncode}):\n{masked(piped.stdout)!r}\nnot\n{raw!r}")
    path = os.path.join(work, "terminal-names.out")
    with open(path, "wb") as file:
        status = subprocess.run([console] + COMMANDS + [module], stdout=file, timeout=60).returncode
    with open(path, "rb") as file:
        written = file.read()
    if status != 0 or masked(written) != raw:
        raise AssertionError(f"into a file (status {status}):\n{masked(written)!r}\nnot\n{raw!r}")
    print("terminal: control characters in names escaped on a terminal, kept as they are in a pipe and a file")


if __name__ == "__main__":
    main()
