"""Runs a program on a pseudo-terminal of its own in raw mode, for the checks of what the console shows
on a terminal (check_terminal.py, check_view.py)."""
import os
import pty
import select
import time
import tty


def on_terminal(argv, env):
    """Runs argv with env on a new terminal; returns its exit status and every byte it wrote there."""
    pid, fd = pty.fork()
    if pid == 0:
        tty.setraw(1)
        os.execve(argv[0], argv, env)
    output = b""
    end = time.time() + 20  # only a bound against a hang
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            output += chunk
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), output
