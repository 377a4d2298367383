#!/usr/bin/python3
"""zuvconsole --watch as a developer uses it: the commands run, a rebuild of the module (written to a
temporary file and renamed into place, as linkers do) makes a round that shows the new result, headed
by a line on standard error, within a bounded time; Ctrl-C ends the watch.

usage: check_watch.py CONSOLE WORK_DIR CXX INCLUDE_DIRS LIBRARIES [FLAGS]
"""
import os
import select
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import check_reload  # noqa: E402


def read_until(process, marker, seconds):
    seen = b""
    deadline = time.time() + seconds
    while marker.encode() not in seen:
        if time.time() > deadline:
            raise AssertionError(f"no {marker!r} within {seconds} s: {seen!r}")
        ready, _, _ = select.select([process.stdout], [], [], 0.1)
        if ready:
            byte = os.read(process.stdout.fileno(), 4096)
            if not byte:
                raise AssertionError(f"the console ended before {marker!r}: {seen!r}")
            seen += byte
    return seen.decode("utf-8")


def main():
    console, work, cxx, includes, libraries = sys.argv[1:6]
    flags = sys.argv[6].split() if len(sys.argv) > 6 else []
    includes, libraries = includes.split(";"), libraries.split(";")
    folder = os.path.join(work, "watch")
    os.makedirs(folder, exist_ok=True)
    module = check_reload.build(cxx, includes, libraries, flags, folder, "passing")
    process = subprocess.Popen([console, "--watch", "-c", "test.run Live.", module], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    try:
        read_until(process, "0 test(s) failed.\r\n", 30)
        # The rebuild goes to another name first and is renamed into place, as a linker's output may be.
        staging = os.path.join(work, "staging")
        os.makedirs(staging, exist_ok=True)
        rebuilt = check_reload.build(cxx, includes, libraries, flags, staging, "changed")
        os.rename(rebuilt, module)
        text = read_until(process, "1 test(s) failed.\r\n", 20)
        if "Running: Live.Added" not in text or "1 + 1 == 3 (2 != 3)" not in text:
            raise AssertionError(f"the round after the rebuild does not show the new tests:\n{text}")
    finally:
        process.send_signal(signal.SIGINT)
        _, err = process.communicate(timeout=30)
    if f"zuvconsole: {module} changed: reloading it and running the commands again\n".encode() not in err:
        raise AssertionError(f"the round is not headed by a line naming the module: {err!r}")
    if process.returncode != 1:
        raise AssertionError(f"status {process.returncode} after Ctrl-C ended the watch, not 1 (a failed round)")
    print("a rebuild renamed into place made a round with the new result; Ctrl-C ended the watch")


if __name__ == "__main__":
    main()
