#!/bin/sh
# Runs every benchmark against the programs in the build directory given.
set -e
build=${1:-build}
here=$(dirname "$0")
python3 "$here/terminal_bench.py" "$build"
python3 "$here/completion_bench.py" "$build"
python3 "$here/memory_bench.py" "$build"
