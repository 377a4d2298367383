#!/usr/bin/python3
"""Wall time of `bazel test` on an uneven module (800 tests: 764 of 1 ms, and 36 of 100 to 300 ms in
three suites of 7, 13 and 16, their times drawn from a fixed sequence; about 8 s in all) with 1, 4 and
8 shards, by count and by the timings of an earlier run (--shard-timings), against zuvconsole running
the module in one process, serially and with --jobs 8. Builds a workspace of its own under WORK
(examples/bazel's offline overrides), so nothing in the checkout changes. Prints a table, and for each
sharded target the slowest shard against the mean.

usage: bench/bazel_shards.py WORK   (needs Debian's bazel-bootstrap, bazel-rules-java, bazel-platforms)
"""
import glob
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SUITES = [("Fast", 764), ("Slow1", 7), ("Slow2", 13), ("Slow3", 16)]


def durations(suite, count):
    """Milliseconds of each test: 1 for the fast suite, else 100 to 300 from a fixed linear congruence."""
    if suite == "Fast":
        return [1] * count
    state = sum(map(ord, suite))
    times = []
    for _ in range(count):
        state = (state * 1103515245 + 12345) % 2 ** 31
        times.append(100 + state % 201)
    return times
TARGETS = [("uneven_1", 1, False), ("uneven_4", 4, False), ("uneven_8", 8, False), ("uneven_4_timed", 4, True),
           ("uneven_8_timed", 8, True)]


def write_workspace(work):
    if os.path.exists(work):
        shutil.rmtree(work)
    shutil.copytree(os.path.join(REPO, "examples", "bazel", "third_party"), os.path.join(work, "third_party"))
    shutil.copy(os.path.join(REPO, "examples", "bazel", ".bazelrc"), work)
    with open(os.path.join(REPO, "examples", "bazel", "WORKSPACE"), encoding="utf-8") as text:
        workspace = text.read().replace('path = "../.."', f'path = "{REPO}"')
    with open(os.path.join(work, "WORKSPACE"), "w", encoding="utf-8") as out:
        out.write(workspace)
    with open(os.path.join(work, "Uneven.cpp"), "w", encoding="utf-8") as out:
        out.write("// An uneven module: many quick tests and a few suites of slow ones.\n#include <chrono>\n"
                  "#include <thread>\n\n#include <zuvunittesting/TestMacros.h>\n\nstruct Nap {\n"
                  "    const char* name;\n    int milliseconds;\n};\n")
        for suite, count in SUITES:
            rows = ", ".join(f'{{"t{i:03d}", {ms}}}' for i, ms in enumerate(durations(suite, count)))
            out.write(f"const Nap k{suite}[] = {{{rows}}};\nZUV_TEST_ROWS({suite}, Nap, k{suite}, row) {{\n"
                      "    std::this_thread::sleep_for(std::chrono::milliseconds(row.milliseconds));\n}\n")
    with open(os.path.join(work, "BUILD"), "w", encoding="utf-8") as out:
        out.write('load("@zuvunittesting//bazel:zuv.bzl", "zuv_test")\n\n')
        for name, shards, timed in TARGETS:
            options = '["--shard-timings", "$(rootpath :timings.json)"]' if timed else "[]"
            data = '[":timings.json"]' if timed else "[]"
            out.write(f'zuv_test(\n    name = "{name}",\n    srcs = ["Uneven.cpp"],\n    shard_count = {shards},\n'
                      f'    options = {options},\n    data = {data},\n    size = "medium",\n)\n\n')
    # The timings file must exist for the build; the one-process run below fills it.
    with open(os.path.join(work, "timings.json"), "w", encoding="utf-8") as out:
        out.write('{"runs": []}\n')


def main():
    work = os.path.abspath(sys.argv[1])
    write_workspace(work)
    bazel = ["bazel", f"--output_user_root={work}-root", "--max_idle_secs=60"]
    common = ["--symlink_prefix=/", "--noshow_progress", "--jobs=3"]
    subprocess.run([*bazel, "build", *common, "//..."], cwd=work, check=True, capture_output=True)
    bin_dir = subprocess.run([*bazel, "info", "bazel-bin"], cwd=work, capture_output=True, text=True).stdout.strip()
    testlogs = subprocess.run([*bazel, "info", "bazel-testlogs"], cwd=work, capture_output=True,
                              text=True).stdout.strip()
    console = os.path.join(bin_dir, "external", "zuvunittesting", "zuvconsole")
    start = time.monotonic()
    subprocess.run([console, "--report", f"json:{work}/timings.json", "-c", "test.run",
                    os.path.join(bin_dir, "libuneven_1.so")], check=True, capture_output=True)
    rows = [("zuvconsole, one process", time.monotonic() - start, "")]
    # The same run over 8 workers forked from one console (--jobs), with no Bazel around it.
    start = time.monotonic()
    subprocess.run([console, "--jobs", "8", "-c", "test.run", os.path.join(bin_dir, "libuneven_1.so")], check=True,
                   capture_output=True)
    rows.append(("zuvconsole --jobs 8, one process", time.monotonic() - start, ""))
    for name, shards, timed in TARGETS:
        start = time.monotonic()
        result = subprocess.run([*bazel, "test", *common, "--nocache_test_results", f"--local_test_jobs={shards}",
                                 f"//:{name}"], cwd=work, capture_output=True, text=True)
        wall = time.monotonic() - start
        if result.returncode != 0:
            raise SystemExit(result.stdout + result.stderr)
        times = []
        for path in sorted(glob.glob(os.path.join(testlogs, name, "**", "test.xml"), recursive=True)):
            times.append(float(ElementTree.parse(path).getroot().get("time")))
        spread = f"slowest shard {max(times):.2f} s = {max(times) / (sum(times) / len(times)):.2f} x mean" \
            if shards > 1 else ""
        rows.append((f"bazel test, {shards} shard(s){', by timings' if timed else ', by count' if shards > 1 else ''}",
                     wall, spread))
    subprocess.run([*bazel, "shutdown"], cwd=work, capture_output=True)
    for what, wall, spread in rows:
        print(f"| {what} | {wall:.2f} s | {spread} |")


if __name__ == "__main__":
    main()
