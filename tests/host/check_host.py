#!/usr/bin/python3
"""Runs one session of the example host (kvhost) and compares its standard output, standard error and
exit status with the case's expected files, byte for byte; only the timing figures are masked, as in the
golden transcripts. A case is a folder: "args" (one argument a line, @MODULE@ for the example test
module), "input" (the requests on standard input, optional, @MODULE@ as in args), "expected.out", "expected.err",
"expected.status". With ZUV_GOLDEN_UPDATE set, the expected files are rewritten from the session.

usage: check_host.py HOST MODULE CASE_DIR WORK_DIR
"""
import difflib
import os
import re
import subprocess
import sys

# The duration text and the millisecond figure vary from run to run; nothing else is masked.
TIMING = re.compile(rb"-?\d{2,}:\d{2}:\d{2}(\.\d{6})? clock ticks\.   \(-?\d+ ms\)")


def mask(data):
    return TIMING.sub(b"<duration> clock ticks.   (<ms> ms)", data)


def read(path, default=b""):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as file:
        return file.read()


def main():
    host, module, case_dir, work = sys.argv[1:5]
    # The session runs in the work folder.
    host, module = os.path.abspath(host), os.path.abspath(module)
    name = os.path.basename(os.path.normpath(case_dir))
    args = [line.replace("@MODULE@", module) for line in read(os.path.join(case_dir, "args")).decode().splitlines()]
    os.makedirs(work, exist_ok=True)
    # A bare module name is looked for in the current folder, which is the work folder.
    requests = read(os.path.join(case_dir, "input")).replace(b"@MODULE@", module.encode())
    session = subprocess.run([host] + args, input=requests, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work,
                             timeout=120)
    # The replies name the module by the path it was loaded from, which is the build's own.
    unplace = lambda data: data.replace(module.encode(), b"@MODULE@")
    actual = {"expected.out": mask(unplace(session.stdout)), "expected.err": unplace(session.stderr),
              "expected.status": b"%d\n" % session.returncode}
    if os.environ.get("ZUV_GOLDEN_UPDATE") is not None:
        for file_name, data in actual.items():
            with open(os.path.join(case_dir, file_name), "wb") as file:
                file.write(data)
        print(f"{name}: expected files rewritten")
        return 0
    differs = False
    for file_name, data in actual.items():
        expected = read(os.path.join(case_dir, file_name), None)
        if expected == data:
            continue
        differs = True
        # repr keeps the CR bytes visible in the difference.
        lines = difflib.unified_diff([repr(line) for line in (expected or b"").splitlines(keepends=True)],
                                     [repr(line) for line in data.splitlines(keepends=True)],
                                     f"{name}/{file_name}", "kvhost", lineterm="")
        print(f"{name}: {file_name} differs (timing figures masked):\n" + "\n".join(lines))
    if differs:
        print("When the session is right, rewrite the expected files and review them:\n"
              "    ZUV_GOLDEN_UPDATE=1 ctest -L host\n    git diff tests/host/cases")
        return 1
    print(f"{name}: matches")
    return 0


if __name__ == "__main__":
    sys.exit(main())
