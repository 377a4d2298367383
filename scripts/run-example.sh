#!/usr/bin/env bash
# The main job: builds the console and the example test module, then opens the console on it.
# On a terminal the console is interactive; otherwise it lists and runs the example tests and exits.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

cmake -S . -B build/example -G Ninja -DCMAKE_BUILD_TYPE=Release -DZUVUNITTESTING_BUILD_TESTS=OFF >/dev/null
cmake --build build/example --target zuvconsole example_tests >/dev/null

console=build/example/console/zuvconsole
module=build/example/examples/libexample_tests.so
if [ -t 0 ] && [ -t 1 ]; then
    exec "$console" "$module"
fi
exec "$console" -c "test.list" -c "test.run" "$module"
