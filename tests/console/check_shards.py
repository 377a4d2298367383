#!/usr/bin/python3
"""Runs a module unsharded and in N shards through zuvconsole (by --shard and by the distributed
runners' environment) and checks that the shards together run exactly the unsharded tests, each in
one shard only, and that every shard touches TEST_SHARD_STATUS_FILE.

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
    print(f"{SHARDS} shards, by option and by environment, ran the {len(everything)} tests once each")


if __name__ == "__main__":
    main()
