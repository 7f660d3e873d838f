#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tralmona
# need, and only those that are missing. Nothing else is fetched.
# desktop-file-utils and appstream check the installed desktop entry and
# metainfo in the install test; dpkg-dev (dpkg-shlibdeps, dpkg-buildflags)
# and file let `make package` find the package's dependencies.
# valgrind (callgrind) counts the instructions of the benchmarks whose goals
# lie within a few per cent of 1.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  qt6-declarative-dev
  libqt6sql6-sqlite
  libsqlite3-dev sqlite3
  googletest libgtest-dev libgmock-dev
  fonts-liberation fonts-dejavu-core
  clang libclang-rt-14-dev
  desktop-file-utils appstream
  dpkg-dev file
  postgresql postgresql-common libpq-dev
  valgrind
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

# Where only root can install them: say what, and how, then stop.
tell_how_as_root() {
  {
    echo "Tralmona needs these Debian packages, which are not installed:"
    echo "  ${missing[*]}"
    echo "$1 Run this one command as root"
    echo "(su asks for root's password), then run make again:"
    echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'"
  } >&2
  exit 1
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || tell_how_as_root "You are not root and this machine has no sudo."
  # sudo may be there for users other than this one; it says so itself.
  sudo -v || tell_how_as_root "You are not root and sudo does not let you install packages."
  as_root=(sudo)
fi
echo "Installing missing packages: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
