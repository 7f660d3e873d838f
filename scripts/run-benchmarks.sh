#!/usr/bin/env bash
# Runs every benchmark program that the build produced; each prints its own
# `ratio <name> <measured> goal <goal>` lines.
set -uo pipefail
build=${1:-build}
# Without a session's runtime folder Qt would make runtime-<user> in the
# temporary folder and leave it there; the build holds one instead.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$build/bench/runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi
shopt -s nullglob
ran=0
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  "$b" || echo "benchmark $(basename "$b") failed"
  ran=1
done
[ $ran -eq 1 ] || echo "no benchmarks built yet"
