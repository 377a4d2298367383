#!/usr/bin/python3
"""Drives zuvconsole's interactive console through a pseudo-terminal, as a user types at it: the
exit status is that of the last command (as in a shell), Ctrl-D leaves with a line end, Ctrl-C at the
prompt clears the line and the console goes on, Tab completes test paths with A to Z folded, a
selection of nothing gets no hint of an option that only the command line takes, and the
history is kept in a file of the user's alone from one console to the next, each line written as it is
entered; a history file or folder that others could have planted (a symbolic link, a FIFO, a folder
that others may write to or that is not the user's) is left alone with one line saying why.

usage: check_interactive.py CONSOLE MODULE WORK_DIR
"""
import os
import re
import shutil
import stat
import pty
import select
import sys
import termios
import time


def wait_for_key_mode(fd, seconds):
    """Waits until the terminal is out of line mode (ICANON off), as the line editor sets it to read."""
    end = time.time() + seconds
    while termios.tcgetattr(fd)[3] & termios.ICANON:
        if time.time() > end:
            raise AssertionError(f"the terminal stayed in line mode for {seconds} s: no line editor reads")
        time.sleep(0.01)


def session(console, module, lines, state=None, typed=None):
    """Runs the console on a pseudo-terminal and types lines at it, each ending in CR once the prompt
    has come back for it; typed(line) is called after each line, while the console still runs. Returns
    the exit status and everything the terminal showed (standard output and error)."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["HOME"] = "/nonexistent-home"  # no history file of the user's
        os.environ.pop("XDG_STATE_HOME", None)
        if state is not None:
            os.environ["XDG_STATE_HOME"] = state
        os.environ["NO_COLOR"] = "1"  # the terminal view's colours have their own test (check_view.py)
        os.execv(console, [console, module])
    output = b""

    def read_until(done, seconds):
        nonlocal output
        end = time.time() + seconds
        while time.time() < end and not done(output):
            ready, _, _ = select.select([fd], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(fd, 4096)
                except OSError:
                    return
                if not chunk:
                    return
                output += chunk

    # Generous bounds: they only keep a console that hangs from hanging the test.
    read_until(lambda seen: b"zuv> " in seen, 20)
    for line in lines:
        prompts = output.count(b"zuv> ")
        # Type only once the line editor reads key by key: a Ctrl-D typed while the terminal is still in
        # line mode (the prompt is shown a moment before the editor switches) would be an end of file
        # that the switch turns into a NUL byte, and the console would wait on.
        wait_for_key_mode(fd, 20)
        os.write(fd, line)
        if line.endswith(b"\r"):
            read_until(lambda seen: seen.count(b"zuv> ") > prompts, 20)
        else:
            read_until(lambda seen: False, 0.3)
        if typed is not None:
            typed(line)
    end = time.time() + 20
    while True:
        ended, status = os.waitpid(pid, os.WNOHANG)
        if ended != 0:
            break
        if time.time() > end:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            raise AssertionError(f"the console did not end within 20 s:\n{output!r}")
        read_until(lambda seen: False, 0.05)
    read_until(lambda seen: False, 0.1)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), output


def check_refused_histories(console, module, work):
    """A table of history folders and files: each case prepares the state folder, types one line and
    leaves; the console must start with exactly the line that says why (or none), leave the victim's
    file as it was, and end."""
    victim = os.path.join(work, "interactive-victim")
    nobody = 65534

    def plain(folder, history):
        with open(history, "wb") as file:
            file.write(b"help test.find\n")

    def symlink(folder, history):
        os.symlink(victim, history)

    def fifo(folder, history):
        os.mkfifo(history, 0o600)

    def open_folder(folder, history):
        plain(folder, history)
        os.chmod(folder, 0o777)

    def group_folder(folder, history):
        plain(folder, history)
        os.chmod(folder, 0o720)

    def others_folder(folder, history):
        os.chmod(folder, 0o755)
        os.symlink(victim, history)
        os.chown(folder, nobody, nobody)

    def others_file(folder, history):
        plain(folder, history)
        os.chown(history, nobody, nobody)

    def libedit_file(folder, history):
        with open(history, "wb") as file:
            file.write(b"_HiStOrY_V2_\nhelp\\040test.find\n")

    def libedit_meta(folder, history):
        # vis(3)'s meta forms, one at the very end of its line.
        with open(history, "wb") as file:
            file.write(b"_HiStOrY_V2_\nx\\M^Ay\\M-a\nhelp\\040test.find\n")

    # name, preparation, the line on standard error (after "zuvconsole: no history: "), root only,
    # the history file's bytes afterwards (None: not looked at)
    cases = [
        ("regular file", plain, None, False, b"help test.find\nhelp test.find\nhelp test.list\n"),
        ("libedit's older form", libedit_file, None, False, b"help test.find\nhelp test.find\nhelp test.list\n"),
        ("libedit's meta forms", libedit_meta, None, False,
         b"x\x81y\xe1\nhelp test.find\nhelp test.find\nhelp test.list\n"),
        ("symbolic link", symlink, "'{history}' is a symbolic link, which is not followed", False, None),
        ("FIFO", fifo, "'{history}' is not a regular file", False, None),
        ("folder 0777", open_folder, "the folder '{folder}' may be written by others (mode 0777); make it 0700",
         False, b"help test.find\n"),
        ("folder 0720", group_folder, "the folder '{folder}' may be written by others (mode 0720); make it 0700",
         False, b"help test.find\n"),
        ("folder of another user", others_folder, "the folder '{folder}' belongs to another user (uid 65534), "
         "who could point the history at any file of yours", True, None),
        ("file of another user", others_file, "'{history}' belongs to another user (uid 65534)", True,
         b"help test.find\n"),
    ]
    for name, prepare, why, root_only, after in cases:
        if root_only and os.geteuid() != 0:
            print(f"interactive: skipped the history case '{name}' (it needs root to give a file to another user)")
            continue
        state = os.path.join(work, "interactive-refused")
        if os.path.isdir(state):
            for root, dirs, _ in os.walk(state):
                for entry in dirs:
                    os.chmod(os.path.join(root, entry), 0o700)
            shutil.rmtree(state)
        folder = os.path.join(state, "zuvconsole")
        os.makedirs(folder, 0o700)
        history = os.path.join(folder, "history")
        with open(victim, "wb") as file:
            file.write(b"the victim's own text\n")
        os.chmod(victim, 0o644)
        prepare(folder, history)
        status, output = session(console, module, [b"\x1b[A", b"\r", b"help test.list\r", b"\x04"], state)
        banner = b"zuvconsole " + output.split(b"zuvconsole ", 2)[-1].split(b":", 1)[0] + b": type"
        expected = b"" if why is None else ("zuvconsole: no history: " + why.format(folder=folder, history=history) +
                                            "\r\n").encode()
        if not output.startswith(expected + banner):
            raise AssertionError(f"history case '{name}': the console began with\n{output[:300]!r}\nnot\n"
                                 f"{expected + banner!r}")
        if status != 0:
            raise AssertionError(f"history case '{name}': status {status}:\n{output!r}")
        recalled = output.count(b"test.find <patterns> - lists")
        if recalled != (1 if why is None else 0):
            raise AssertionError(f"history case '{name}': the earlier line came back {recalled} times:\n{output!r}")
        if open(victim, "rb").read() != b"the victim's own text\n" or stat.S_IMODE(os.stat(victim).st_mode) != 0o644:
            raise AssertionError(f"history case '{name}': the console wrote to the file that the history names")
        if after is not None and open(history, "rb").read() != after:
            raise AssertionError(f"history case '{name}': the history file holds {open(history, 'rb').read()!r}, "
                                 f"not {after!r}")


def main():
    console, module, work = sys.argv[1:4]
    status, output = session(console, module, [b"test.run Outcomes.FailCheck\r", b"\x04"])
    if status != 1:
        raise AssertionError(f"a failed run as the last command: status {status}, not 1:\n{output!r}")
    # A state folder not made yet (HOME names a folder that does not exist): the console makes it and
    # says nothing; one that cannot be there (a symbolic link to nothing) means no history, also silently.
    if not output.startswith(b"zuvconsole "):
        raise AssertionError(f"with a state folder not made yet the console began with {output[:200]!r}")
    state = os.path.join(work, "interactive-dangling")
    shutil.rmtree(state, ignore_errors=True)
    os.makedirs(state)
    os.symlink(os.path.join(work, "interactive-nothing-here"), os.path.join(state, "zuvconsole"))
    status, output = session(console, module, [b"\x04"], state)
    if status != 0 or not output.startswith(b"zuvconsole "):
        raise AssertionError(f"a state folder that is a symbolic link to nothing: status {status}, the console "
                             f"began with {output[:200]!r}")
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
    history = os.path.join(state, "zuvconsole", "history")
    written = []
    session(console, module, [b"help test.find\r", b"\x04"], state,
            typed=lambda line: written.append(open(history, "rb").read()) if line.endswith(b"\r") else None)
    if written != [b"help test.find\n"]:
        raise AssertionError(f"the entered line was not in the history file while the console ran: {written!r}")
    if stat.S_IMODE(os.stat(history).st_mode) != 0o600:
        raise AssertionError("the history file is not the user's alone (0600)")
    status, output = session(console, module, [b"\x1b[A", b"\r", b"\x04"], state)
    if output.count(b"test.find <patterns> - lists") != 1:
        raise AssertionError(f"the history of the last console did not come back:\n{output!r}")
    check_refused_histories(console, module, work)
    print("interactive: last status, exit N, Ctrl-D, Ctrl-C at the prompt, folded completion, no option hint at "
          "the prompt, history, refused histories")


if __name__ == "__main__":
    main()
