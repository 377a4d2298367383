#!/usr/bin/python3
"""Kills zuvconsole at random moments of a run (SIGTERM, SIGINT, SIGKILL; output to a file, to a pipe
that is read, to a pipe that nobody reads until the kill; silent and printing bodies) and checks every
time that the output holds a prefix of what a line-by-line run (--line-writes) writes: cut short at
most, never repeated, reordered or holed. SIGINT during a run stops it after the current test, so
there the output is such a prefix up to a test's end, then the terminated run's summary.

usage: check_kills.py CONSOLE MODULE WORK_DIR [KILLS]
"""
import collections
import multiprocessing
import os
import random
import re
import signal
import subprocess
import sys
import threading
import time

# Sanitizer runtimes would handle the signals themselves; the console's handlers must run.
ENV = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":handle_segv=0:handle_abort=0")

# A silent suite of 10,000 tests and a suite of 1,000 bodies that print with the trace stream, printf,
# std::cout and write(2).
SUITES = {"silent": "test.run Many.", "printing": "test.run Chatter."}
SIGNALS = [signal.SIGTERM, signal.SIGINT, signal.SIGKILL]
DESTINATIONS = ["file", "pipe", "stalled pipe"]
WORKERS = 8

TERMINATED = "Test sequence terminated!\r\n"


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def mask(text):
    text = re.sub(r"\d\d:\d\d:\d\d(\.\d+)? clock ticks", "<duration> clock ticks", text)
    return re.sub(r"\(\d+ ms\)", "(<ms> ms)", text)


def timing_free(line):
    """A line without the characters of its timing figures, for a timing line that a kill cut."""
    return re.sub(r"[0-9.:]", "", line)


def is_prefix(text, whole, whole_lines):
    """Whether text is what whole begins with, the timing figures aside (whole is masked already;
    whole_lines are its lines as written, timing figures and all)."""
    cut = text.rfind("\n") + 1
    if not whole.startswith(mask(text[:cut])):
        return False
    partial = text[cut:]
    if not partial:
        return True
    index = text.count("\n", 0, cut)
    if index >= len(whole_lines):
        return False
    line = whole_lines[index]
    if "clock ticks" in line:
        return timing_free(line).startswith(timing_free(partial))
    return line.startswith(partial)


def run_once(console, module, command, destination, kill_signal, delay, path):
    """Starts a run, sends the signal after delay seconds; returns (output, status)."""
    argv = [console, "-c", command, module]
    if destination == "file":
        with open(path, "wb") as file:
            process = subprocess.Popen(argv, stdout=file, stderr=subprocess.DEVNULL, env=ENV)
            time.sleep(delay)
            process.send_signal(kill_signal)
            process.wait(timeout=60)
        with open(path, "rb") as file:
            return file.read().decode("latin-1"), process.returncode
    process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=ENV)
    parts = []
    reader = None
    if destination == "pipe":
        reader = threading.Thread(target=lambda: parts.append(process.stdout.read()))
        reader.start()
    time.sleep(delay)
    process.send_signal(kill_signal)
    if reader is None:
        parts.append(process.stdout.read())
    else:
        reader.join(timeout=60)
    process.wait(timeout=60)
    process.stdout.close()
    return b"".join(parts).decode("latin-1"), process.returncode


def where(text, whole):
    """The masked text and the line-by-line output around the first place where they part."""
    masked = mask(text)
    at = len(os.path.commonprefix([masked, whole]))
    return f"at character {at} the output has\n{masked[at - 400:at + 200]!r}\nwhere line by line has\n" \
           f"{whole[at - 400:at + 200]!r}"


