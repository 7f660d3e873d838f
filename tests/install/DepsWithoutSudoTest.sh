#!/usr/bin/env bash
# scripts/install-deps.sh on a machine where packages are missing and the
# user is neither root nor has sudo: it names the missing packages and the
# one command to run as root, stops with a failure, and runs no apt at all.
# The machine is stood in for by a PATH of small programs: dpkg-query says
# two packages are missing, id says the user is not root.
#
#   DepsWithoutSudoTest.sh <scripts/install-deps.sh>
set -uo pipefail

script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir -p "$bin"
for tool in bash grep cat; do ln -s "$(command -v $tool)" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
case "${@: -1}" in
  cmake|appstream) exit 1 ;;
  *) printf 'install ok installed' ;;
esac
STUB
cat >"$bin/id" <<'STUB'
#!/bin/bash
echo 1000
STUB
for apt in apt-get apt; do
  printf '#!/bin/bash\necho ran >>"%s/apt-ran"\n' "$work" >"$bin/$apt"
done
chmod +x "$bin"/*

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

PATH=$bin "$bin/bash" "$script" >"$work/out" 2>"$work/err"
rc=$?
[ $rc -ne 0 ] || fail "the script succeeded although nothing could be installed"
[ ! -e "$work/apt-ran" ] || fail "the script ran apt without root"
grep -q "sudo: command not found" "$work/err" && fail "the script still calls sudo"
grep -q "^  cmake appstream$" "$work/err" || fail "the missing packages are not named"
grep -qF "su -c 'apt-get update && apt-get install -y --no-install-recommends cmake appstream'" "$work/err" ||
  fail "the command to run as root is not given"
if [ $failures -gt 0 ]; then
  echo "--- what the script said:" >&2
  cat "$work/out" "$work/err" >&2
  exit 1
fi
echo "install-deps.sh without sudo stops and says what to run as root"
