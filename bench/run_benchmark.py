#!/usr/bin/env python3
"""Measures zuvunittesting side by side with GoogleTest, doctest and Catch2 and prints one table.

Builds (once, into a cache outside the repository) the workloads that generate_workloads.py writes,
then runs every framework interleaved, A B C D A B C D ..., and reports medians:
  - wall and CPU time per test: (t(100k) - t(10k)) / 90,000, output to a file and to /dev/null;
  - instructions per test from callgrind: (Ir(10k) - Ir(1k)) / 9,000;
  - heap bytes per test from massif (peak of useful plus allocator bytes): (10k - 1k) / 9,000;
  - peak RSS per test, the maximum resident set size that /usr/bin/time -v also reports (wait4):
    (100k - 10k) / 90,000;
  - output bytes and write calls per test (strace -c): (10k - 1k) / 9,000;
  - the same for the workload with 10% failing checks, and for listing all tests;
  - the ratio of ours to each peer. With --million, ours also runs and lists 1,000,000 tests;
  - the write floor: the same report lines written by a bare loop, one write call per flushed line
    as ours makes them (timed only), and each framework's time per test above that floor.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
FRAMEWORKS = ["zuv", "gtest", "doctest", "catch2"]
LABELS = {
    "zuv": "zuvunittesting, test.run",
    "gtest": "GoogleTest, default",
    "doctest": "doctest, --duration=true",
    "catch2": "Catch2, --durations yes",
}
LIST_LABELS = {
    "zuv": "zuvunittesting, test.list",
    "gtest": "GoogleTest, --gtest_list_tests",
    "doctest": "doctest, --list-test-cases",
    "catch2": "Catch2, --list-tests",
}
SMALL, MEDIUM, LARGE, HUGE = 1000, 10000, 100000, 1000000
FLOOR = "floor"
FLOOR_LABEL = "write floor: the same lines, one write each"


def log(message):
    print(message, file=sys.stderr, flush=True)


class Bench:
    def __init__(self, args):
        self.args = args
        self.cache = args.cache
        self.zuv_build = os.path.join(self.cache, "zuv-build")
        self.console = os.path.join(self.zuv_build, "console", "zuvconsole")
        self.floor = os.path.join(self.zuv_build, "bench", "zuv_write_floor")
        self.scratch = tempfile.mkdtemp(prefix="zuv-bench-", dir=self.cache)

    # --- building -------------------------------------------------------------------------------

    def build_ours(self):
        log("building zuvunittesting (Release, -O2) in " + self.zuv_build)
        subprocess.run(["cmake", "-S", ROOT, "-B", self.zuv_build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG", "-DZUVUNITTESTING_BUILD_TESTS=OFF",
                        "-DZUVUNITTESTING_BUILD_EXAMPLES=OFF", "-DZUVUNITTESTING_INSTALL=OFF",
                        "-DZUVUNITTESTING_WERROR=OFF", "-DZUVUNITTESTING_BUILD_BENCHMARKS=ON"], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["ninja", "-C", self.zuv_build, "zuvconsole", "zuv_instance_benchmark", "zuv_write_floor"], check=True,
                       stdout=subprocess.DEVNULL)

    def instance_benchmark(self):
        """TestDriver::Instance on an existing driver next to a call that does one acquire load."""
        binary = os.path.join(self.zuv_build, "bench", "zuv_instance_benchmark")
        result = subprocess.run([binary, "--benchmark_min_time=0.2", "--benchmark_filter=AcquireLoadCall|InstanceOnce"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        lines = [line for line in result.stdout.splitlines() if line.startswith("BM_")]
        return "\n".join(["", "TestDriver::Instance once the driver exists (Google Benchmark, ns per call):", "```"] +
                         lines + ["```"])

    def workload(self, framework, tests):
        return os.path.join(self.cache, "{}-{}".format(framework, tests))

    def build_workload(self, framework, tests):
        folder = self.workload(framework, tests)
        subprocess.run([sys.executable, os.path.join(HERE, "generate_workloads.py"), "--out", folder, "--framework",
                        framework, "--tests", str(tests), "--zuv-build", self.zuv_build], check=True)
        started = time.time()
        result = subprocess.run(["ninja", "-C", folder, "-j", str(os.cpu_count() or 1)], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
        if result.returncode != 0:
            sys.exit(result.stdout[-4000:])
        if "no work to do" not in result.stdout:
            log("built {}-{} in {:.0f} s".format(framework, tests, time.time() - started))

    # --- commands -------------------------------------------------------------------------------

    def command(self, framework, tests, listing):
        if framework == FLOOR:
            return [self.floor, str(tests), "list" if listing else "run"]
        folder = self.workload(framework, tests)
        if framework == "zuv":
            return [self.console, "-c", "test.list" if listing else "test.run", os.path.join(folder, "module.so")]
        binary = os.path.join(folder, "tests")
        if listing:
            return [binary, {"gtest": "--gtest_list_tests", "doctest": "--list-test-cases",
                             "catch2": "--list-tests"}[framework]]
        return [binary] + {"gtest": [], "doctest": ["--duration=true"], "catch2": ["--durations", "yes"]}[framework]

    @staticmethod
    def environment(failing):
        env = dict(os.environ)
        env["ZUV_BENCH_FAIL"] = "1" if failing else "0"
        return env

    def timed(self, command, failing, to_file):
        """Runs once; returns wall seconds, CPU seconds, peak RSS bytes and output bytes."""
        target = os.path.join(self.scratch, "out.txt") if to_file else os.devnull
        with open(target, "wb") as out:
            started = time.perf_counter()
            process = subprocess.Popen(command, stdout=out, stderr=subprocess.DEVNULL, env=self.environment(failing))
            _, _, usage = os.wait4(process.pid, 0)
            wall = time.perf_counter() - started
        size = os.path.getsize(target) if to_file else 0
        return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024, size

    def instructions(self, command, failing):
        out_file = os.path.join(self.scratch, "callgrind.out")
        result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file] + command,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                env=self.environment(failing))
        match = re.search(r"Collected : (\d+)", result.stderr)
        if not match:
            sys.exit("callgrind gave no count for " + " ".join(command) + "\n" + result.stderr[-2000:])
        return int(match.group(1))

    def peak_heap(self, command, failing):
        out_file = os.path.join(self.scratch, "massif.out")
        subprocess.run(["valgrind", "--tool=massif", "--peak-inaccuracy=0.1", "--massif-out-file=" + out_file] +
                       command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.environment(failing))
        peak = 0
        heap = 0
        with open(out_file, encoding="utf-8") as massif:
            for line in massif:
                if line.startswith("mem_heap_B="):
                    heap = int(line.split("=")[1])
                elif line.startswith("mem_heap_extra_B="):
                    peak = max(peak, heap + int(line.split("=")[1]))
        return peak

    def writes(self, command, failing):
        out_file = os.path.join(self.scratch, "strace.out")
        with open(os.path.join(self.scratch, "out.txt"), "wb") as out:
            subprocess.run(["strace", "-f", "-c", "-e", "trace=write", "-o", out_file] + command, stdout=out,
                           stderr=subprocess.DEVNULL, env=self.environment(failing))
        with open(out_file, encoding="utf-8") as summary:
            for line in summary:
                fields = line.split()
                if fields and fields[-1] == "write":
                    return int(fields[3])
        return 0

    # --- the run --------------------------------------------------------------------------------

    def measure(self):
        args = self.args
        frameworks = args.frameworks
        sizes = [MEDIUM, LARGE]
        results = {}  # (framework, workload) -> dict

        def record(key, name, value):
            results.setdefault(key, {}).setdefault(name, []).append(value)

        workloads = [("pass", False, False), ("fail", True, False), ("list", False, True)]
        log("timing: {} repetitions, interleaved".format(args.reps))
        for rep in range(args.reps):
            for tests in sizes:
                for workload, failing, listing in workloads:
                    modes = [True] if listing else [True, False]
                    for to_file in modes:
                        for framework in frameworks + [FLOOR]:
                            wall, cpu, rss, size = self.timed(self.command(framework, tests, listing), failing,
                                                              to_file)
                            tag = "file" if to_file else "null"
                            record((framework, workload), "wall-{}-{}".format(tag, tests), wall)
                            record((framework, workload), "cpu-{}-{}".format(tag, tests), cpu)
                            record((framework, workload), "rss-{}".format(tests), rss)
            if args.million and "zuv" in frameworks:
                for workload, failing, listing in workloads:
                    wall, cpu, rss, _ = self.timed(self.command("zuv", HUGE, listing), failing, True)
                    record(("zuv", workload), "wall-file-{}".format(HUGE), wall)
                    record(("zuv", workload), "cpu-file-{}".format(HUGE), cpu)
                    record(("zuv", workload), "rss-{}".format(HUGE), rss)
            log("  repetition {} done".format(rep + 1))

        log("callgrind, massif and strace at 1k and 10k")
        for workload, failing, listing in workloads:
            for framework in frameworks:
                key = (framework, workload)
                for tests in (SMALL, MEDIUM):
                    command = self.command(framework, tests, listing)
                    results[key]["ir-{}".format(tests)] = [self.instructions(command, failing)]
                    results[key]["heap-{}".format(tests)] = [self.peak_heap(command, failing)]
                    results[key]["writes-{}".format(tests)] = [self.writes(command, failing)]
                    results[key]["bytes-{}".format(tests)] = [self.timed(command, failing, True)[3]]
        return results

    def report(self, results):
        med = lambda values: statistics.median(values)
        rows = []
        per = LARGE - MEDIUM
        for workload in ("pass", "fail", "list"):
            for framework in self.args.frameworks:
                r = results[(framework, workload)]
                row = {"framework": framework, "workload": workload}
                row["us_file"] = (med(r["wall-file-%d" % LARGE]) - med(r["wall-file-%d" % MEDIUM])) / per * 1e6
                row["cpu_file"] = (med(r["cpu-file-%d" % LARGE]) - med(r["cpu-file-%d" % MEDIUM])) / per * 1e6
                if workload != "list":
                    row["us_null"] = (med(r["wall-null-%d" % LARGE]) - med(r["wall-null-%d" % MEDIUM])) / per * 1e6
                row["t_large_ms"] = med(r["wall-file-%d" % LARGE]) * 1e3
                row["ir"] = (r["ir-%d" % MEDIUM][0] - r["ir-%d" % SMALL][0]) / (MEDIUM - SMALL)
                row["heap"] = (r["heap-%d" % MEDIUM][0] - r["heap-%d" % SMALL][0]) / (MEDIUM - SMALL)
                row["rss"] = (med(r["rss-%d" % LARGE]) - med(r["rss-%d" % MEDIUM])) / per
                row["bytes"] = (r["bytes-%d" % MEDIUM][0] - r["bytes-%d" % SMALL][0]) / (MEDIUM - SMALL)
                row["writes"] = (r["writes-%d" % MEDIUM][0] - r["writes-%d" % SMALL][0]) / (MEDIUM - SMALL)
                if "wall-file-%d" % HUGE in r:
                    row["t_huge_ms"] = med(r["wall-file-%d" % HUGE]) * 1e3
                    row["scale"] = med(r["wall-file-%d" % HUGE]) / med(r["wall-file-%d" % LARGE])
                    row["rss_scale"] = med(r["rss-%d" % HUGE]) / med(r["rss-%d" % LARGE])
                rows.append(row)

        floors = {}
        for workload in ("pass", "fail", "list"):
            r = results[(FLOOR, workload)]
            floors[workload] = {
                "us_file": (med(r["wall-file-%d" % LARGE]) - med(r["wall-file-%d" % MEDIUM])) / per * 1e6,
                "t_large_ms": med(r["wall-file-%d" % LARGE]) * 1e3,
            }

        names = {"pass": "run, all pass", "fail": "run, 10% fail", "list": "list all"}
        label = lambda workload, framework: (LIST_LABELS if workload == "list" else LABELS)[framework]
        lines = ["| workload | framework | us/test file | CPU us/test file | us/test /dev/null | t(100k) ms "
                 "| instr/test | heap B/test | RSS B/test | out B/test | writes/test |",
                 "|---|---|---|---|---|---|---|---|---|---|---|"]
        for row in rows:
            lines.append("| {} | {} | {:.2f} | {:.2f} | {} | {:.0f} | {:,.0f} | {:,.0f} | {:,.0f} | {:.1f} | {:.2f} |"
                         .format(names[row["workload"]], label(row["workload"], row["framework"]), row["us_file"], row["cpu_file"],
                                 "{:.2f}".format(row["us_null"]) if "us_null" in row else "-", row["t_large_ms"],
                                 row["ir"], row["heap"], row["rss"], row["bytes"], row["writes"]))
        lines.append("")
        lines.append("| workload | ours / peer | time/test (file) | instr/test | heap/test | RSS/test | t(100k) |")
        lines.append("|---|---|---|---|---|---|---|")
        by_key = {(row["framework"], row["workload"]): row for row in rows}
        for workload in ("pass", "fail", "list"):
            ours = by_key.get(("zuv", workload))
            if ours is None:
                continue
            for framework in self.args.frameworks:
                if framework == "zuv":
                    continue
                peer = by_key[(framework, workload)]
                ratio = lambda name: "{:.2f}".format(ours[name] / peer[name]) if peer[name] > 0 else "-"
                lines.append("| {} | {} | {} | {} | {} | {} | {} |".format(
                    names[workload], label(workload, framework), ratio("us_file"), ratio("ir"), ratio("heap"),
                    ratio("rss"), ratio("t_large_ms")))
        lines.append("")
        short = {"zuv": "zuvunittesting", "gtest": "GoogleTest", "doctest": "doctest", "catch2": "Catch2"}
        lines.append("| workload | {}, us/test | {} |".format(
            FLOOR_LABEL, " | ".join(short[framework] + " above it" for framework in self.args.frameworks)))
        lines.append("|---|---|" + "---|" * len(self.args.frameworks))
        for workload in ("pass", "fail", "list"):
            floor = floors[workload]["us_file"]
            above = ["{:.2f}".format(by_key[(framework, workload)]["us_file"] - floor)
                     for framework in self.args.frameworks]
            lines.append("| {} | {:.2f} | {} |".format(names[workload], floor, " | ".join(above)))
        for workload in ("pass", "fail", "list"):
            ours = by_key.get(("zuv", workload))
            if ours is not None and "scale" in ours:
                lines.append("")
                lines.append("zuvunittesting, {}, 1,000,000 tests: {:.0f} ms; t(1M)/t(100k) = {:.2f}; "
                             "RSS(1M)/RSS(100k) = {:.2f}".format(names[workload], ours["t_huge_ms"], ours["scale"],
                                                                  ours["rss_scale"]))
        return "\n".join(lines)

    def run(self):
        self.build_ours()
        sizes = [SMALL, MEDIUM, LARGE]
        for framework in self.args.frameworks:
            for tests in sizes + ([HUGE] if self.args.million and framework == "zuv" else []):
                self.build_workload(framework, tests)
        try:
            results = self.measure()
        finally:
            shutil.rmtree(self.scratch, ignore_errors=True)
        print(self.report(results))
        print(self.instance_benchmark())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cache", default=os.environ.get("ZUV_BENCH_CACHE", "/work/bench-cache"),
                        help="folder for the builds and workloads, outside the repository")
    parser.add_argument("--reps", type=int, default=5, help="repetitions of every timed run")
    parser.add_argument("--frameworks", default=",".join(FRAMEWORKS), help="comma-separated subset of " +
                        ",".join(FRAMEWORKS))
    parser.add_argument("--million", action="store_true", help="also run and list 1,000,000 tests of ours")
    args = parser.parse_args()
    args.frameworks = [name for name in args.frameworks.split(",") if name]
    os.makedirs(args.cache, exist_ok=True)
    Bench(args).run()


if __name__ == "__main__":
    main()
