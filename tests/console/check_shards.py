#!/usr/bin/python3
"""Runs a module unsharded and in N shards through zuvconsole (by --shard and by the distributed
runners' environment) and checks that the shards together run exactly the unsharded tests, each in
one shard only, and that every shard touches TEST_SHARD_STATUS_FILE; that a shard of the environment
with no test succeeds, that only one of TEST_SHARD_INDEX and TEST_TOTAL_SHARDS is an error, and that a
status file that is a FIFO or a symbolic link is refused at once.

usage: check_shards.py CONSOLE MODULE WORK_DIR
"""
import os
import re
import subprocess
import sys

SHARDS = 4


def ran_tests(console, module, args, env=None):
    # Suites nested two deep, and no test that stops the run.
    result = subprocess.run([console, *args, "-c", "test.filter Listing*:Outcomes.*", module], capture_output=True,
                            env=env)
    text = result.stdout.decode("utf-8")
    return [line[len("Running: "):] for line in re.split("\r\n", text) if line.startswith("Running: ")]


def run(console, module, env, command="test.run Listing."):
    result = subprocess.run([console, "-c", command, module], capture_output=True, env=env, timeout=30)
    out = re.sub(rb"\d\d:\d\d:\d\d(\.\d+)? clock ticks\.   \(\d+ ms\)", b"<duration>", result.stdout)
    return result.returncode, out.decode("utf-8"), result.stderr.decode("utf-8")


def environment_errors(console, module, work):
    """Half a shard's environment, and status files that are not regular files: refused, nothing run."""
    fifo = os.path.join(work, "shard-status-fifo")
    link = os.path.join(work, "shard-status-link")
    for path in (fifo, link):
        if os.path.lexists(path):
            os.remove(path)
    os.mkfifo(fifo)
    os.symlink(os.path.join(work, "shard-status-target"), link)
    for variables, message in (
            ({"TEST_SHARD_INDEX": "1"},
             "TEST_SHARD_INDEX is set in the environment without TEST_TOTAL_SHARDS: set both to run a shard, or "
             "neither"),
            ({"TEST_TOTAL_SHARDS": "4"},
             "TEST_TOTAL_SHARDS is set in the environment without TEST_SHARD_INDEX: set both to run a shard, or "
             "neither"),
            ({"TEST_SHARD_STATUS_FILE": fifo},
             f"the shard status file \"{fifo}\" (TEST_SHARD_STATUS_FILE) is not a regular file"),
            ({"TEST_SHARD_STATUS_FILE": link},
             f"the shard status file \"{link}\" (TEST_SHARD_STATUS_FILE) is not a regular file")):
        outcome = run(console, module, dict(os.environ, **variables))
        expected = (2, "", f"zuvconsole: {message}\n")
        if outcome != expected:
            raise AssertionError(f"{variables}: {outcome!r}, not {expected!r}")
    if os.path.lexists(os.path.join(work, "shard-status-target")):
        raise AssertionError("the status file's symbolic link was followed")


def empty_shard(console, module, work):
    """A shard beyond the tests, from the environment: the heading and a summary of none, a success."""
    status_file = os.path.join(work, "shard-status-empty")
    if os.path.exists(status_file):
        os.remove(status_file)
    env = dict(os.environ, TEST_TOTAL_SHARDS="30", TEST_SHARD_INDEX="20", TEST_SHARD_STATUS_FILE=status_file)
    for command in ("test.run Listing.", "test.filter Listing*"):
        selection = command.split(" ", 1)[1]
        title = f"Running tests ({selection}):"
        expected = (0, f"{title}\r\n{'-' * len(title)}\r\n\r\nTotal Test Time: <duration>\r\n\r\nTest Summary:\r\n"
                    "    0 test(s) were run.\r\n    0 test(s) failed.\r\n", "")
        outcome = run(console, module, env, command)
        if outcome != expected:
            raise AssertionError(f"empty shard, {command}: {outcome!r}, not {expected!r}")
    if not os.path.exists(status_file):
        raise AssertionError("the empty shard did not touch its status file")


def main():
    console, module, work = sys.argv[1:4]
    everything = ran_tests(console, module, [])
    if len(everything) < 2 * SHARDS:
        raise AssertionError(f"the module has too few tests for {SHARDS} shards: {everything}")

    for how in ("option", "environment"):
        union = []
        for index in range(SHARDS):
            status_file = os.path.join(work, f"shard-status-{how}-{index}")
            if os.path.exists(status_file):
                os.remove(status_file)
            env = dict(os.environ, TEST_SHARD_STATUS_FILE=status_file)
            if how == "option":
                shard = ran_tests(console, module, ["--shard", f"{index}/{SHARDS}"], env)
            else:
                env.update(TEST_TOTAL_SHARDS=str(SHARDS), TEST_SHARD_INDEX=str(index))
                shard = ran_tests(console, module, [], env)
            if not os.path.exists(status_file):
                raise AssertionError(f"shard {index} ({how}) did not touch {status_file}")
            # Round-robin by position in tree order.
            expected = everything[index::SHARDS]
            if shard != expected:
                raise AssertionError(f"shard {index} ({how}) ran {shard}, expected {expected}")
            union.extend(shard)
        if sorted(union) != sorted(everything):
            raise AssertionError(f"the shards ({how}) together ran {sorted(union)}, not {sorted(everything)}")
    environment_errors(console, module, work)
    empty_shard(console, module, work)
    print(f"{SHARDS} shards, by option and by environment, ran the {len(everything)} tests once each; an empty "
          "shard passes; half an environment and status files that are not regular files are refused")


if __name__ == "__main__":
    main()
