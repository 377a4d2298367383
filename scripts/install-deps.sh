#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and any further packages named as
# arguments; does nothing when all are present.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang lld libclang-rt-14-dev
    libboost-date-time-dev libboost-thread-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libedit-dev libcli11-dev pkg-config valgrind clang-format
    nlohmann-json3-dev libxml2-utils python3-junitparser python3-jsonschema strace
    "$@"
)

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
