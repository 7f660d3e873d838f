#!/usr/bin/env bash
# Removes what `make install PREFIX=...` (or `cmake --install`) put into
# PREFIX, as listed in PREFIX/lib/tralmona/install_manifest.txt, and the
# folders that are left empty. Only files inside PREFIX are removed; a
# learner's own database beside them is not in the list and stays.
#
#   uninstall.sh <prefix>
set -euo pipefail

prefix=${1:?the prefix to uninstall from}
prefix=$(realpath -m -- "$prefix")
manifest=$prefix/lib/tralmona/install_manifest.txt
if [ ! -f "$manifest" ]; then
  echo "Tralmona is not installed in $prefix: there is no $manifest." >&2
  echo "Give the PREFIX it was installed with: make uninstall PREFIX=..." >&2
  exit 1
fi

folders=()
while IFS= read -r file; do
  [ -n "$file" ] || continue
  case "$file" in
    "$prefix"/*) ;;
    *) echo "Left alone, since it lies outside $prefix: $file" >&2; continue ;;
  esac
  if [ -f "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "Removed $file"
  fi
  folders+=("$(dirname -- "$file")")
done <"$manifest"
rm -f -- "$manifest"

# Each folder a file was in, and its parents up to the prefix, once empty.
for folder in "${folders[@]}"; do
  while [ "$folder" != "$prefix" ] && [ "${folder#"$prefix"/}" != "$folder" ] && rmdir -- "$folder" 2>/dev/null; do
    folder=$(dirname -- "$folder")
  done
done
echo "Tralmona is uninstalled from $prefix."
