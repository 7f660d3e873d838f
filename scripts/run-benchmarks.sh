#!/usr/bin/env bash
# Runs every benchmark program that the build produced; each prints its own
# `ratio <name> <measured> goal <goal>` lines.
set -uo pipefail
build=${1:-build}
shopt -s nullglob
ran=0
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  "$b" || echo "benchmark $(basename "$b") failed"
  ran=1
done
[ $ran -eq 1 ] || echo "no benchmarks built yet"
