#!/usr/bin/python3
"""zuvconsole --isolate: every other test's output is exactly that of an unisolated run, and a crash,
an abort, a floating-point trap and a hang (killed after --timeout) each fail only their own test,
with a line naming the signal or the timeout, while the run goes on.

usage: check_isolate.py CONSOLE GOLDEN_MODULE LISTENERS_MODULE SIGNAL_MODULE WORK_DIR
"""
import os
import re
import subprocess
import sys

TIMING = re.compile(rb"-?\d{2,}:\d{2}:\d{2}(\.\d{6})? clock ticks\.   \(-?\d+ ms\)")


def run(arguments, env=None):
    result = subprocess.run(arguments, capture_output=True, env=env, timeout=120)
    return result.returncode, TIMING.sub(b"<duration>", result.stdout), result.stderr


def main():
    console, golden, listeners, signals, work = sys.argv[1:6]
    # The listeners' prints in place; not their leak check, which looks at this process's state after
    # the body, and a body's changes stay in its child.
    for module, command in ((golden, "test.filter Outcomes.*:Listing*:Unicode.*:Macros.*"),
                            (listeners, "test.filter Listeners.*-*Leaks"), (golden, "test.run Errors.")):
        plain = run([console, "-c", command, module])
        isolated = run([console, "--isolate", "-c", command, module])
        if plain != isolated:
            raise AssertionError(f"{command}: isolated differs from unisolated:\n{plain}\n{isolated}")

    marker = os.path.join(work, "isolate-premature-exit")
    if os.path.exists(marker):
        os.remove(marker)
    env = dict(os.environ, TEST_PREMATURE_EXIT_FILE=marker)
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":handle_segv=0:handle_abort=0:handle_sigfpe=0"
    status, out, err = run([console, "--isolate", "--timeout", "1", "-c", "test.filter Crash.*:Long.*:Slow.T0",
                            signals], env)
    text = out.decode("utf-8")
    for name, line in (("Segfault", "the test crashed: SIGSEGV (Segmentation fault)"),
                       ("Abort", "the test crashed: SIGABRT (Aborted)"),
                       ("FloatingPoint", "the test crashed: SIGFPE (Floating point exception)"),
                       ("Sleeps", "the test timed out after 1 s and was killed")):
        if f"Elapsed Time: <duration>\r\n{line}\r\n" not in text:
            raise AssertionError(f"{name}: no failure line {line!r}:\n{text}")
    if "Running: Slow.T0\r\n" not in text or not text.endswith(
            "    6 test(s) were run.\r\n    4 test(s) failed.\r\n    Failed tests:\r\n"
            "        root.Crash.Segfault\r\n        root.Crash.Abort\r\n        root.Crash.FloatingPoint\r\n"
            "        root.Long.Sleeps\r\n"):
        raise AssertionError(f"the run did not go on past the crashes and the hang:\n{text}")
    if status != 1 or b"fatal signal" in err or os.path.exists(marker):
        raise AssertionError(f"status {status}, or a crash of a child taken for the console's: {err!r}")
    print("isolated runs equal unisolated ones; crashes, an abort and a hang fail only their tests")


if __name__ == "__main__":
    main()
