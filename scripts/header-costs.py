#!/usr/bin/env python3
"""Prints the header map's cost columns (docs/headers.md) as a Markdown table: for each public header,
the time that `g++ -O2 -std=c++17 -fsyntax-only` takes on a file that includes just that header (the
median of RUNS parses and their quartiles, as wall time and as the compiler's CPU time), and how many
headers, Boost headers among them, `g++ -M` says the file pulls in.

usage: header-costs.py [ROOT] [--runs N] [--cxx COMPILER]   (ROOT: the project's folder, by default
this script's parent's parent; N: 5)
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def parse_seconds(cxx, flags, source):
    """The wall and CPU seconds of one parse."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run([cxx, *flags, "-fsyntax-only", source], check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def pulled_in(cxx, flags, source):
    # -M lists the dependencies in make syntax: the target, then the files, continued with backslashes.
    text = subprocess.run([cxx, *flags, "-M", source], check=True, capture_output=True, text=True).stdout
    files = text.replace("\\\n", " ").split()[2:]
    return len(files) - 1, sum(1 for name in files if "/boost/" in name)


def spread(values):
    """The median, then the first and third quartile in brackets when there are enough values."""
    text = f"{statistics.median(values):.3f}"
    if len(values) >= 4:
        first, _, third = statistics.quantiles(values, n=4)
        text += f" ({first:.3f}–{third:.3f})"
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cxx", default="g++")
    options = parser.parse_args()
    if options.runs < 1:
        sys.exit("header-costs.py: --runs needs a count of 1 or more")
    flags = ["-O2", "-std=c++17", "-I", os.path.join(options.root, "include"),
             "-I", os.path.join(options.root, "platform", "include")]
    headers = []
    for library, folder in (("zuvunittesting", "include"), ("zuvcore", os.path.join("platform", "include"))):
        names = sorted(os.listdir(os.path.join(options.root, folder, library)))
        headers += [f"{library}/{name}" for name in names if name.endswith(".h")]
    print(f"| header | parse s (median of {options.runs}, quartiles) | parse CPU s | headers pulled in | Boost headers |")
    print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as work:
        # The empty file first: what starting the compiler costs, which every row includes.
        sources = []
        for number, header in enumerate([None] + headers):
            source = os.path.join(work, f"header{number}.cpp")
            with open(source, "w", encoding="utf-8") as stream:
                stream.write(f"#include <{header}>\n" if header else "")
            sources.append((header, source))
        # Round by round over every header, so that a busy spell of the machine falls on all of them.
        times = {source: [] for _, source in sources}
        for _ in range(options.runs):
            for _, source in sources:
                times[source].append(parse_seconds(options.cxx, flags, source))
        for header, source in sources:
            wall = spread([seconds for seconds, _ in times[source]])
            cpu = spread([seconds for _, seconds in times[source]])
            count, boost = pulled_in(options.cxx, flags, source)
            name = f"`{header}`" if header else "(an empty file)"
            print(f"| {name} | {wall} | {cpu} | {count} | {boost} |")

if __name__ == "__main__":
    main()
