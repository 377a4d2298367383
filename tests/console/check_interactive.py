#!/usr/bin/python3
"""Drives zuvconsole's interactive console through a pseudo-terminal, as a user types at it: the
exit status is that of the last command (as in a shell), and Ctrl-D leaves with a line end.

usage: check_interactive.py CONSOLE MODULE
"""
import os
import re
import pty
import select
import sys
import time


def session(console, module, lines):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["HOME"] = "/nonexistent-home"  # no history file of the user's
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
    console, module = sys.argv[1:3]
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
    print("interactive: the last command's status, exit N, and Ctrl-D with a line end")


if __name__ == "__main__":
    main()
