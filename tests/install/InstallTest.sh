#!/usr/bin/env bash
# Installs the build into a fresh prefix, as `cmake --install` does for a
# user, and checks what a desktop and a learner meet there: the installed
# tree, the desktop entry and metainfo as their validators read them, the
# installed program's --version, and the learner's own copy of the database
# made at the first start and kept at the next.
#
#   InstallTest.sh <build dir> <tralmona_make_database> <db1.sql> <version>
set -uo pipefail

build=$1 make_database=$2 sample_script=$3 version=$4
id=io.github.tralmona.Tralmona

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install into $prefix" >&2
  exit 1
fi

# ---- the tree ----
for file in bin/tralmona share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/man/man1/tralmona.1.gz share/doc/tralmona/copyright; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/tralmona" ] || fail "bin/tralmona cannot be run"

# A PNG's width and height are the two big-endian words after its IHDR tag.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -f "$icon" ]; then
    fail "no ${size}-pixel icon"
  elif [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    fail "the ${size}-pixel icon is not a PNG file"
  elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
    fail "the ${size}-pixel icon is $(png_size "$icon")"
  fi
done

# No database is installed: the program makes the learner's from the sample
# built into it, never from the build's own bin/Data/db1.mdb.
[ -z "$(find "$prefix" -name 'db1.mdb*')" ] || fail "a database file is installed: $(find "$prefix" -name 'db1.mdb*')"
"$make_database" "$sample_script" "$work/fresh.mdb" >/dev/null || fail "cannot make a fresh sample"
sample_dump=$(sqlite3 "$work/fresh.mdb" .dump)

# ---- what the desktop reads ----
desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || { cat "$work/desktop.log" >&2; fail "desktop-file-validate"; }
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the installed icon"
# By its full path: the menu finds it even where PREFIX/bin is not on the PATH.
exec_line=$(grep '^Exec=' "$desktop")
[ "$exec_line" = "Exec=$prefix/bin/tralmona" ] || fail "the desktop entry starts '$exec_line', not the installed program"

appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate --no-net"; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not name the installed desktop entry"
grep -q "<project_license>MIT</project_license>" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not name the MIT licence"
grep -q "^License: Expat$" "$prefix/share/doc/tralmona/copyright" ||
  fail "the copyright file does not name the Expat (MIT) licence"

man_page=$(gzip -dc "$prefix/share/man/man1/tralmona.1.gz") || fail "the manual page is not gzip"
for option in help version reset-data trace-file connect create-sample learners reset-sample; do
  grep -qF -- "\\-\\-${option//-/\\-}" <<<"$man_page" || fail "the manual page does not describe --$option"
done

# ---- the installed program ----
# Started headless with a home of its own, never the user's.
export QT_QPA_PLATFORM=offscreen HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
program=$prefix/bin/tralmona

out=$(timeout 30 "$program" --version 2>"$work/version.err")
rc=$?
[ $rc -eq 0 ] || fail "tralmona --version exited $rc: $(cat "$work/version.err")"
[ "$out" = "Tralmona $version" ] || fail "tralmona --version printed '$out', not 'Tralmona $version'"

# TRALMONA_QUIT_AFTER_START=1: the program starts, opens its database as a
# chapter would, prints "database: <the file opened>" and ends by itself.
start() {
  TRALMONA_QUIT_AFTER_START=1 timeout 30 "$program" 2>"$work/start.err"
}

# The learner's own copy. The data folder is the prefix's share folder, as
# with `make install PREFIX=$HOME/.local`.
export XDG_DATA_HOME=$prefix/share
learner=$XDG_DATA_HOME/tralmona/Data/db1.mdb
if ! opened=$(start); then
  fail "the first start failed: $(cat "$work/start.err")"
elif [ ! -f "$learner" ]; then
  fail "the first start made no copy at $learner"
else
  [ "$opened" = "database: $learner" ] || fail "the program says '$opened', not that it opens $learner"
  [ "$(sqlite3 "$learner" .dump)" = "$sample_dump" ] || fail "the learner's copy is not the sample"

  # What a learner saves in chapter 3.5 stays for the next start.
  changed="UPDATE tbl_Korisnici SET Ime = 'Đurđa' WHERE UserID = (SELECT min(UserID) FROM tbl_Korisnici)"
  read_back="SELECT Ime FROM tbl_Korisnici WHERE UserID = (SELECT min(UserID) FROM tbl_Korisnici)"
  sqlite3 "$learner" "$changed"
  if ! opened=$(start); then
    fail "the second start failed: $(cat "$work/start.err")"
  else
    [ "$opened" = "database: $learner" ] || fail "the second start says '$opened'"
    [ "$(sqlite3 "$learner" "$read_back")" = "Đurđa" ] || fail "the second start lost the learner's change"
  fi

  # Starting over: the whole data folder deleted, as a learner would. The
  # next start makes the copy afresh, and --reset-data works as well.
  rm -rf "$XDG_DATA_HOME/tralmona"
  if ! opened=$(start); then
    fail "the start after the data folder was deleted failed: $(cat "$work/start.err")"
  else
    [ "$(sqlite3 "$learner" .dump)" = "$sample_dump" ] || fail "the copy made afresh is not the sample"
  fi
  rm -rf "$XDG_DATA_HOME/tralmona"
  if ! timeout 30 "$program" --reset-data >"$work/reset.out" 2>"$work/reset.err"; then
    fail "--reset-data after the data folder was deleted failed: $(cat "$work/reset.err")"
  else
    [ "$(sqlite3 "$learner" .dump)" = "$sample_dump" ] || fail "--reset-data made no sample at $learner"
  fi
fi

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the installed tree in $prefix is complete"
