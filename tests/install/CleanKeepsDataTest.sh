#!/usr/bin/env bash
# `make clean` removes what was built but the learner's database in the
# build's bin/Data/ (with its journal and WAL files), and every other build
# folder; `make distclean` removes it all. Run on build folders made up for
# the test, never the real ones.
#
#   CleanKeepsDataTest.sh <source dir>
set -uo pipefail

source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
folders=(BUILD=$build FUZZ_BUILD=$work/fuzz TSAN_BUILD=$work/tsan PACKAGE_BUILD=$work/package)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

made_up_build() {
  mkdir -p "$build/bin/Data" "$build/data/sample" "$work/fuzz" "$work/tsan" "$work/package"
  touch "$build/CMakeCache.txt" "$build/build.ninja" "$build/bin/tralmona" "$build/data/sample/x.o" \
    "$work/fuzz/f" "$work/tsan/t" "$work/package/tralmona_0.0.1_amd64.deb"
  echo "the learner's rows" >"$build/bin/Data/db1.mdb"
  touch "$build/bin/Data/db1.mdb-wal" "$build/bin/Data/db1.mdb-shm"
}

made_up_build
make -s -C "$source_dir" clean "${folders[@]}" >"$work/clean.log" 2>&1 || { cat "$work/clean.log" >&2; fail "make clean failed"; }
[ "$(cat "$build/bin/Data/db1.mdb" 2>/dev/null)" = "the learner's rows" ] || fail "make clean lost the learner's database"
for kept in db1.mdb-wal db1.mdb-shm; do
  [ -f "$build/bin/Data/$kept" ] || fail "make clean removed $kept, which holds the learner's last changes"
done
left=$(cd "$work" && find build fuzz tsan package -mindepth 0 2>/dev/null | grep -v '^build/bin/Data' | sort | tr '\n' ' ')
[ "$left" = "build build/bin " ] || fail "make clean left: $left"

made_up_build
make -s -C "$source_dir" distclean "${folders[@]}" >"$work/distclean.log" 2>&1 || fail "make distclean failed"
for folder in build fuzz tsan package; do
  [ ! -e "$work/$folder" ] || fail "make distclean left $folder"
done

[ $failures -eq 0 ] || exit 1
echo "make clean keeps the learner's database; make distclean removes everything"
