#!/usr/bin/env python3
"""The parallel-run benchmark: zuvconsole --jobs N against a serial run and N concurrent static shards,
on the workloads of ParallelWorkloads.cpp (800 equal tests of 5 ms, 800 tests with a long tail, 100,000
trivial tests), into /dev/null and into a pipe, and the long tail again with the durations of a serial run
known (--shard-timings of its JSON report: the parallel run hands the slow tests out first, the shards
are dealt by duration); wall time (median of the runs), the summed test time
and the ideal (that sum / N), the peak RSS of the console's process and of the largest worker. The
outputs of the serial and the parallel run are compared with the timings masked.

Then the costs of the fan-out itself: the peak RSS of the console's process, serial and --jobs N (the
workers' peaks are their own), each worker's private memory (Private_Clean + Private_Dirty of
/proc/PID/smaps_rollup, sampled while it works; what it has not written since the fork is shared), and
100,000 against 1,000,000 trivial tests with --jobs N (wall time and peak RSS, each 1,000,000 over
100,000). With --instructions also the instructions per trivial test that the fan-out adds (valgrind's
callgrind: the console's own and each worker's RunWorker, against a serial run), and the CPU and wall
time per test it adds.

The workloads other than Trivial are run with ZUV_TRIVIAL_TESTS=0, so that their start-up does not build
the 100,000 trivial tests that they do not run.

usage: parallel_bench.py CONSOLE WORKLOADS_MODULE [--jobs N] [--runs R] [--instructions]
(WORKLOADS_MODULE: libzuv_parallel_workloads.so of a build with -DZUVUNITTESTING_BUILD_BENCHMARKS=ON;
run it on processors of its own, e.g. taskset -c 0-7)
"""
import argparse
import glob
import os
import re
import resource
import statistics
import subprocess
import tempfile
import time

TIMING = re.compile(rb"-?\d{2,}:\d{2}:\d{2}(\.\d{6})? clock ticks\.   \(-?\d+ ms\)")
TOTAL = re.compile(rb"Total Test Time: (\d+):(\d+):(\d+(?:\.\d+)?) clock ticks")


def environment(workload, trivial=None):
    """The environment of a run of workload: the trivial tests built only where they run."""
    env = dict(os.environ)
    env["ZUV_TRIVIAL_TESTS"] = str(trivial) if trivial is not None else ("100000" if workload == "Trivial" else "0")
    return env


def run_once(commands, into_pipe, env=None):
    """Starts every command at once and waits for all: (wall seconds, outputs, peak RSS in KiB of the
    largest process among them and their children)."""
    started = time.monotonic()
    processes = []
    for command in commands:
        out = subprocess.PIPE if into_pipe else subprocess.DEVNULL
        processes.append(subprocess.Popen(command, stdout=out, stderr=subprocess.DEVNULL, env=env))
    outputs = [process.communicate()[0] or b"" for process in processes]
    wall = time.monotonic() - started
    return wall, outputs, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss


def measure(commands, into_pipe, runs, env=None):
    walls, outputs = [], None
    for _ in range(runs):
        wall, outputs, _rss = run_once(commands, into_pipe, env)
        walls.append(wall)
    return statistics.median(walls), outputs


