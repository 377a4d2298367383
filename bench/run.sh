#!/usr/bin/env bash
# Runs the side-by-side benchmark against GoogleTest, doctest and Catch2 and prints its tables.
# Installs the peers' sources and the measuring tools when they are missing; builds into a cache
# outside the repository (ZUV_BENCH_CACHE, default /work/bench-cache), as many jobs as the processors
# it may run on (run it under taskset to give it fewer). Arguments go to run_benchmark.py
# (--reps N, --cpu N, --million, --commit REV, --frameworks zuv,gtest,...; --help for all).
# --compile-only measures just the compile figures: each framework's test header parsed alone and a
# 100-file module written with the helpers compiled (--compile-reps N builds, default 3);
# --no-compile-bench leaves them out of a full run.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh googletest doctest-dev catch2 strace time python3

exec python3 bench/run_benchmark.py "$@"
