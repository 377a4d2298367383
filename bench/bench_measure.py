"""The measurements of the side-by-side benchmark, each of one run of one command.

Timed runs go through zuv_bench_launch, which forks the command from its own small process, pins it
to one processor and reports the child's own wall time, CPU time and peak RSS. Counts (instructions,
heap bytes, write calls, output bytes) come from valgrind and strace and do not depend on the load
of the machine, so they may run side by side.
"""

import collections
import json
import os
import re
import subprocess
import sys

Sample = collections.namedtuple("Sample", "wall cpu rss sys")
# The target of run_to for a pipe.
PIPE = "pipe"


def environment(failing):
    env = dict(os.environ)
    env["ZUV_BENCH_FAIL"] = "1" if failing else "0"
    return env


class Launcher:
    def __init__(self, binary, cpu):
        self.binary = binary
        self.cpu = cpu

    def run(self, command, failing=False, stdout=subprocess.DEVNULL, cwd=None, check_status=False):
        """Runs command once on the pinned processor; returns its Sample and what it printed, if kept."""
        result = subprocess.run([self.binary, "--cpu", str(self.cpu), "--"] + command, stdout=stdout,
                                stderr=subprocess.PIPE, env=environment(failing), cwd=cwd)
        fields = result.stderr.decode(errors="replace").split()
        if result.returncode != 0 or len(fields) < 5:
            sys.exit("could not time {}: {}".format(" ".join(command), result.stderr.decode(errors="replace")))
        wall_ns, user_us, sys_us, rss_kb, status = (int(field) for field in fields[-5:])
        if status < 0:
            sys.exit("{} ended by signal {}".format(" ".join(command), -status))
        if check_status and status != 0:
            sys.exit("{} ended with status {}".format(" ".join(command), status))
        return Sample(wall_ns / 1e9, (user_us + sys_us) / 1e6, rss_kb * 1024, sys_us / 1e6), result.stdout

    def run_to(self, command, failing, target):
        """One run with standard output into target: a path opened as the shell's '>' opens it, or
        (path, "append") for '>>' (O_APPEND, the file emptied first so that every run writes the same
        bytes at the same offsets), or PIPE for a pipe that a reader of its own (cat into /dev/null, as
        tee or a CI runner reads) drains on another processor."""
        if target == PIPE:
            return self.run_into_pipe(command, failing)
        if isinstance(target, tuple):
            path = target[0]
            open(path, "wb").close()
            with open(path, "ab") as out:
                return self.run(command, failing, stdout=out)[0]
        with open(target, "wb") as out:
            return self.run(command, failing, stdout=out)[0]

    def run_into_pipe(self, command, failing):
        read_end, write_end = os.pipe()
        others = sorted(os.sched_getaffinity(0) - {self.cpu}) or [self.cpu]
        reader = subprocess.Popen(["cat"], stdin=read_end, stdout=subprocess.DEVNULL,
                                  preexec_fn=lambda: os.sched_setaffinity(0, {others[0]}))
        os.close(read_end)
        try:
            sample = self.run(command, failing, stdout=write_end)[0]
        finally:
            os.close(write_end)
            reader.wait()
        return sample


def check_rss_method(launcher):
    """Peak RSS of /bin/true through the launcher next to GNU time's figure; they must agree."""
    ours = min(launcher.run(["/bin/true"])[0].rss for _ in range(3)) // 1024
    result = subprocess.run(["/usr/bin/time", "-f", "%M", "/bin/true"], stderr=subprocess.PIPE, text=True,
                            check=True)
    gnu = int(result.stderr.split()[-1])
    if ours > 1.5 * gnu:
        sys.exit("peak RSS of /bin/true: {} KB through the launcher, {} KB by GNU time".format(ours, gnu))
    return ours, gnu


# --- counts ----------------------------------------------------------------------------------------


def instructions(command, failing, scratch):
    out_file = os.path.join(scratch, "callgrind.out")
    result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file] + command,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=environment(failing))
    match = re.search(r"Collected : (\d+)", result.stderr)
    if not match:
        sys.exit("callgrind gave no count for " + " ".join(command) + "\n" + result.stderr[-2000:])
    return int(match.group(1))


def peak_heap(command, failing, scratch):
    """The largest sum of useful and allocator bytes that massif saw."""
    out_file = os.path.join(scratch, "massif.out")
    subprocess.run(["valgrind", "--tool=massif", "--peak-inaccuracy=0.1", "--massif-out-file=" + out_file] + command,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment(failing))
    peak = 0
    heap = 0
    with open(out_file, encoding="utf-8") as massif:
        for line in massif:
            if line.startswith("mem_heap_B="):
                heap = int(line.split("=")[1])
            elif line.startswith("mem_heap_extra_B="):
                peak = max(peak, heap + int(line.split("=")[1]))
    return peak


def writes_and_bytes(command, failing, scratch):
    """Write calls (strace -c) and the bytes of standard output, written to a file."""
    out_file = os.path.join(scratch, "strace.out")
    target = os.path.join(scratch, "out.txt")
    with open(target, "wb") as out:
        subprocess.run(["strace", "-f", "-c", "-e", "trace=write", "-o", out_file] + command, stdout=out,
                       stderr=subprocess.DEVNULL, env=environment(failing))
    calls = 0
    with open(out_file, encoding="utf-8") as summary:
        for line in summary:
            fields = line.split()
            if fields and fields[-1] == "write":
                calls = int(fields[3])
    return calls, os.path.getsize(target)


def counts(job):
    """One job of the count pool: (key, command, command under strace, failing, scratch folder) ->
    (key, figures)."""
    key, command, traced, failing, scratch = job
    os.makedirs(scratch, exist_ok=True)
    calls, size = writes_and_bytes(traced, failing, scratch)
    return key, {"ir": instructions(command, failing, scratch), "heap": peak_heap(command, failing, scratch),
                 "writes": calls, "bytes": size}


def stripped_size(binary, scratch):
    target = os.path.join(scratch, "stripped")
    subprocess.run(["strip", "-o", target, binary], check=True)
    size = os.path.getsize(target)
    os.remove(target)
    return size


# --- the micro-benchmark ---------------------------------------------------------------------------


def instance_benchmark(launcher, binary, reps):
    """TestDriver::Instance next to a call that does one acquire load, one thread, pinned, interleaved:
    {name: [ns per call, one per repetition]}."""
    _, printed = launcher.run([binary, "--benchmark_min_time=0.2", "--benchmark_repetitions={}".format(reps),
                               "--benchmark_enable_random_interleaving=true", "--benchmark_format=json",
                               "--benchmark_filter=^BM_(AcquireLoadCall|InstanceOnceTheDriverExists)/threads:1$"],
                              stdout=subprocess.PIPE, check_status=True)
    times = {}
    for entry in json.loads(printed)["benchmarks"]:
        if entry.get("run_type") == "iteration":
            name = entry["name"].split("/")[0]
            times.setdefault(name, {})[entry["repetition_index"]] = entry["real_time"]
    return {name: [by_rep[index] for index in sorted(by_rep)] for name, by_rep in times.items()}
