#!/usr/bin/env bash
# Builds and passes every test: g++ with warnings as errors; clang++ with AddressSanitizer and
# UndefinedBehaviorSanitizer; ThreadSanitizer for the concurrency tests; the valgrind checks and the
# fuzzers. Each build has its own folder, and every build treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    cat <<'TEXT'
usage: scripts/test.sh [--quick]
  (none)   the full test command, as CI runs it: the layout check; g++ (build/gcc); clang++ with
           AddressSanitizer and UndefinedBehaviorSanitizer (build/clang-asan); the valgrind checks;
           ThreadSanitizer (build/clang-tsan); each libFuzzer target for FUZZ_SECONDS (default 60)
  --quick  the inner loop: the layout check and the g++ build (build/gcc) with all its tests; no
           sanitizers, no fuzzing
  --help   this text
TEXT
}
quick=false
for argument in "$@"; do
    case "$argument" in
    --quick) quick=true ;;
    --help | -h)
        usage
        exit 0
        ;;
    *)
        echo "test.sh: unknown option '$argument'" >&2
        usage >&2
        exit 2
        ;;
    esac
done

./scripts/install-deps.sh --dev

jobs=$(nproc)
configure() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DZUVUNITTESTING_WERROR=ON "$@" >/dev/null
}

echo "== clang-format"
# Every C++ source and header of the project, as the project's .clang-format lays it out.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== layout: folders and what each may include, one file per name, one include style"
/usr/bin/python3 scripts/check-layout.py

echo "== g++, RelWithDebInfo"
configure build/gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/gcc -j "$jobs"
ctest --test-dir build/gcc --output-on-failure --no-tests=error -j "$jobs"
if $quick; then
    echo "test.sh --quick: passed in ${SECONDS} s (the full command adds the sanitizers, valgrind and fuzzing)"
    exit 0
fi

echo "== clang++, AddressSanitizer + UndefinedBehaviorSanitizer"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
configure build/clang-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize"
cmake --build build/clang-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/clang-asan --output-on-failure --no-tests=error -j "$jobs" -E '^console\.jobs\.'
# The parallel runs' tests fork workers from a console with threads. Under load, a thread that a test
# starts in a worker can wait for ever on a lock of AddressSanitizer's allocator (clang 14's runtime),
# which another thread of the console held at the fork: seen with gdb, in the allocator's Refill. Not a
# fault of ours, and never seen in the g++ build, which runs these tests with no second try; here a part
# that fails gets one more run.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/clang-asan --output-on-failure --no-tests=error -j "$jobs" -R '^console\.jobs\.' \
    --repeat until-pass:2

echo "== reliability: valgrind leak checks and figures"
./scripts/test-reliability.sh build/gcc build/clang-asan

echo "== clang++, ThreadSanitizer (concurrency tests)"
tsan="-fsanitize=thread"
configure build/clang-tsan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$tsan" -DCMAKE_EXE_LINKER_FLAGS="$tsan" -DCMAKE_SHARED_LINKER_FLAGS="$tsan"
cmake --build build/clang-tsan -j "$jobs" --target unit_TestDriverConcurrency_test unit_CheckConcurrency_test unit_DeathCheckConcurrency_test \
    zuvconsole console_gathering_tests
# High mmap randomisation on newer kernels breaks TSan's memory layout; run without it.
TSAN_OPTIONS=halt_on_error=1 setarch "$(uname -m)" -R \
    ctest --test-dir build/clang-tsan --output-on-failure --no-tests=error -L concurrency -j "$jobs"

echo "== libFuzzer targets, ${FUZZ_SECONDS:-60} s each"
./scripts/test-fuzz.sh
echo "test.sh: passed in ${SECONDS} s"
