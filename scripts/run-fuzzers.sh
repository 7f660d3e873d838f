#!/usr/bin/env bash
# Runs every fuzz target of a `make fuzz` build for a set time, starting from
# the seeds in fuzz/seeds. New inputs collect in <build>/corpus, inputs that
# fail in <build>/findings; the script fails when any target found one.
set -uo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
seeds=$(dirname "$0")/../fuzz/seeds
failed=0
ran=0
for fuzzer in "$build"/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  name=${fuzzer##*/fuzz_}
  ran=1
  mkdir -p "$build/corpus/$name" "$build/findings"
  echo "== $name: $seconds s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$name-" "$build/corpus/$name" "$seeds/$name" 2>"$build/$name.log"; then
    failed=1
    echo "   finding: see $build/$name.log and $build/findings/"
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb' "$build/$name.log" | sed 's/^/   /'
done
[ $ran -eq 1 ] || { echo "no fuzz targets in $build/fuzz"; exit 1; }
exit $failed
