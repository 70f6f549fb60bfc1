#!/bin/sh
# Runs every benchmark against the programs in the build directory given;
# BENCH_QUICK=1 for a short run. The terminal benchmark's table includes
# the Tab benchmark (completion_bench.py, which also runs alone); the jobs
# benchmark (jobs_bench.py) has a table of its own.
set -e
build=${1:-build}
here=$(dirname "$0")
echo "load before: $(uptime)"
python3 "$here/terminal_bench.py" "$build"
if [ -n "$BENCH_QUICK" ]; then
  export MEMORY_BENCH_COMMANDS=${MEMORY_BENCH_COMMANDS:-2000} MEMORY_BENCH_ROUNDS=${MEMORY_BENCH_ROUNDS:-1}
fi
python3 "$here/memory_bench.py" "$build"
python3 "$here/jobs_bench.py" "$build"
echo "load after: $(uptime)"