def check_run(text, status, kill_signal, reference, how):
    whole, whole_lines, summary = reference
    if kill_signal == signal.SIGINT and TERMINATED in text:
        # Stopped after the current test: the run so far up to a test's end, then its summary.
        head, _, rest = text.partition(TERMINATED)
        check(status == 130, f"{how}: status {status} after an interrupted run, not 130")
        check(head.endswith("\n") and is_prefix(head, whole, whole_lines), f"{how}: the interrupted run's output "
              f"is not a prefix of the line-by-line output: {where(head, whole)}")
        following = whole_lines[head.count("\n")]
        check(following.startswith("Running: ") or following == "\r", f"{how}: the run stopped inside a test, "
              f"before {following!r}")
        run = len(re.findall(r"^Running: ", head, re.MULTILINE))
        expected = re.sub(r"    \d+ test\(s\) were run\.", f"    {run} test(s) were run.", summary)
        check(mask(rest) == expected, f"{how}: the terminated run ends with\n{rest!r}\nnot\n{expected!r}")
        return
    check(is_prefix(text, whole, whole_lines), f"{how}: the output is not a prefix of the line-by-line output: "
          f"{where(text, whole)}")
    complete = mask(text) == whole
    allowed = {-kill_signal} | ({130} if kill_signal == signal.SIGINT else set())
    check(status in allowed or (status == 0 and complete), f"{how}: status {status}")
    check(status != 130 or complete, f"{how}: status 130 without the terminated run's summary")


def references(console, module, work):
    """For each suite: the masked line-by-line output, its lines, its summary, and how long a gathered
    run into a file takes."""
    result = {}
    for suite, command in SUITES.items():
        path = os.path.join(work, f"kills-reference-{suite}.out")
        with open(path, "wb") as file:
            done = subprocess.run([console, "--line-writes", "-c", command, module], stdout=file, env=ENV,
                                  timeout=60)
        check(done.returncode == 0, f"{suite}: the line-by-line run failed")
        with open(path, "rb") as file:
            written = file.read().decode("latin-1")
        whole = mask(written)
        summary = whole[whole.rindex("\r\nTotal Test Time: "):]
        durations = []
        for _ in range(3):
            start = time.monotonic()
            with open(path, "wb") as file:
                subprocess.run([console, "-c", command, module], stdout=file, env=ENV, timeout=60)
            durations.append(time.monotonic() - start)
        # The shortest, so that the kills fall inside the run also when the machine is busy.
        result[suite] = ((whole, written.split("\n"), summary), min(durations))
    return result


# What the workers read: set before they are forked.
KNOWN = {}


def kill_once(trial):
    """One kill; returns (the failure's text or None, where the kill fell)."""
    console, module, work, seed, number, suite, destination, kill_signal, delay = trial
    how = (f"kill {number} (ZUV_KILL_SEED={seed}): {signal.Signals(kill_signal).name} after {delay * 1000:.1f} ms, "
           f"{suite} bodies, {destination}")
    path = os.path.join(work, f"kills-{os.getpid()}.out")
    try:
        text, status = run_once(console, module, SUITES[suite], destination, kill_signal, delay, path)
        check_run(text, status, kill_signal, KNOWN[suite][0], how)
    except AssertionError as error:
        return str(error), None
    except Exception as error:  # every failing kill is reported, not only the first
        return f"{how}: {error!r}", None
    return None, "before any output" if not text else "ended whole" if status == 0 else "mid-run"


def main():
    console, module, work = sys.argv[1:4]
    kills = int(sys.argv[4]) if len(sys.argv) > 4 else 1000
    seed = int(os.environ.get("ZUV_KILL_SEED", str(random.randrange(1 << 30))))
    KNOWN.update(references(console, module, work))
    chooser = random.Random(seed)
    trials = []
    for number in range(kills):
        suite = chooser.choice(sorted(SUITES))
        trials.append((console, module, work, seed, number, suite, chooser.choice(DESTINATIONS),
                       chooser.choice(SIGNALS), chooser.uniform(0, KNOWN[suite][1] * 0.9)))
    # Processes, not threads: a thread that checks an output would hold the others' kills back.
    with multiprocessing.get_context("fork").Pool(WORKERS) as pool:
        results = pool.map(kill_once, trials, chunksize=4)
    failures = [failure for failure, _ in results if failure is not None]
    if failures:
        print(f"{len(failures)} of {kills} kills broke the prefix:\n" + "\n\n".join(failures[:5]))
        sys.exit(1)
    moments = collections.Counter(moment for _, moment in results)
    tally = ", ".join(f"{moments[moment]} {moment}" for moment in ("before any output", "mid-run", "ended whole"))
    print(f"{kills} kills at random moments (ZUV_KILL_SEED={seed}; {tally}): each output a prefix of the "
          "line-by-line one")


if __name__ == "__main__":
    main()
