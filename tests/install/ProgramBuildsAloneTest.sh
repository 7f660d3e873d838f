#!/usr/bin/env bash
# `make run` and `make reset-data` build the target `program`, and only it:
# the program and the sample beside it, nothing of the tests, benchmarks or
# fuzz targets, so that a fresh clone's window appears as soon as the program
# is linked and a reset after `make clean` does not build the whole tree.
#
#   ProgramBuildsAloneTest.sh <source dir> <build dir>
set -uo pipefail

source_dir=$1 build=$2
cd "$build" || exit 1
failures=0
query=$(ninja -t query program 2>&1)
grep -qx "    bin/tralmona" <<<"$query" || { echo "FAIL: the target program does not build bin/tralmona: $query" >&2; failures=1; }
# Everything it is made from, each path relative to the build or the source.
inputs=$(ninja -t inputs program | sed -e "s|^$build/||" -e "s|^$source_dir/||") ||
  { echo "FAIL: ninja cannot list what the program needs" >&2; exit 1; }
extra=$(grep -E '^(tests|bench|fuzz)/' <<<"$inputs" | head -5)
[ -z "$extra" ] || { echo "FAIL: building the program also builds: $extra" >&2; failures=1; }
# What make would run for each goal: the build of `program` and no other.
for goal in run reset-data; do
  builds=$(make -n -s -C "$source_dir" "$goal" BUILD="$build" | grep -E '^cmake --build ')
  [[ "$builds" =~ ^"cmake --build $build --target program -j "[0-9]+$ ]] ||
    { echo "FAIL: make $goal builds: $builds" >&2; failures=1; }
done
[ $failures -eq 0 ] || exit 1
echo "the program builds without the tests, benchmarks and fuzz targets"
