#!/usr/bin/env bash
# Installs the Debian packages that building and running need; with --dev also those of the tests,
# fuzzing and benchmarks; and any further packages named as arguments. Does nothing when all are present.
#
#   ./scripts/install-deps.sh                 the library, zuvconsole and the example (run-example.sh)
#   ./scripts/install-deps.sh --dev [PKG...]  and the test command's tools (test.sh, .ci/run)
#
# One package a line: adding a package to either list is adding one line.
set -euo pipefail

# What building the library, the console and the example module, and running them, need.
build_packages=(
    cmake
    ninja-build
    g++
    pkg-config
    libboost-date-time-dev
    libboost-thread-dev
    libedit-dev
    libcli11-dev
    nlohmann-json3-dev
)

# What the tests, the sanitizer and fuzz builds and the benchmarks need besides (--dev).
dev_packages=(
    clang
    lld
    libclang-rt-14-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    valgrind
    clang-format
    python3
    libxml2-utils
    python3-junitparser
    python3-jsonschema
    strace
    doctest-dev
    catch2
    chromium
    bazel-bootstrap
    bazel-rules-java
    bazel-platforms
)

packages=("${build_packages[@]}")
if [ "${1:-}" = "--dev" ]; then
    shift
    packages+=("${dev_packages[@]}")
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