def peak_rss(command, env=None):
    """The peak RSS in KiB of the largest process of a run of command (the console's, whose workers
    are smaller), from a process of its own."""
    probe = ("import resource,subprocess,sys\n"
             "subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL)\n"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    result = subprocess.run(["python3", "-c", probe] + command, capture_output=True, text=True, env=env)
    return int(result.stdout.strip() or 0)


def children(pid):
    found = []
    for path in glob.glob(f"/proc/{pid}/task/*/children"):
        try:
            with open(path) as text:
                found += [int(child) for child in text.read().split()]
        except OSError:
            pass
    return found


def private_kib(pid):
    """Private_Clean + Private_Dirty of a process in KiB, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as text:
            fields = dict(line.split(":", 1) for line in text if ":" in line)
        return sum(int(fields[name].split()[0]) for name in ("Private_Clean", "Private_Dirty"))
    except (OSError, KeyError, ValueError):
        return None


def worker_private(command, env=None):
    """The largest private memory in KiB that any worker of a run of command reached, sampled every
    few milliseconds while the run lasts."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    largest = 0
    while process.poll() is None:
        for child in children(process.pid):
            largest = max(largest, private_kib(child) or 0)
        time.sleep(0.002)
    return largest


def timed(command, env, runs):
    """The median wall seconds and the largest peak RSS in KiB of runs of command."""
    walls, peaks = [], []
    for _ in range(runs):
        started = time.monotonic()
        peaks.append(peak_rss(command, env))
        walls.append(time.monotonic() - started)
    return statistics.median(walls), max(peaks)


def callgrind_total(command, env):
    """Instructions of a run under callgrind: the console's whole count plus each worker's RunWorker
    (a worker's count also holds what the console did before the fork)."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={folder}/out.%p"] + command,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=True)
        files = sorted(glob.glob(f"{folder}/out.*"), key=lambda path: int(path.rsplit(".", 1)[1]))
        total = 0
        for index, path in enumerate(files):
            annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", path], capture_output=True,
                                       text=True).stdout
            if index == 0:
                match = re.search(r"^([\d,]+) \(100.0%\)\s+PROGRAM TOTALS", annotated, re.M)
            else:
                match = re.search(r"^\s*([\d,]+) \([^)]*\)\s+\S*:zuvunittesting::internal::RunWorker\(", annotated,
                                  re.M)
            total += int(match.group(1).replace(",", "")) if match else 0
        return total


def cpu_seconds(command, env, runs):
    """The median user + system seconds of runs of command and its reaped children, and the median wall."""
    cpus, walls = [], []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        started = time.monotonic()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        walls.append(time.monotonic() - started)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append(after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
    return statistics.median(cpus), statistics.median(walls)


def ideal_seconds(output, jobs):
    """The serial run's summed test time over jobs, or its longest test when that is longer."""
    longest = max((int(ms) / 1000 for ms in re.findall(rb"Elapsed Time: [^\r\n]*\((\d+) ms\)", output)), default=0.0)
    return max(total_seconds(output) / jobs, longest)


def total_seconds(output):
    match = TOTAL.search(output)
    return int(match.group(1)) * 3600 + int(match.group(2)) * 60 + float(match.group(3)) if match else 0.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("console")
    parser.add_argument("module")
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--instructions", action="store_true")
    args = parser.parse_args()
    n = args.jobs
    # ideal: the serial run's summed test time / N, or its longest test when that is longer.
    print(f"{'workload':10} {'into':5} {'serial s':>9} {'jobs s':>8} {'shards s':>9} {'ideal s':>8} "
          f"{'jobs/ideal':>10} {'jobs/serial':>11} {'shards/jobs':>11} {'same output':>11}")
    for workload in ("Equal", "Uneven", "Trivial"):
        env = environment(workload)
        run = ["-c", f"test.run {workload}", args.module]
        serial_command = [args.console] + run
        jobs_command = [args.console, "--jobs", str(n)] + run
        shard_commands = [[args.console, "--shard", f"{i}/{n}"] + run for i in range(n)]
        for into_pipe in (False, True):
            serial, serial_out = measure([serial_command], into_pipe, args.runs, env)
            jobs, jobs_out = measure([jobs_command], into_pipe, args.runs, env)
            shards, _ = measure(shard_commands, False, args.runs, env)
            same = "-"
            if into_pipe:
                same = "yes" if TIMING.sub(b"", serial_out[0]) == TIMING.sub(b"", jobs_out[0]) else "NO"
            ideal = ideal_seconds(serial_out[0], n) if into_pipe else float("nan")
            print(f"{workload:10} {'pipe' if into_pipe else 'null':5} {serial:9.3f} {jobs:8.3f} {shards:9.3f} "
                  f"{ideal:8.3f} {jobs / ideal:10.2f} {jobs / serial:11.2f} {shards / jobs:11.2f} {same:>11}")
    report = f"/tmp/parallel_bench_{os.getpid()}.json"
    env = environment("Uneven")
    run = ["-c", "test.run Uneven", args.module]
    subprocess.run([args.console, "--report", f"json:{report}"] + run, stdout=subprocess.DEVNULL, check=True, env=env)
    timings = ["--shard-timings", report]
    serial_command = [args.console] + run
    serial, serial_out = measure([serial_command], True, args.runs, env)
    jobs, jobs_out = measure([[args.console, "--jobs", str(n)] + timings + run], True, args.runs, env)
    shards, _ = measure([[args.console, "--shard", f"{i}/{n}"] + timings + run for i in range(n)], False, args.runs,
                        env)
    os.unlink(report)
    same = "yes" if TIMING.sub(b"", serial_out[0]) == TIMING.sub(b"", jobs_out[0]) else "NO"
    ideal = ideal_seconds(serial_out[0], n)
    print(f"{'Uneven+t':10} {'pipe':5} {serial:9.3f} {jobs:8.3f} {shards:9.3f} {ideal:8.3f} {jobs / ideal:10.2f} "
          f"{jobs / serial:11.2f} {shards / jobs:11.2f} {same:>11}")
    for workload in ("Equal", "Trivial"):
        env = environment(workload)
        run = ["-c", f"test.run {workload}", args.module]
        serial_peak = max(peak_rss([args.console] + run, env) for _ in range(args.runs))
        jobs_peak = max(peak_rss([args.console, "--jobs", str(n)] + run, env) for _ in range(args.runs))
        private = max(worker_private([args.console, "--jobs", str(n)] + run, env) for _ in range(args.runs))
        print(f"memory {workload}: peak RSS serial {serial_peak} KiB, --jobs {n} {jobs_peak} KiB "
              f"({jobs_peak / serial_peak:.2f}x); largest private memory of a worker {private} KiB")
    run = ["-c", "test.run Trivial", args.module]
    small = timed([args.console, "--jobs", str(n)] + run, environment("Trivial", 100000), args.runs)
    large = timed([args.console, "--jobs", str(n)] + run, environment("Trivial", 1000000), args.runs)
    print(f"--jobs {n}, 100,000 trivial tests: {small[0]:.3f} s, {small[1]} KiB; 1,000,000: {large[0]:.3f} s, "
          f"{large[1]} KiB ({large[0] / small[0]:.1f}x time, {large[1] / small[1]:.1f}x memory)")
    env = environment("Trivial")
    tests = 100000
    serial_cpu, serial_wall = cpu_seconds([args.console] + run, env, max(args.runs, 5))
    jobs_cpu, jobs_wall = cpu_seconds([args.console, "--jobs", str(n)] + run, env, max(args.runs, 5))
    print(f"fan-out cost per trivial test: {(jobs_cpu - serial_cpu) / tests * 1e6:.2f} us of CPU (all processes), "
          f"{(jobs_wall - serial_wall) / tests * 1e6:.2f} us of wall time")
    if args.instructions:
        serial_count = callgrind_total([args.console] + run, env)
        jobs_count = callgrind_total([args.console, "--jobs", str(n)] + run, env)
        print(f"instructions per trivial test: serial {serial_count / tests:.0f}, --jobs {n} "
              f"{jobs_count / tests:.0f} (console and workers), fan-out {(jobs_count - serial_count) / tests:+.0f}")


if __name__ == "__main__":
    main()
