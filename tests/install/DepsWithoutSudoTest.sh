#!/usr/bin/env bash
# scripts/install-deps.sh on a machine where packages are missing and the
# user is not root and may not use sudo, either because there is no sudo or
# because sudo refuses this user: it names the missing packages and the one
# command to run as root, stops with a failure, and runs no apt at all.
# The machine is stood in for by a PATH of small programs: dpkg-query says
# two packages are missing, id says the user is not root, and sudo, where
# there is one, refuses as it does a user outside the sudoers file.
#
#   DepsWithoutSudoTest.sh <scripts/install-deps.sh>
set -uo pipefail

script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL ($case): $*" >&2
  failures=$((failures + 1))
}

for case in "no sudo" "sudo refuses"; do
  bin=$work/$RANDOM
  mkdir -p "$bin"
  for tool in bash grep cat; do ln -s "$(command -v $tool)" "$bin/$tool"; done
  cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
case "${@: -1}" in
  cmake|appstream) exit 1 ;;
  *) printf 'install ok installed' ;;
esac
STUB
  printf '#!/bin/bash\necho 1000\n' >"$bin/id"
  for apt in apt-get apt; do
    printf '#!/bin/bash\necho ran >>"%s/apt-ran"\n' "$bin" >"$bin/$apt"
  done
  if [ "$case" = "sudo refuses" ]; then
    printf '#!/bin/bash\necho ran >>"%s/sudo-ran"\necho "Sorry, user learner may not run sudo on debian." >&2\nexit 1\n' \
      "$bin" >"$bin/sudo"
  fi
  chmod +x "$bin"/*

  PATH=$bin "$bin/bash" "$script" >"$bin/out" 2>"$bin/err"
  rc=$?
  before=$failures
  [ $rc -ne 0 ] || fail "the script succeeded although nothing could be installed"
  [ ! -e "$bin/apt-ran" ] || fail "the script ran apt without root"
  grep -q "sudo: command not found" "$bin/err" && fail "the script calls a sudo that is not there"
  if [ "$case" = "sudo refuses" ]; then
    grep -q "may not run sudo" "$bin/err" || fail "sudo's own refusal is not shown"
  fi
  grep -q "^  cmake appstream$" "$bin/err" || fail "the missing packages are not named"
  grep -qF "su -c 'apt-get update && apt-get install -y --no-install-recommends cmake appstream'" "$bin/err" ||
    fail "the command to run as root is not given"
  if [ $failures -gt $before ]; then
    echo "--- what the script said:" >&2
    cat "$bin/out" "$bin/err" >&2
  fi
done
[ $failures -eq 0 ] || exit 1
echo "install-deps.sh without a sudo it may use stops and says what to run as root"
