#!/usr/bin/python3
"""Paths typed at zuvconsole keep their bytes: a table of console sessions, each in a folder of its own
that holds the test module as lib.so and as m<FF>.so; each session's standard output (timing figures
masked), standard error and the folder's files afterwards are compared whole.

usage: check_paths.py CONSOLE MODULE WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys

NUL_ERROR = b"zuvconsole: command failed: %s: the path holds a NUL byte, which no file name can hold\n"
MODULES = [b"lib.so", b"m\xff.so"]

# name, the lines typed, the expected standard output (CR LF line ends added), standard error, and
# the files in the folder afterwards besides the two modules
CASES = [
    ("a report file with an invalid byte", b"module.load lib.so\ntest.run Outcomes.Pass\ntest.report json j\xff.json\n",
     None, b"", [b"j\xff.json"]),
    ("a report file with a NUL", b"module.load lib.so\ntest.run Outcomes.Pass\ntest.report json r.json\0junk\n",
     None, NUL_ERROR % b"test.report", []),
    ("a plain report file", b"module.load lib.so\ntest.run Outcomes.Pass\ntest.report json plain.json\n",
     None, b"", [b"plain.json"]),
    ("a module file with an invalid byte", b"module.load m\xff.so\nmodule.list\nmodule.unload m\xff.so\nmodule.list\n",
     [b"Loaded m\xef\xbf\xbd.so", b"Loaded modules:", b"---------------", b"m\xef\xbf\xbd.so", b"",
      b"Unloaded m\xef\xbf\xbd.so", b"Loaded modules:", b"---------------", b""], b"", []),
    ("a module file with a NUL", b"module.load lib.so\0junk\nmodule.list\n",
     [b"Loaded modules:", b"---------------", b""], NUL_ERROR % b"module.load", []),
    ("a plain module file", b"module.load lib.so\nmodule.unload lib.so\0\nmodule.list\n",
     [b"Loaded lib.so", b"Loaded modules:", b"---------------", b"lib.so", b""], NUL_ERROR % b"module.unload", []),
]


def main():
    console, module, work = sys.argv[1:4]
    for index, (name, lines, out, err, files) in enumerate(CASES):
        folder = os.path.join(work, f"paths-{index}")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for copy in MODULES:
            shutil.copyfile(module, os.path.join(os.fsencode(folder), copy))
        result = subprocess.run([console], input=lines, cwd=folder, capture_output=True, timeout=60)
        if out is None:
            # A run of one passing test, then the report's line; the file name as UTF-8 shows it.
            report = lines.rsplit(b" ", 1)[1].rstrip(b"\n")
            shown = report.decode("utf-8", "replace").encode() if b"\0" not in report else None
            out = [b"Loaded lib.so", b"Running tests (Outcomes.Pass):", b"------------------------------",
                   b"Running: Outcomes.Pass", b"Test: root.Outcomes.Pass", b"Elapsed Time: # clock ticks.   (# ms)",
                   b"", b"", b"Total Test Time: # clock ticks.   (# ms)", b"",
                   b"Test Summary:", b"    1 test(s) were run.", b"    0 test(s) failed."]
            if shown is not None:
                out.append(b"Report written: " + shown)
        expected = b"".join(line + b"\r\n" for line in out)
        actual = re.sub(rb"(Time: )[0-9:.]+( clock ticks\.   \()[0-9]+", rb"\1#\2#", result.stdout)
        if actual != expected:
            raise AssertionError(f"{name}: standard output\n{actual!r}\nnot\n{expected!r}")
        if result.stderr != err:
            raise AssertionError(f"{name}: standard error\n{result.stderr!r}\nnot\n{err!r}")
        left = sorted(entry for entry in os.listdir(os.fsencode(folder)) if entry not in MODULES)
        if left != sorted(files):
            raise AssertionError(f"{name}: the folder holds {left!r}, not {sorted(files)!r}")
    print("paths: report and module files kept the bytes typed; a NUL in a path was refused")


if __name__ == "__main__":
    main()
