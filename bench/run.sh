#!/usr/bin/env bash
# Runs the side-by-side benchmark against GoogleTest, doctest and Catch2 and prints its table.
# Installs the peers and the measuring tools when they are missing; builds into a cache outside the
# repository (ZUV_BENCH_CACHE, default /work/bench-cache). Arguments go to run_benchmark.py
# (--reps N, --million, --frameworks zuv,gtest,...).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(doctest-dev catch2 libgtest-dev libbenchmark-dev valgrind strace time ninja-build python3)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "bench: installing ${missing[*]}" >&2
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

exec python3 bench/run_benchmark.py "$@"
