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

With --table it prints instead one Markdown table, a row per workload, every run's output read from a
pipe as CI reads it: serial, --jobs N, N static shards, CTest running one test per case (ctest -j N,
from a CTestTestfile.cmake written for the purpose), and with --gtest the same workloads as a GoogleTest
program (ParallelWorkloadsGoogleTest.cpp): serial, N shards (GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX)
and CTest per case (--gtest_filter); last the ideal, the serial run's summed test time / N. Running
100,000 trivial tests as 100,000 processes would take minutes: CTest per case runs the first
--ctest-trivial of them (default 2,000) and the cell shows that time scaled to the whole workload. The
rows of the equal tests and the long tail run with ZUV_TRIVIAL_TESTS=0, so that no process makes the
100,000 trivial tests it does not run.

usage: parallel_bench.py CONSOLE WORKLOADS_MODULE [--jobs N] [--runs R] [--instructions]
       parallel_bench.py CONSOLE WORKLOADS_MODULE --table [--gtest PROGRAM] [--jobs N] [--runs R]
(WORKLOADS_MODULE: libzuv_parallel_workloads.so of a build with -DZUVUNITTESTING_BUILD_BENCHMARKS=ON;
PROGRAM: zuv_parallel_workloads_gtest of the same build, made where GoogleTest is installed; run it on
processors of its own, e.g. taskset -c 0-7)
"""
import argparse
import glob
import os
import re
import resource
import statistics
import shutil
import subprocess
import sys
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


# The workloads: zuvconsole's path, GoogleTest's filter, the table's name.
WORKLOADS = [("Equal", "Equal.*", "800 equal tests of 5 ms (half busy, half sleeping)"),
             ("Uneven", "Uneven*.*", "800 tests with a long tail (most about 1 ms, 21 of 100-300 ms)"),
             ("Trivial", "Trivial.*", "100,000 trivial passing tests")]


def ctest_folder(folder, commands):
    """A folder whose CTestTestfile.cmake holds one test per command."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "CTestTestfile.cmake"), "w", encoding="utf-8") as out:
        for index, command in enumerate(commands):
            words = " ".join('"{}"'.format(word.replace('"', '\\"')) for word in command)
            out.write("add_test(case{} {})\n".format(index, words))
    return ["ctest", "--test-dir", folder, "-j", str(ARGS.jobs), "--output-on-failure", "--stop-on-failure"]


def our_cases(console, module, workload):
    listed = subprocess.run([console, "-c", "test.list " + workload, module], stdout=subprocess.PIPE, check=True,
                            text=True).stdout
    return [line.strip() for line in listed.splitlines() if line.startswith(workload + ".")]


def gtest_cases(program, pattern):
    listed = subprocess.run([program, "--gtest_list_tests", "--gtest_filter=" + pattern], stdout=subprocess.PIPE,
                            check=True, text=True).stdout
    cases, suite = [], None
    for line in listed.splitlines():
        if not line.startswith(" ") and line.endswith("."):
            suite = line
        elif line.startswith("  ") and suite is not None:
            cases.append(suite + line.split("#")[0].strip())
    return cases


def gtest_shards(program, pattern, n):
    """N shards of the GoogleTest program started at once; each process gets its own environment."""
    started = time.monotonic()
    processes = []
    for index in range(n):
        env = dict(os.environ, GTEST_TOTAL_SHARDS=str(n), GTEST_SHARD_INDEX=str(index))
        processes.append(subprocess.Popen([program, "--gtest_filter=" + pattern], stdout=subprocess.PIPE,
                                          stderr=subprocess.DEVNULL, env=env))
    for process in processes:
        process.communicate()
    return time.monotonic() - started


def table(args):
    n = args.jobs
    scratch = tempfile.mkdtemp(prefix="parallel-bench-")
    header = ["workload", "serial", "`--jobs {}`".format(n), "{} shards".format(n),
              "CTest, a test per case, `-j {}`".format(n)]
    if args.gtest:
        header += ["GoogleTest serial", "GoogleTest, {} shards".format(n),
                   "GoogleTest + CTest, a test per case, `-j {}`".format(n)]
    header += ["ideal (sum / {})".format(n)]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    try:
        for workload, pattern, title in WORKLOADS:
            # The trivial tests are made only for their own row: every process of the others (one a
            # case under CTest) would otherwise make 100,000 tests that it does not run.
            if workload == "Trivial":
                os.environ.pop("ZUV_TRIVIAL_TESTS", None)
            else:
                os.environ["ZUV_TRIVIAL_TESTS"] = "0"
            run = ["-c", "test.run " + workload, args.module]
            serial, serial_out = measure([[args.console] + run], True, args.runs)
            jobs, _ = measure([[args.console, "--jobs", str(n)] + run], True, args.runs)
            shards, _ = measure([[args.console, "--shard", "{}/{}".format(i, n)] + run for i in range(n)], True,
                                args.runs)
            cells = [title, "{:.2f} s".format(serial), "{:.2f} s".format(jobs), "{:.2f} s".format(shards)]

            def per_case(name, commands):
                # Every case a process: the trivial workload runs a part and is scaled to the whole.
                whole = len(commands)
                if workload == "Trivial":
                    commands = commands[:args.ctest_trivial]
                ctest = ctest_folder(os.path.join(scratch, name + workload), commands)
                walls = []
                for _ in range(1 if workload == "Trivial" else args.runs):
                    wall, outputs, _rss = run_once([ctest], True)
                    if b"100% tests passed" not in outputs[0]:
                        sys.exit("CTest failed on {}:\n{}".format(workload, outputs[0][-2000:].decode(errors="replace")))
                    walls.append(wall)
                took = statistics.median(walls)
                if len(commands) == whole:
                    return "{:.2f} s".format(took)
                return "{:.0f} s ({:,} cases: {:.2f} s)".format(took * whole / len(commands), len(commands), took)

            cases = our_cases(args.console, args.module, workload)
            cells.append(per_case("ours", [[args.console, "-c", "test.run " + case, args.module] for case in cases]))
            if args.gtest:
                gserial, _ = measure([[args.gtest, "--gtest_filter=" + pattern]], True, args.runs)
                gshards = statistics.median(gtest_shards(args.gtest, pattern, n) for _ in range(args.runs))
                gcases = gtest_cases(args.gtest, pattern)
                cells += ["{:.2f} s".format(gserial), "{:.2f} s".format(gshards),
                          per_case("gtest", [[args.gtest, "--gtest_filter=" + case] for case in gcases])]
            cells.append("{:.3f} s".format(total_seconds(serial_out[0]) / n))
            lines.append("| " + " | ".join(cells) + " |")
            print(lines[-1], file=sys.stderr, flush=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("\n" + "\n".join(lines))


ARGS = None


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("console")
    parser.add_argument("module")
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--instructions", action="store_true")
    parser.add_argument("--table", action="store_true", help="one Markdown table of every way to run in parallel")
    parser.add_argument("--gtest", help="the workloads as a GoogleTest program, for its columns of the table")
    parser.add_argument("--ctest-trivial", type=int, default=2000,
                        help="trivial cases that CTest runs one process each (scaled to the whole workload)")
    args = parser.parse_args()
    # CTest starts each test in its own folder.
    args.console, args.module = os.path.abspath(args.console), os.path.abspath(args.module)
    args.gtest = os.path.abspath(args.gtest) if args.gtest else None
    ARGS = args
    if args.table:
        table(args)
        return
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
