#!/bin/sh
# Runs every fuzz target built in the given directory for a while, starting
# from its saved inputs. New inputs go to the build directory; a crash input
# is kept there too, to be added to tests/fuzz/corpus/<target>/ with its fix.
# Usage: run_targets.sh BUILD_DIR SECONDS_PER_TARGET
set -u
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in "$build"/tests/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  mkdir -p "$build/fuzz-corpus/$name" "$build/fuzz-crashes"
  echo "fuzzing $name for $seconds s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/fuzz-crashes/$name-" "$build/fuzz-corpus/$name" "$here/corpus/$name" \
       > "$build/fuzz-$name.log" 2>&1; then
    echo "FAIL: $name found a fault; see $build/fuzz-$name.log and $build/fuzz-crashes/"
    status=1
  fi
  grep -E "^stat::number_of_executed_units" "$build/fuzz-$name.log" | sed "s/^/  $name /"
done
exit $status
