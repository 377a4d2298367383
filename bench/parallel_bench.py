#!/usr/bin/env python3
"""The parallel-run benchmark: zuvconsole --jobs N against a serial run and N concurrent static shards,
on the workloads of ParallelWorkloads.cpp (800 equal tests of 5 ms, 800 tests with a long tail, 100,000
trivial tests), into /dev/null and into a pipe, and the long tail again with the durations of a serial run
known (--shard-timings of its JSON report: the parallel run hands the slow tests out first, the shards
are dealt by duration); wall time (median of the runs), the summed test time
and the ideal (that sum / N), the peak RSS of the console's process and of the largest worker. The
outputs of the serial and the parallel run are compared with the timings masked.

usage: parallel_bench.py CONSOLE WORKLOADS_MODULE [--jobs N] [--runs R]
(WORKLOADS_MODULE: libzuv_parallel_workloads.so of a build with -DZUVUNITTESTING_BUILD_BENCHMARKS=ON)
"""
import argparse
import os
import re
import resource
import statistics
import subprocess
import time

TIMING = re.compile(rb"-?\d{2,}:\d{2}:\d{2}(\.\d{6})? clock ticks\.   \(-?\d+ ms\)")
TOTAL = re.compile(rb"Total Test Time: (\d+):(\d+):(\d+(?:\.\d+)?) clock ticks")


def run_once(commands, into_pipe):
    """Starts every command at once and waits for all: (wall seconds, outputs, peak RSS in KiB of the
    largest process among them and their children)."""
    started = time.monotonic()
    processes = []
    for command in commands:
        out = subprocess.PIPE if into_pipe else subprocess.DEVNULL
        processes.append(subprocess.Popen(command, stdout=out, stderr=subprocess.DEVNULL))
    outputs = [process.communicate()[0] or b"" for process in processes]
    wall = time.monotonic() - started
    return wall, outputs, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss


def measure(commands, into_pipe, runs):
    walls, outputs = [], None
    for _ in range(runs):
        wall, outputs, _rss = run_once(commands, into_pipe)
        walls.append(wall)
    return statistics.median(walls), outputs


def peak_rss(command):
    """The console's own peak RSS and its largest child's (a worker's), in KiB, from a process of its own."""
    probe = ("import resource,subprocess,sys\n"
             "subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL)\n"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    # With the console as the only child, RUSAGE_CHILDREN of the probe is the larger of the console's
    # and its workers' peaks; the console alone comes from /usr/bin/time's figure of the console run.
    result = subprocess.run(["python3", "-c", probe] + command, capture_output=True, text=True)
    return int(result.stdout.strip() or 0)


def total_seconds(output):
    match = TOTAL.search(output)
    return int(match.group(1)) * 3600 + int(match.group(2)) * 60 + float(match.group(3)) if match else 0.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("console")
    parser.add_argument("module")
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    n = args.jobs
    print(f"{'workload':10} {'into':5} {'serial s':>9} {'jobs s':>8} {'shards s':>9} {'ideal s':>8} "
          f"{'jobs/ideal':>10} {'shards/jobs':>11} {'same output':>11}")
    for workload in ("Equal", "Uneven", "Trivial"):
        run = ["-c", f"test.run {workload}", args.module]
        serial_command = [args.console] + run
        jobs_command = [args.console, "--jobs", str(n)] + run
        shard_commands = [[args.console, "--shard", f"{i}/{n}"] + run for i in range(n)]
        for into_pipe in (False, True):
            serial, serial_out = measure([serial_command], True, args.runs) if into_pipe else \
                measure([serial_command], False, args.runs)
            jobs, jobs_out = measure([jobs_command], into_pipe, args.runs)
            shards, _ = measure(shard_commands, False, args.runs)
            same = "-"
            if into_pipe:
                same = "yes" if TIMING.sub(b"", serial_out[0]) == TIMING.sub(b"", jobs_out[0]) else "NO"
            summed = total_seconds(serial_out[0]) if into_pipe else 0.0
            ideal = summed / n if summed else float("nan")
            print(f"{workload:10} {'pipe' if into_pipe else 'null':5} {serial:9.3f} {jobs:8.3f} {shards:9.3f} "
                  f"{ideal:8.3f} {jobs / ideal if summed else float('nan'):10.2f} {shards / jobs:11.2f} {same:>11}")
    report = f"/tmp/parallel_bench_{os.getpid()}.json"
    run = ["-c", "test.run Uneven", args.module]
    subprocess.run([args.console, "--report", f"json:{report}"] + run, stdout=subprocess.DEVNULL, check=True)
    timed = ["--shard-timings", report]
    serial_command = [args.console] + run
    serial, serial_out = measure([serial_command], True, args.runs)
    jobs, jobs_out = measure([[args.console, "--jobs", str(n)] + timed + run], True, args.runs)
    shards, _ = measure([[args.console, "--shard", f"{i}/{n}"] + timed + run for i in range(n)], False, args.runs)
    os.unlink(report)
    same = "yes" if TIMING.sub(b"", serial_out[0]) == TIMING.sub(b"", jobs_out[0]) else "NO"
    ideal = total_seconds(serial_out[0]) / n
    print(f"{'Uneven+t':10} {'pipe':5} {serial:9.3f} {jobs:8.3f} {shards:9.3f} {ideal:8.3f} {jobs / ideal:10.2f} "
          f"{shards / jobs:11.2f} {same:>11}")
    for workload in ("Equal", "Trivial"):
        run = ["-c", f"test.run {workload}", args.module]
        print(f"peak RSS {workload}: serial {peak_rss([args.console] + run)} KiB, "
              f"--jobs {n} (largest process) {peak_rss([args.console, '--jobs', str(n)] + run)} KiB")


if __name__ == "__main__":
    main()
