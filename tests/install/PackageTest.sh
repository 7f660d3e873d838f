#!/usr/bin/env bash
# The Debian package that `make package` makes, made here from the test's
# own build by the same CPack rules: it holds the installed tree under /usr,
# its program is stripped, it depends on the libraries the program links
# (found by dpkg-shlibdeps) and on the windows' fonts, and the program
# unpacked from it runs.
#
#   PackageTest.sh <build dir> <version>
set -uo pipefail

build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
deb=$(ls "$work"/out/tralmona_"$version"_*.deb 2>/dev/null)
[ -f "$deb" ] || { echo "FAIL: no tralmona_${version}_<arch>.deb" >&2; exit 1; }

id=io.github.tralmona.Tralmona
contents=$(dpkg-deb -c "$deb" | awk '{ print $1, $6 }')
for file in usr/bin/tralmona usr/share/applications/$id.desktop \
  usr/share/metainfo/$id.metainfo.xml usr/share/icons/hicolor/256x256/apps/$id.png \
  usr/share/man/man1/tralmona.1.gz usr/share/doc/tralmona/copyright usr/share/doc/tralmona/changelog.gz; do
  grep -q " \./$file$" <<<"$contents" || fail "the package holds no /$file"
done
# The program makes each learner's database from the sample built into it.
! grep -q "db1\.mdb" <<<"$contents" || fail "the package holds a database file"
grep -q "^-rwxr-xr-x \./usr/bin/tralmona$" <<<"$contents" || fail "/usr/bin/tralmona is not 0755"
odd=$(grep -v -E '^(drwxr-xr-x .*/|-rw-r--r-- .*|-rwxr-xr-x \./usr/bin/tralmona)$' <<<"$contents")
[ -z "$odd" ] || fail "files with unusual permissions: $odd"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 libstdc++6 libc6 fonts-liberation fonts-dejavu-core libpq5; do
  tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$needed" || fail "Depends lacks $needed: $depends"
done

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
program=$work/root/usr/bin/tralmona
file "$program" | grep -q ", stripped" || fail "the packaged program is not stripped"
if readelf -S "$program" | grep -q ' \.comment '; then fail "the packaged program keeps its .comment section"; fi
grep -qx "Exec=/usr/bin/tralmona" "$work/root/usr/share/applications/$id.desktop" ||
  fail "the packaged desktop entry does not start /usr/bin/tralmona"
[ ! -e "$work/root/usr/lib/tralmona/install_manifest.txt" ] || fail "the package holds an install list of its own"
out=$("$program" --version 2>&1)
[ "$out" = "Tralmona $version" ] || fail "the packaged program's --version printed '$out'"

[ $failures -eq 0 ] || exit 1
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $depends"
