#!/usr/bin/env bash
# Runs each libFuzzer target (clang, ASan, UBSan) for FUZZ_SECONDS, default 60; fails when one crashes.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
# Copies of the corpora, new inputs and crash files all stay in here, never in the repository.
build=${FUZZ_BUILD_DIR:-build/fuzz}
targets=(PathSelection TextConversion ConsoleLines)
declare -A dictionaries=([PathSelection]=fuzz/dictionaries/path.dict [ConsoleLines]=fuzz/dictionaries/console.dict)

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZUVUNITTESTING_BUILD_FUZZERS=ON -DZUVUNITTESTING_WERROR=ON \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
    >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
failed=()
for target in "${targets[@]}"; do
    work="$build/fuzz-runs/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp fuzz/corpus/"$target"/* "$work/corpus/"
    options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/artifacts/")
    if [ -n "${dictionaries[$target]:-}" ]; then
        options+=(-dict="${dictionaries[$target]}")
    fi
    echo "== fuzz_$target for ${seconds}s"
    if ! "$build/fuzz/fuzz_$target" "${options[@]}" "$work/corpus" >"$work/log" 2>&1; then
        tail -n 60 "$work/log"
        echo "fuzz_$target failed; its input is in $work/artifacts/" >&2
        failed+=("$target")
    else
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "test-fuzz: failures in ${failed[*]}" >&2
    exit 1
fi
echo "test-fuzz: all targets ran ${seconds}s without a crash"
