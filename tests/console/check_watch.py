#!/usr/bin/python3
"""zuvconsole --watch as a developer uses it: the commands run, and every way a module file gets
replaced makes a round that shows the new result, headed by a line on standard error: a rebuild
renamed into place (as linkers do), a copy over the old file (cp), one write with a pause in it, a
write in two parts with the file closed in between, and a file emptied (: > mod.so). A file that is
not a complete module yet is said to be so, no round runs on the old code, and the next change loads
it; the console never dies of it. A rebuild of a module that the C library keeps in memory (a GNU
unique object) is said not to load, and no round runs the old code as if it were the new. Ctrl-C
ends the watch. Both outputs are compared whole.

usage: check_watch.py CONSOLE WORK_DIR CXX INCLUDE_DIRS LIBRARIES [FLAGS]
"""
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import check_reload  # noqa: E402


class Watch:
    def __init__(self, command):
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.out = b""
        self.err = b""

    def wait_for(self, out, err, seconds=30):
        """Reads both outputs until they are exactly out (timings masked) and err."""
        self.read_until(lambda: check_reload.mask(self.out.decode("utf-8", "replace")) == out and
                        self.err.decode() == err, seconds, f"the outputs are not\n{out!r}\n{err!r}")

    def read_until(self, done, seconds, what):
        deadline = time.time() + seconds
        while not done():
            left = deadline - time.time()
            if left <= 0:
                raise AssertionError(f"within {seconds} s {what}\nbut\n"
                                     f"{check_reload.mask(self.out.decode('utf-8', 'replace'))!r}\n{self.err!r}")
            streams = [self.process.stdout, self.process.stderr]
            for stream in select.select(streams, [], [], min(left, 0.1))[0]:
                chunk = os.read(stream.fileno(), 65536)
                if not chunk:
                    raise AssertionError(f"the console ended (status {self.process.wait()}):\n{self.out!r}\n"
                                         f"{self.err!r}")
                if stream is self.process.stdout:
                    self.out += chunk
                else:
                    self.err += chunk


def write_in_place(module, data):
    # As cp does: the same file, truncated and written, never a new one.
    with open(module, "r+b" if os.path.exists(module) else "wb") as file:
        file.truncate(0)
        file.write(data)


