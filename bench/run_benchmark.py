#!/usr/bin/env python3
"""Measures zuvunittesting side by side with GoogleTest, doctest and Catch2 and prints its tables.

Builds, once, into a cache outside the repository: ours from a snapshot of one commit (HEAD unless
--commit), every peer from source with the same compiler and flags (g++ -O2 -DNDEBUG -std=c++17),
and the workloads that generate_workloads.py writes. Builds run as many jobs as this process has
processors in its affinity (run it under taskset to give it fewer).

Then it times every framework in repetitions, interleaved (the order rotates each repetition), each
run on one pinned processor (--cpu, one of the processors this process may run on: a processor
outside them is one that other work shares, which slows most the frameworks that make many system
calls a test) and started by zuv_bench_launch, which reports the child's own
figures. Each figure is reported as the median and inter-quartile range over the repetitions, and
every ratio of ours to a peer pair by pair:
  - wall and CPU time per test: (t(100k) - t(10k)) / 90,000, each output target a figure of its own:
    into a pipe that a reader of its own drains on another processor of the affinity (cat into
    /dev/null, as CI, CTest and tee read), into a file opened as the shell's '>' opens it (the CPU
    time and its system part are taken there), into a file opened as '>>' (O_APPEND), and to
    /dev/null; the failing run and the listing go to the file and the pipe;
  - peak RSS per test (the child's own maximum resident set size): (100k - 10k) / 90,000;
  - the same for the workload with 10% failing checks, and for listing all tests;
  - the write floor: the same report lines from a bare loop, one write call per flushed line as ours
    makes them, and each framework's time per test above it;
  - build: one 100-test file compiled, each repetition; the framework's own sources (--once-reps);
    stripped binary bytes per test, (10k - 1k) / 9,000;
  - with --million, ours also runs and lists 1,000,000 tests (against its 100,000 of the same repetition);
  - compile (compile_bench.py): each framework's test header parsed alone, and a module of 100 files
    of 100 tests written with the helpers compiled, CPU seconds summed. --compile-only measures just
    that (no run, no count, and of ours only the headers of the commit are needed).
Counts, side by side on the build processors (--count-reps runs each): instructions (callgrind),
heap (massif peak of useful plus allocator bytes), output bytes and write calls (strace), all
(10k - 1k) / 9,000. Last, TestDriver::Instance against a plain acquire load (Google Benchmark).
"""

import argparse
import datetime
import json
import multiprocessing
import os
import platform
import shutil
import subprocess
import tempfile
import time

import bench_build
import bench_measure
import compile_bench
from bench_report import HUGE, LARGE, MEDIUM, SMALL, WORKLOADS, Report

FRAMEWORKS = ["zuv", "gtest", "doctest", "catch2"]
FLOOR = "floor"
WORKLOAD_MODES = {"pass": (False, False), "fail": (True, False), "list": (False, True)}
log = bench_build.log


def rotated(items, turn):
    turn %= len(items)
    return items[turn:] + items[:turn]


