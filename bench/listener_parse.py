#!/usr/bin/env python3
"""What a file that defines and adds a listener costs to parse: g++ -O2 -std=c++17 -fsyntax-only on
the listener modules of the golden transcripts, as they are and as they were written before the
listener's header had AddListener (TestDriver.h for TestDriver::AddListener), beside <string> and
<vector> alone, which the events and results of TestListener.h hold. The files are parsed in turn,
RUNS times each; the figures are the median wall times, with the headers that g++ -M lists (Boost's
among them).

    listener_parse.py [--source SRC] [--runs N] [--cxx g++]

SRC is this project's source folder (default: this checkout).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def variants(source):
    golden = os.path.join(source, "tests", "golden")
    with open(os.path.join(golden, "ListenersLightModule.cpp"), encoding="utf-8") as file:
        light = file.read()
    with open(os.path.join(golden, "ListenerCoreModule.cpp"), encoding="utf-8") as file:
        core = file.read()
    driver = light.replace("#include <zuvunittesting/TestListener.h>\n",
                           "#include <zuvunittesting/TestDriver.h>\n#include <zuvunittesting/TestListener.h>\n")
    driver = driver.replace("zuvunittesting::AddListener", "zuvunittesting::TestDriver::AddListener")
    driver = driver.replace("zuvunittesting::RemoveListener", "zuvunittesting::TestDriver::RemoveListener")
    return [
        ("the listeners' page's example with TestDriver.h", driver),
        ("the listeners' page's example (TestListener.h)", light),
        ("a check around each test with ListenerCore.h", core),
        ("<string> and <vector> alone", "#include <string>\n#include <vector>\n"),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--cxx", default="g++")
    args = parser.parse_args()
    if args.runs < 1:
        sys.exit("listener_parse.py: --runs needs a count of 1 or more")
    flags = ["-O2", "-std=c++17", "-I", os.path.join(args.source, "include"),
             "-I", os.path.join(args.source, "platform", "include")]
    with tempfile.TemporaryDirectory() as work:
        files = []
        for number, (label, text) in enumerate(variants(args.source)):
            path = os.path.join(work, f"listener{number}.cpp")
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
            files.append((label, path))
        times = {path: [] for _, path in files}
        for _ in range(args.runs):
            for _, path in files:
                start = time.perf_counter()
                subprocess.run([args.cxx, *flags, "-fsyntax-only", path], check=True)
                times[path].append(time.perf_counter() - start)
        print(f"| file | parse s (median of {args.runs}) | headers pulled in | Boost headers |")
        print("|---|---|---|---|")
        for label, path in files:
            text = subprocess.run([args.cxx, *flags, "-M", path], check=True, capture_output=True,
                                  text=True).stdout
            headers = text.replace("\\\n", " ").split()[2:]
            boost = sum(1 for name in headers if "/boost/" in name)
            print(f"| {label} | {statistics.median(times[path]):.3f} | {len(headers) - 1} | {boost} |")


if __name__ == "__main__":
    sys.exit(main())
