#!/usr/bin/python3
"""Runs the listeners module's printing test through a pipe and into a file: what the body prints with
printf, std::cout and write(2) must come between its "Running:" line and its record, in the order it
was printed.

usage: check_prints_in_place.py CONSOLE MODULE WORK_DIR
"""
import os
import subprocess
import sys

EXPECTED = ["Running: Listeners.Prints", "printf line", "std::cout line", "printf without a flush", "write line",
            "std::cout without a flush", "Test: root.Listeners.Prints"]


def section(text):
    lines = text.replace("\r\n", "\n").split("\n")
    start = lines.index("Running: Listeners.Prints")
    return lines[start:start + len(EXPECTED)]


def main():
    console, module, work = sys.argv[1:4]
    command = [console, "-c", "test.run Listeners.Prints", module]
    piped = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout.decode("utf-8")
    path = os.path.join(work, "prints-in-place.out")
    with open(path, "wb") as file:
        subprocess.run(command, stdout=file, stderr=subprocess.DEVNULL)
    with open(path, "rb") as file:
        into_file = file.read().decode("utf-8")
    for how, text in (("through a pipe", piped), ("into a file", into_file)):
        if section(text) != EXPECTED:
            raise AssertionError(f"{how}: the prints are out of place:\n{text}")
    print("printf, std::cout and write(2) stay in place through a pipe and into a file")


if __name__ == "__main__":
    main()
