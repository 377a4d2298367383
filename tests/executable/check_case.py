#!/usr/bin/env python3
"""One transcript of a test executable: runs it with a case's arguments and compares the whole output.

Usage: check_case.py EXECUTABLE MODULE_EXECUTABLE CASE_DIR WORK_DIR CRASH_MODULE

The case folder holds args (one argument a line; a first line "@MODULE_EXECUTABLE@" runs the program
made of a module alone; lines "@ENV NAME=VALUE" set the environment; @WORKDIR@ in an argument is the
work folder, @CRASH_MODULE@ a module whose bodies crash), expected.out, expected.err and expected.status. Only the timing figures are masked: those
of the console's "Elapsed Time:" and "Total Test Time:" lines and GoogleTest's "(N ms)". With
ZUV_EXECUTABLE_UPDATE=1 the expected files are written from the run instead, for review.
"""
import difflib
import os
import re
import subprocess
import sys

CONSOLE_TIMING = re.compile(
    rb"(Elapsed Time|Total Test Time): -?\d\d+:\d\d:\d\d(\.\d+)? clock ticks\.   \(-?\d+ ms\)")
GOOGLETEST_TIMING = re.compile(rb"\(\d+ ms( total)?\)")


def mask(data):
    data = CONSOLE_TIMING.sub(rb"\1: <duration> clock ticks.   (<ms> ms)", data)
    return GOOGLETEST_TIMING.sub(rb"(<ms> ms\1)", data)


def main():
    executable, module_executable, case_dir, work_dir, crash_module = sys.argv[1:6]
    name = os.path.basename(case_dir.rstrip("/"))
    case_work = os.path.join(work_dir, "cases", name)
    os.makedirs(case_work, exist_ok=True)
    env = {key: value for key, value in os.environ.items() if not key.startswith("GTEST_")}
    for key in ("TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX", "XML_OUTPUT_FILE", "NO_COLOR", "CLICOLOR_FORCE"):
        env.pop(key, None)
    program = executable
    arguments = []
    with open(os.path.join(case_dir, "args"), encoding="utf-8") as args:
        for line in args.read().splitlines():
            if line == "@MODULE_EXECUTABLE@":
                program = module_executable
            elif line.startswith("@ENV "):
                key, _, value = line[5:].partition("=")
                env[key] = value
            else:
                arguments.append(line.replace("@WORKDIR@", case_work).replace("@CRASH_MODULE@", crash_module))
    result = subprocess.run([program] + arguments, cwd=case_work, env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=60)
    actual = {"expected.out": mask(result.stdout), "expected.err": mask(result.stderr),
              "expected.status": b"%d\n" % result.returncode}
    if os.environ.get("ZUV_EXECUTABLE_UPDATE") == "1":
        for file_name, data in actual.items():
            with open(os.path.join(case_dir, file_name), "wb") as out:
                out.write(data)
        return 0
    failed = False
    for file_name, data in actual.items():
        with open(os.path.join(case_dir, file_name), "rb") as expected_file:
            expected = expected_file.read()
        if data != expected:
            failed = True
            diff = difflib.unified_diff(expected.decode("utf-8", "replace").splitlines(True),
                                        data.decode("utf-8", "replace").splitlines(True),
                                        "%s/%s" % (name, file_name), "actual")
            sys.stdout.write("".join(line.replace("\r", "\\r") for line in diff) + "\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