class Bench:
    def __init__(self, args):
        self.args = args
        self.cache = args.cache
        self.source = os.path.join(self.cache, "zuv-src")
        self.build = os.path.join(self.cache, "zuv-build")
        self.console = os.path.join(self.build, "console", "zuvconsole")
        self.tools = os.path.join(self.cache, "tools")
        self.floor = os.path.join(self.tools, "zuv_write_floor")
        self.jobs = bench_build.build_jobs()
        self.series = {}  # (framework, workload, metric, size) -> one value per repetition
        self.compile = {framework: [] for framework in args.frameworks}
        self.once = {framework: [] for framework in args.frameworks}
        self.counts = {}
        self.stripped = {}
        self.instance = {}
        self.header = []
        self.compile_bench = {}
        self.elapsed = 0.0

    def folder(self, name):
        return os.path.join(self.cache, name)

    # --- commands -------------------------------------------------------------------------------

    def command(self, name, tests, listing):
        if name == FLOOR:
            return [self.floor, str(tests), "list" if listing else "run"]
        if name == "zuv":
            module = os.path.join(self.folder(name), "module-{}.so".format(tests))
            return [self.console, "-c", "test.list" if listing else "test.run", module]
        binary = os.path.join(self.folder(name), "tests-{}".format(tests))
        if listing:
            return [binary, {"gtest": "--gtest_list_tests", "doctest": "--list-test-cases",
                             "catch2": "--list-tests"}[name]]
        return [binary] + {"gtest": [], "doctest": ["--duration=true"], "catch2": ["--durations", "yes"]}[name]

    def binary(self, framework, tests):
        name = "module-{}.so" if framework == "zuv" else "tests-{}"
        return os.path.join(self.folder(framework), name.format(tests))

    # --- the run --------------------------------------------------------------------------------

    def prepare(self):
        sha, subject = bench_build.snapshot(self.args.commit, self.source)
        bench_build.build_ours(self.source, self.build, self.jobs)
        bench_build.build_tools(self.tools)
        for framework in self.args.frameworks:
            sizes = [SMALL, MEDIUM, LARGE] + ([HUGE] if self.args.million and framework == "zuv" else [])
            bench_build.build_workload(self.folder(framework), framework, sizes, self.source, self.build, self.jobs)
        self.launcher = bench_measure.Launcher(os.path.join(self.tools, "zuv_bench_launch"), self.args.cpu)
        launched, gnu = bench_measure.check_rss_method(self.launcher)
        self.header = [
            "Commit {} ({}), {}.".format(sha[:12], subject, datetime.date.today().isoformat()),
            "Machine: {}, {} processors, {}; g++ {}; {}.".format(cpu_model(), os.cpu_count(), system(),
                                                                   gxx_version(), peer_versions()),
            "Measured on processor {}; builds and counts on {} processors.".format(self.args.cpu, self.jobs),
            "Peak RSS of /bin/true as measured here: {:,} KB (GNU time: {:,} KB).".format(launched, gnu)]

    def record(self, key, sample):
        name, workload, size = key
        for metric, value in (("wall-file", sample.wall), ("cpu-file", sample.cpu), ("rss", sample.rss),
                              ("sys-file", sample.sys)):
            self.series.setdefault((name, workload, metric, size), []).append(value)

    def time_runs(self, rep, scratch):
        out_file = os.path.join(scratch, "out.txt")
        # Besides the file opened as '>' opens it: a pipe with a reader, as CI, CTest and tee read the
        # output; '>>' (O_APPEND); /dev/null. The listing and the failing run go to the file and the pipe.
        others = {"wall-pipe": bench_measure.PIPE, "wall-append": (out_file, "append"), "wall-null": os.devnull}
        names = rotated(self.args.frameworks + [FLOOR], rep)
        for tests in (MEDIUM, LARGE):
            for workload in WORKLOADS:
                failing, listing = WORKLOAD_MODES[workload]
                for name in names:
                    sample = self.launcher.run_to(self.command(name, tests, listing), failing, out_file)
                    self.record((name, workload, tests), sample)
                for metric, target in others.items():
                    if workload != "pass" and metric != "wall-pipe":
                        continue
                    for name in names:
                        sample = self.launcher.run_to(self.command(name, tests, listing), failing, target)
                        self.series.setdefault((name, workload, metric, tests), []).append(sample.wall)
        if self.args.million and "zuv" in self.args.frameworks:
            for workload in WORKLOADS:
                failing, listing = WORKLOAD_MODES[workload]
                self.record(("zuv", workload, HUGE),
                            self.launcher.run_to(self.command("zuv", HUGE, listing), failing, out_file))

    def time_compiles(self, rep):
        for framework in rotated(self.args.frameworks, rep):
            folder = self.folder(framework)
            with open(os.path.join(folder, "compile.json"), encoding="utf-8") as commands_file:
                commands = json.load(commands_file)
            sample, _ = self.launcher.run(commands["suite"], cwd=folder, check_status=True)
            self.compile[framework].append(sample.wall)
            if rep < self.args.once_reps and commands["once"]:
                self.once[framework].append(sum(self.launcher.run(command, cwd=folder, check_status=True)[0].wall
                                                for command in commands["once"]))

    def count_all(self, scratch):
        jobs = []
        for rep in range(self.args.count_reps):
            for workload in WORKLOADS:
                failing, listing = WORKLOAD_MODES[workload]
                for framework in self.args.frameworks:
                    for tests in (SMALL, MEDIUM):
                        command = self.command(framework, tests, listing)
                        # doctest stops at its first failure with SIGTRAP when it sees a tracer such as
                        # strace; --no-breaks leaves it running and changes nothing else.
                        traced = command + (["--no-breaks"] if framework == "doctest" else [])
                        jobs.append(((framework, workload, tests, rep), command, traced, failing,
                                     os.path.join(scratch, "count-{}".format(len(jobs)))))
        with multiprocessing.Pool(self.jobs) as pool:
            for key, figures in pool.imap_unordered(bench_measure.counts, jobs):
                self.counts[key] = figures

    # --- raw figures, kept so that the tables can be printed again ------------------------------

    KEPT = ("compile", "once", "stripped", "instance", "header", "elapsed", "compile_bench")

    def save(self):
        folder = os.path.join(self.cache, "results")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, datetime.datetime.now().strftime("%Y-%m-%dT%H%M%S") + ".json")
        settings = {name: getattr(self.args, name) for name in ("frameworks", "reps", "count_reps", "once_reps",
                                                                 "million", "cpu", "compile_reps", "compile_only",
                                                                 "no_compile_bench")}
        raw = {"args": settings, "series": [[list(key), values] for key, values in self.series.items()],
               "counts": [[list(key), figures] for key, figures in self.counts.items()]}
        raw.update({name: getattr(self, name) for name in self.KEPT})
        with open(path, "w", encoding="utf-8") as out:
            json.dump(raw, out)
        log("raw figures in " + path)

    def load(self, path):
        with open(path, encoding="utf-8") as raw_file:
            raw = json.load(raw_file)
        vars(self.args).update(raw["args"])
        self.series = {tuple(key): values for key, values in raw["series"]}
        self.counts = {tuple(key): figures for key, figures in raw["counts"]}
        for name in self.KEPT:
            setattr(self, name, raw.get(name, getattr(self, name)))

    def measure_compiles(self):
        self.compile_bench = compile_bench.CompileBench(self.cache, self.source, self.args.frameworks, self.launcher,
                                                        self.jobs, self.args.compile_reps, log).run()

    def run_compile_only(self):
        started = time.time()
        sha, subject = bench_build.snapshot(self.args.commit, self.source)
        bench_build.build_tools(self.tools)
        self.launcher = bench_measure.Launcher(os.path.join(self.tools, "zuv_bench_launch"), self.args.cpu)
        self.header = [
            "Commit {} ({}), {}.".format(sha[:12], subject, datetime.date.today().isoformat()),
            "Machine: {}, {} processors, {}; g++ {}; {}.".format(cpu_model(), os.cpu_count(), system(),
                                                                   gxx_version(), peer_versions()),
            "Parsed on processor {}; modules compiled on {} processors.".format(self.args.cpu, self.jobs)]
        self.measure_compiles()
        self.elapsed = time.time() - started
        self.save()
        print(Report(self).compile_text())

    def run(self):
        if self.args.compile_only:
            self.run_compile_only()
            return
        started = time.time()
        self.prepare()
        scratch = tempfile.mkdtemp(prefix="zuv-bench-", dir=self.cache)
        try:
            log("timing: {} repetitions, interleaved, on processor {}".format(self.args.reps, self.args.cpu))
            load = os.getloadavg()[0]
            for rep in range(self.args.reps):
                self.time_runs(rep, scratch)
                self.time_compiles(rep)
                log("  repetition {} done".format(rep + 1))
            # The peers' many system calls a test cost more on a busy machine: the load says how busy.
            self.header.append("Load average (1 minute) of the machine at the start and the end of the timed runs: "
                               "{:.1f} and {:.1f}, on {} processors.".format(load, os.getloadavg()[0], os.cpu_count()))
            log("counting: callgrind, massif and strace at 1k and 10k, {} runs, {} at a time".format(
                self.args.count_reps, self.jobs))
            self.count_all(scratch)
            for framework in self.args.frameworks:
                self.stripped[framework] = ((bench_measure.stripped_size(self.binary(framework, MEDIUM), scratch) -
                                             bench_measure.stripped_size(self.binary(framework, SMALL), scratch)) /
                                            (MEDIUM - SMALL))
            if "zuv" in self.args.frameworks:
                self.instance = bench_measure.instance_benchmark(
                    self.launcher, os.path.join(self.build, "bench", "zuv_instance_benchmark"), self.args.reps)
            if not self.args.no_compile_bench:
                self.measure_compiles()
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
        self.elapsed = time.time() - started
        self.save()
        print(Report(self).text())


