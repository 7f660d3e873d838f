#!/usr/bin/env bash
# `make uninstall PREFIX=...` after `cmake --install`, with the build
# folder out of the way: every installed file and the folders left empty
# go, the learner's own database under the prefix stays, and a line of the
# list that points outside the prefix removes nothing. Without an install
# it says so and fails.
#
#   UninstallTest.sh <source dir> <build dir>
set -uo pipefail

source_dir=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
manifest=$prefix/lib/tralmona/install_manifest.txt
[ -f "$manifest" ] || fail "the install keeps no list of its files in $manifest"
grep -qx "$prefix/bin/tralmona" "$manifest" || fail "the list does not name the program"
mkdir -p "$prefix/share/tralmona/Data"
echo "the learner's rows" >"$prefix/share/tralmona/Data/db1.mdb"
echo "not ours" >"$work/outside"
echo "$work/outside" >>"$manifest"

make -s -C "$source_dir" uninstall "PREFIX=$prefix" BUILD="$work/no-build" >"$work/uninstall.log" 2>&1 ||
  fail "make uninstall failed"
left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./share ./share/tralmona ./share/tralmona/Data ./share/tralmona/Data/db1.mdb " ] ||
  fail "make uninstall left: $left"
[ -f "$work/outside" ] || fail "make uninstall removed a file outside the prefix"

make -s -C "$source_dir" uninstall "PREFIX=$work/nothing-here" >"$work/again.log" 2>&1 &&
  fail "make uninstall succeeded where nothing was installed"
grep -q "not installed in $work/nothing-here" "$work/again.log" || fail "make uninstall does not say that nothing is installed there"

if [ $failures -gt 0 ]; then
  cat "$work/uninstall.log" "$work/again.log" >&2
  exit 1
fi
echo "make uninstall removes what was installed and keeps the learner's database"