def main():
    console, work, cxx, includes, libraries = sys.argv[1:6]
    flags = sys.argv[6].split() if len(sys.argv) > 6 else []
    includes, libraries = includes.split(";"), libraries.split(";")
    folder = os.path.join(work, "watch")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    builds = {}
    for version in ("passing", "changed"):
        staging = os.path.join(work, "staging-" + version)
        os.makedirs(staging, exist_ok=True)
        built = check_reload.build(cxx, includes, libraries, flags, staging, version)
        with open(built, "rb") as file:
            builds[version] = (built, file.read())
    rounds = {version: check_reload.reference(console, built, "test.run Live.") for version, (built, _) in builds.items()}
    module = os.path.join(folder, "liblive.so")
    shutil.copyfile(builds["passing"][0], module)
    heading = f"zuvconsole: {module} changed: reloading it and running the commands again\n"

    def not_yet(length):
        return (f'zuvconsole: cannot load module "{module}": not a complete module yet (its {length} bytes end before '
                f"its headers, segments and sections do); it stays loaded as it was\n"
                f"zuvconsole: the commands do not run: the new code of {module} is not loaded\n")

    watch = Watch([console, "--watch", "-c", "test.run Live.", module])
    out, err = rounds["passing"], ""
    try:
        watch.wait_for(out, err)
        # A rebuild written to another name first and renamed into place, as a linker's output may be.
        # (Built where the reference was, since a failure names the source file.)
        staging = os.path.dirname(builds["changed"][0])
        os.rename(check_reload.build(cxx, includes, libraries, flags, staging, "changed"), module)
        out, err = out + rounds["changed"], err + heading
        watch.wait_for(out, err)
        # cp over the old file.
        write_in_place(module, builds["passing"][1])
        out, err = out + rounds["passing"], err + heading
        watch.wait_for(out, err)
        # One write with a pause in it: the watch hears of it when the writer closes the file.
        with open(module, "r+b") as file:
            data = builds["changed"][1]
            file.truncate(0)
            file.write(data[: len(data) // 2])
            file.flush()
            time.sleep(0.6)
            file.write(data[len(data) // 2 :])
        out, err = out + rounds["changed"], err + heading
        watch.wait_for(out, err)
        # Two parts with the file closed in between: the first is not a complete module yet.
        data = builds["passing"][1]
        write_in_place(module, data[: len(data) // 2])
        err += heading + not_yet(len(data) // 2)
        watch.wait_for(out, err)
        with open(module, "ab") as file:
            file.write(data[len(data) // 2 :])
        out, err = out + rounds["passing"], err + heading
        watch.wait_for(out, err)
        # Emptied, and then the rebuild copied over it.
        open(module, "w").close()
        err += heading + not_yet(0)
        watch.wait_for(out, err)
        write_in_place(module, builds["changed"][1])
        out, err = out + rounds["changed"], err + heading
        watch.wait_for(out, err)
    finally:
        watch.process.send_signal(signal.SIGINT)
        rest_out, rest_err = watch.process.communicate(timeout=30)
    watch.out += rest_out
    watch.err += rest_err
    # Ctrl-C may meet the last round after its summary but before the run has ended: the console then
    # says that the run stops and ends as interrupted. Either way the outputs are whole.
    interrupted = b"\nzuvconsole: interrupted: the run stops after the current test (Ctrl-C again ends it)\n"
    late = watch.err.endswith(interrupted)
    if late:
        watch.err = watch.err[:-len(interrupted)]
    watch.wait_for(out, err, 0)
    if watch.process.returncode != (130 if late else 1):
        raise AssertionError(f"status {watch.process.returncode} after Ctrl-C ended the watch, not 1 (failed rounds)"
                             f"{' or 130 (interrupted)' if late else ''}")
    print("renamed, copied over, written with a pause, in two parts and emptied: each round ran the new code")
    probe = subprocess.run([cxx, "-fgnu-unique", "-x", "c++", "-fsyntax-only", "-"], input=b"", capture_output=True)
    if probe.returncode == 0:
        stays_in_memory(console, work, cxx, includes, libraries, flags)
        print("a rebuild whose old module stays in memory: no round on the old code, saying so")


def stays_in_memory(console, work, cxx, includes, libraries, flags):
    """A module whose GNU unique object keeps it in memory: its rebuild cannot be loaded, and the
    watch says so instead of running the old code again as if it were the new."""
    folder = os.path.join(work, "watch-unique")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    flags = flags + ["-fgnu-unique"]
    module = check_reload.build(cxx, includes, libraries, flags, folder, "object_passing")
    passing = check_reload.reference(console, module, "test.run Live.")
    watch = Watch([console, "--watch", "-c", "test.run Live.", module])
    try:
        watch.wait_for(passing, "")
        staging = os.path.join(work, "staging-unique")
        os.makedirs(staging, exist_ok=True)
        os.rename(check_reload.build(cxx, includes, libraries, flags, staging, "object_changed"), module)
        # Read until the line that ends the round's messages, then compare the whole.
        watch.read_until(lambda: watch.err.endswith(b"is not loaded\n"), 30, "no line on the round not run")
    finally:
        watch.process.send_signal(signal.SIGINT)
        rest_out, rest_err = watch.process.communicate(timeout=30)
    watch.out += rest_out
    watch.err += rest_err
    symbol = "(guard variable for )?" + re.escape("Object[abi:cxx11]()::text")
    expected_err = re.escape(f"zuvconsole: {module} changed: reloading it and running the commands again\n"
                             f'zuvconsole: module "{module}" cannot be unloaded: the C library keeps it in memory (it '
                             "defines the GNU unique symbol '") + symbol + re.escape(
        "'; build it with -fno-gnu-unique), so it stays loaded with its old code and tests\n"
        f"zuvconsole: the commands do not run: the new code of {module} is not loaded\n")
    if (check_reload.mask(watch.out.decode()) != passing or not re.fullmatch(expected_err, watch.err.decode())
            or watch.process.returncode != 0):
        raise AssertionError(f"status {watch.process.returncode}:\n{watch.out!r}\n{watch.err!r}")


if __name__ == "__main__":
    main()
