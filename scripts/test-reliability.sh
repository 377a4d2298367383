#!/usr/bin/env bash
# Reliability checks beyond the plain CTest run, on the builds that scripts/test.sh has made: the
# valgrind leak checks (the start and stop cycles, a whole zuvconsole session), and the figures of the
# out-of-memory, size and stack tests.
# Usage: scripts/test-reliability.sh [NORMAL_BUILD_DIR [ASAN_BUILD_DIR]]   (build/gcc, build/clang-asan)
set -euo pipefail
cd "$(dirname "$0")/.."

normal=${1:-build/gcc}
asan=${2:-build/clang-asan}
for dir in "$normal" "$asan"; do
    if [ ! -f "$dir/CTestTestfile.cmake" ]; then
        echo "test-reliability: $dir is not a configured build folder; run scripts/test.sh first" >&2
        exit 2
    fi
done
if ! command -v valgrind >/dev/null; then
    echo "test-reliability: valgrind is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
fi

cycles="$normal/tests/reliability/reliability_lifecycle_cycles"
module="$normal/tests/reliability/libreliability_cycle_module.so"
console="$normal/console/zuvconsole"
for file in "$cycles" "$module" "$console"; do
    if [ ! -e "$file" ]; then
        echo "test-reliability: $file is missing; build $normal first" >&2
        exit 2
    fi
done

echo "== valgrind: 100 start and stop cycles around a loaded and unloaded module"
ctest --test-dir "$normal" -L valgrind --output-on-failure --no-tests=error

echo "== valgrind: a zuvconsole session that lists and runs a module"
# The module fails a test on purpose, so the console ends with 1; valgrind's own errors end it with 99.
status=0
valgrind --quiet --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=99 \
    "$console" -c "test.list" -c "test.run" -c "test.run Cycle" "$module" >/dev/null || status=$?
if [ "$status" -ne 1 ]; then
    echo "test-reliability: zuvconsole under valgrind ended with $status, expected 1" >&2
    exit 1
fi

echo "== figures"
for dir in "$normal" "$asan"; do
    echo "-- $dir"
    for program in reliability_out_of_memory_test reliability_size_test; do
        ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$dir/tests/reliability/$program" | grep '^\[ \(OOM\|SIZE\|STACK\)'
    done
done
