#!/usr/bin/python3
"""Drives zuvconsole's interactive console through a pseudo-terminal, as a user types at it: the
exit status is that of the last command (as in a shell), Ctrl-D leaves with a line end, Ctrl-C at the
prompt clears the line and the console goes on, Tab completes test paths with A to Z folded, a
selection of nothing gets no hint of an option that only the command line takes, and the
history is kept in a file of the user's alone from one console to the next.

usage: check_interactive.py CONSOLE MODULE WORK_DIR
"""
import os
import re
import shutil
import stat
import pty
import select
import sys
import time


def session(console, module, lines, state=None):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["HOME"] = "/nonexistent-home"  # no history file of the user's
        os.environ.pop("XDG_STATE_HOME", None)
        if state is not None:
            os.environ["XDG_STATE_HOME"] = state
        os.execv(console, [console, module])
    output = b""

    def read_for(seconds):
        nonlocal output
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([fd], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(fd, 4096)
                except OSError:
                    return
                if not chunk:
                    return
                output += chunk

    read_for(0.5)
    for line in lines:
        os.write(fd, line)
        read_for(0.5)
    _, status = os.waitpid(pid, 0)
    read_for(0.1)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), output


def main():
    console, module, work = sys.argv[1:4]
    status, output = session(console, module, [b"test.run Outcomes.FailCheck\r", b"\x04"])
    if status != 1:
        raise AssertionError(f"a failed run as the last command: status {status}, not 1:\n{output!r}")
    # The terminal may echo the key itself as ^D before the line end.
    if not re.search(rb"zuv> (\^D)?\r\n$", output):
        raise AssertionError(f"Ctrl-D did not leave the prompt with a line end: {output[-40:]!r}")
    status, output = session(console, module, [b"test.run Outcomes.FailCheck\r", b"help test.run\r", b"\x04"])
    if status != 0:
        raise AssertionError(f"a good command after a failed run: status {status}, not 0:\n{output!r}")
    status, output = session(console, module, [b"exit 7\r"])
    if status != 7:
        raise AssertionError(f"exit 7: status {status}:\n{output!r}")

    status, output = session(console, module, [b"test.ru", b"\x03", b"help test.list\r", b"\x04"])
    if status != 0 or b"^C" not in output or b"test.list <test path> - lists" not in output:
        raise AssertionError(f"Ctrl-C at the prompt did not clear the line and go on (status {status}):\n{output!r}")

    status, output = session(console, module, [b"test.list unic\t", b"\r", b"\x04"])
    if b"Installed tests (Unicode.):" not in output:
        raise AssertionError(f"Tab did not complete unic to Unicode.:\n{output!r}")

    # At the prompt no option can be passed any more, so a run that selects nothing names no option;
    # a listing that selects nothing keeps its text and names the closest paths after it.
    status, output = session(console, module, [b"test.run NoSuchSuite\r", b"test.list Errors.Befroe\r", b"\x04"])
    after_banner = re.sub(rb"\d\d:\d\d:\d\d(\.\d+)? clock ticks\.   \(\d+ ms\)", b"<time>",
                          output.split(b"\r\n", 1)[1])
    expected = (b"zuv> test.run NoSuchSuite\r\n"
                b"Running tests (NoSuchSuite):\r\r\n----------------------------\r\r\n\r\r\n"
                b"Total Test Time: <time>\r\r\n\r\r\nTest Summary:\r\r\n    0 test(s) were run.\r\r\n"
                b"    0 test(s) failed.\r\r\n"
                b"zuvconsole: the run selected no test\r\n"
                b"zuv> test.list Errors.Befroe\r\n"
                b"Installed tests (Errors.Befroe):\r\r\n--------------------------------\r\r\n\r\r\n"
                b"zuvconsole: closest existing paths: \"Errors.Before\" \"Errors.Deep.\" \"Errors.\"\r\n"
                b"zuv> ^D\r\n")
    if status != 0 or after_banner not in (expected, expected.replace(b"^D", b"")):
        raise AssertionError(f"a selection of nothing at the prompt (status {status}):\n{after_banner!r}\n"
                             f"expected:\n{expected!r}")

    state = os.path.join(work, "interactive-state")
    shutil.rmtree(state, ignore_errors=True)
    session(console, module, [b"help test.find\r", b"\x04"], state)
    history = os.path.join(state, "zuvconsole", "history")
    if not os.path.exists(history) or stat.S_IMODE(os.stat(history).st_mode) != 0o600:
        raise AssertionError("the history file is missing or not the user's alone (0600)")
    status, output = session(console, module, [b"\x1b[A", b"\r", b"\x04"], state)
    if output.count(b"test.find <patterns> - lists") != 1:
        raise AssertionError(f"the history of the last console did not come back:\n{output!r}")
    print("interactive: last status, exit N, Ctrl-D, Ctrl-C at the prompt, folded completion, no option hint at "
          "the prompt, history")


if __name__ == "__main__":
    main()
