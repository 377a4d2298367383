#!/bin/bash
# Runs a test module in zuvconsole under Bazel: run_module.sh CONSOLE MODULE [OPTION]... [-- COMMAND...]
# (test.run when no command is given). Bazel's test protocol reaches the console through the
# environment (docs/bazel.md).
console=$1
module=$2
shift 2
arguments=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    arguments+=("$1")
    shift
done
[ $# -gt 0 ] && shift
[ $# -eq 0 ] && set -- test.run
for command in "$@"; do
    arguments+=(-c "$command")
done
exec "$console" "${arguments[@]}" "$module"