def cpu_model():
    with open("/proc/cpuinfo", encoding="utf-8") as info:
        for line in info:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return platform.processor()


def system():
    """Memory, distribution and kernel."""
    memory = ""
    with open("/proc/meminfo", encoding="utf-8") as info:
        for line in info:
            if line.startswith("MemTotal:"):
                memory = "{:.1f} GiB".format(int(line.split()[1]) / 2 ** 20)
    distribution = platform.system()
    if os.path.exists("/etc/os-release"):
        with open("/etc/os-release", encoding="utf-8") as release:
            for line in release:
                if line.startswith("PRETTY_NAME="):
                    distribution = line.split("=", 1)[1].strip().strip('"')
    return "{}, {}, kernel {}".format(memory, distribution, platform.release())


def gxx_version():
    return subprocess.run([bench_build.CXX, "-dumpfullversion"], stdout=subprocess.PIPE, text=True).stdout.strip()


def peer_versions():
    packages = {"googletest": "GoogleTest", "doctest-dev": "doctest", "catch2": "Catch2"}
    versions = []
    for package, name in packages.items():
        result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], stdout=subprocess.PIPE, text=True)
        versions.append("{} {}".format(name, result.stdout.split("-")[0] if result.returncode == 0 else "missing"))
    return ", ".join(versions)


