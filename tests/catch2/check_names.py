#!/usr/bin/env python3
"""Selects each case of a Catch2 module exactly, as the README says: test.filter with a backslash before
each of \\ * ? : - in the name, and test.run with the name, which also takes the cases whose names
continue it; and filters by tags as Catch2's command line does.

Usage: check_names.py ZUVCONSOLE MODULE"""
import subprocess
import sys


def run(console, module, command):
    out = subprocess.run([console, "-c", command, module], capture_output=True, timeout=60).stdout
    return [line[len("Running: "):] for line in out.decode("utf-8").split("\r\n") if line.startswith("Running: ")]


def exact(name):
    for special in "\\*?:-":
        name = name.replace(special, "\\" + special)
    return name


def main():
    console, module = sys.argv[1:3]
    listing = subprocess.run([console, "-c", "test.list", module], capture_output=True, timeout=60).stdout
    names = [line for line in listing.decode("utf-8").split("\r\n")[2:] if line]
    problems = []
    for name in names:
        got = run(console, module, "test.filter " + exact(name))
        if got != [name]:
            problems.append(f"test.filter {exact(name)!r} ran {got}")
        got = run(console, module, "test.run " + name)
        if not got or got[0] != name or any(not other.startswith(name) for other in got):
            problems.append(f"test.run {name!r} ran {got}")
    tagged = run(console, module, "test.filter [parse]:~[slow]")
    if tagged != ["names.parse", "names.parse a number"]:
        problems.append(f"test.filter [parse]:~[slow] ran {tagged}")
    for problem in problems:
        print(problem)
    print(f"{len(names)} names, {len(problems)} problems")
    return 1 if problems or len(names) != 7 else 0


if __name__ == "__main__":
    sys.exit(main())
