#!/usr/bin/python3
"""The terminal view: on a pseudo-terminal (raw mode, so that the terminal adds no CR of its own) a run
shows each test's outcome in colour, a progress line on standard error once the run is a second old,
cleared before anything else is written, and --brief gives one line per failed test and the summary;
NO_COLOR and --color never keep the plain text, CLICOLOR_FORCE colours a pipe, and into a file the run
gives the plain bytes. Every output is compared whole, with only the timing figures masked.

usage: check_view.py CONSOLE MODULE WORK_DIR
"""
import os
import re
import subprocess
import sys

import terminal_run

GREEN, RED, PLAIN_RED, YELLOW, BOLD, RESET = b"\x1b[32m", b"\x1b[1;31m", b"\x1b[31m", b"\x1b[33m", b"\x1b[1m", b"\x1b[0m"
FAILURE = b"2 + 2 == 5 (4 != 5); file: tests/console/ViewModule.cpp; line: 20; function: View.Fails"
TIME = b"Elapsed Time: # clock ticks.   (# ms)"
# A drawn progress line, which the next bytes must clear.
DRAWN = rb"\r\x1b\[K\[ [1-4]/4 \] root\.View\.[A-Za-z]+(?=\r\x1b\[K)"
CLEAR = rb"\r\x1b\[K"


def paint(style, text, colours):
    return style + text + RESET if colours else text


def full(colours):
    def test(name, style, body, messages):
        return [b"Running: View." + name] + body + [paint(style, b"Test: root.View." + name, colours), TIME] + \
            messages + [b""]
    lines = [b"Running tests:", b"--------------"]
    lines += test(b"Slow", GREEN, [], [])
    lines += test(b"Passes", GREEN, [], [])
    lines += test(b"Skips", YELLOW, [b"Skipped: not here"], [])
    lines += test(b"Fails", RED, [], [paint(PLAIN_RED, FAILURE, colours)])
    return lines + [b""] + summary(colours)


def summary(colours):
    return [b"Total Test Time: # clock ticks.   (# ms)", b"", paint(BOLD, b"Test Summary:", colours),
            b"    4 test(s) were run.", paint(RED, b"    1 test(s) failed.", colours),
            paint(PLAIN_RED, b"    Failed tests:", colours), paint(PLAIN_RED, b"        root.View.Fails", colours)]


def brief(colours):
    return [b"Running tests:", b"--------------", paint(RED, b"FAILED root.View.Fails: " + FAILURE, colours),
            b""] + summary(colours)


def text(lines):
    return b"".join(line + b"\r\n" for line in lines)


def masked(output):
    return re.sub(rb"(Time: )[0-9:.]+( clock ticks\.   \()[0-9]+", rb"\1#\2#", output)


def environment(**values):
    env = {key: value for key, value in os.environ.items() if key not in ("NO_COLOR", "CLICOLOR_FORCE")}
    env.update(values)
    return env


def on_terminal(console, module, options, env):
    return terminal_run.on_terminal([console] + options + ["-c", "test.run", module], env)


def without_progress(what, output):
    """The output without its progress lines, each of which must be cleared by the bytes that follow."""
    drawn = re.findall(DRAWN, output)
    if not any(line.endswith(b"root.View.Passes") for line in drawn):
        raise AssertionError(f"{what}: no progress line for the second test:\n{output!r}")
    rest = re.sub(CLEAR, b"", re.sub(DRAWN, b"", output))
    if b"/4 ]" in rest:
        raise AssertionError(f"{what}: a progress line left standing:\n{output!r}")
    return rest


def main():
    console, module, work = sys.argv[1:4]
    cases = [
        ("a terminal", [], environment(), full(True)),
        ("a terminal, --brief", ["--brief"], environment(), brief(True)),
        ("a terminal, --color never", ["--color", "never"], environment(), full(False)),
        ("a terminal, NO_COLOR", [], environment(NO_COLOR="1"), full(False)),
    ]
    for what, options, env, lines in cases:
        status, output = on_terminal(console, module, options, env)
        shown = masked(without_progress(what, output))
        if status != 1 or shown != text(lines):
            raise AssertionError(f"{what} (status {status}):\n{shown!r}\nnot\n{text(lines)!r}")

    plain = text(full(False))
    path = os.path.join(work, "view-run.out")
    with open(path, "wb") as out:
        run = subprocess.run([console, "-c", "test.run", module], stdout=out, env=environment(), timeout=60)
    with open(path, "rb") as out:
        written = out.read()
    if run.returncode != 1 or masked(written) != plain:
        raise AssertionError(f"into a file (status {run.returncode}):\n{masked(written)!r}\nnot\n{plain!r}")

    pipes = [
        ("a pipe, CLICOLOR_FORCE", environment(CLICOLOR_FORCE="1"), text(full(True))),
        ("a pipe, CLICOLOR_FORCE=0", environment(CLICOLOR_FORCE="0"), plain),
        ("a pipe, NO_COLOR and CLICOLOR_FORCE", environment(NO_COLOR="1", CLICOLOR_FORCE="1"), plain),
    ]
    for what, env, expected in pipes:
        piped = subprocess.run([console, "-c", "test.run", module], stdout=subprocess.PIPE, env=env, timeout=60)
        if piped.returncode != 1 or masked(piped.stdout) != expected:
            raise AssertionError(f"{what} (status {piped.returncode}):\n{masked(piped.stdout)!r}\nnot\n{expected!r}")


if __name__ == "__main__":
    main()