def main():
    affinity = sorted(os.sched_getaffinity(0))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cache", default=os.environ.get("ZUV_BENCH_CACHE", "/work/bench-cache"),
                        help="folder for the builds and workloads, outside the repository")
    parser.add_argument("--commit", default="HEAD", help="the commit of ours to build and measure")
    parser.add_argument("--cpu", type=int, default=affinity[-1],
                        help="the one processor that every timed run is pinned to (default: the last one this "
                             "process may use, {})".format(affinity[-1]))
    parser.add_argument("--reps", type=int, default=11, help="repetitions of every timed run (at least 11 for the "
                        "figures docs/performance.md quotes)")
    parser.add_argument("--count-reps", type=int, default=3, help="runs of every count (callgrind, massif, strace)")
    parser.add_argument("--once-reps", type=int, default=5,
                        help="repetitions that also compile each framework's own sources")
    parser.add_argument("--frameworks", default=",".join(FRAMEWORKS), help="comma-separated subset of " +
                        ",".join(FRAMEWORKS))
    parser.add_argument("--million", action="store_true", help="also run and list 1,000,000 tests of ours")
    parser.add_argument("--compile-reps", type=int, default=3,
                        help="builds of the 100-file helper module per framework (and 5 header parses for each)")
    parser.add_argument("--compile-only", action="store_true",
                        help="measure only the compile benchmarks: the test headers' parse time and the helper "
                             "module's compile CPU time")
    parser.add_argument("--no-compile-bench", action="store_true",
                        help="leave out the compile benchmarks (run them alone with --compile-only)")
    parser.add_argument("--from-results", metavar="FILE", help="print the tables of an earlier run's raw figures "
                        "(the cache's results folder) instead of measuring")
    args = parser.parse_args()
    if args.from_results:
        bench = Bench(args)
        bench.load(args.from_results)
        print(Report(bench).compile_text() if getattr(bench.args, "compile_only", False) else Report(bench).text())
        return
    args.frameworks = [name for name in args.frameworks.split(",") if name]
    unknown = [name for name in args.frameworks if name not in FRAMEWORKS]
    if unknown or not args.frameworks:
        parser.error("unknown framework '{}'; choose from {}".format(",".join(unknown), ",".join(FRAMEWORKS)))
    if args.reps < 1 or args.count_reps < 1 or args.once_reps < 0 or args.compile_reps < 1:
        parser.error("--reps, --count-reps and --compile-reps must be at least 1, --once-reps at least 0")
    if args.cpu not in affinity:
        # A processor outside the affinity is one that other work (given the rest) may share: the peers
        # that make many system calls a test slow down most there.
        parser.error("--cpu {} is not one of the processors this process may run on ({}); give it with "
                     "taskset".format(args.cpu, ",".join(str(cpu) for cpu in affinity)))
    if args.reps < 11 and not args.compile_only:
        log("note: fewer than 11 repetitions; the quartiles say little")
    os.makedirs(args.cache, exist_ok=True)
    Bench(args).run()


if __name__ == "__main__":
    main()
