#!/usr/bin/env bash
# Runs the side-by-side benchmark against GoogleTest, doctest and Catch2 and prints its table.
# Installs the peers and the measuring tools when they are missing; builds into a cache outside the
# repository (ZUV_BENCH_CACHE, default /work/bench-cache). Arguments go to run_benchmark.py
# (--reps N, --million, --frameworks zuv,gtest,...).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh doctest-dev catch2 strace time python3

exec python3 bench/run_benchmark.py "$@"
