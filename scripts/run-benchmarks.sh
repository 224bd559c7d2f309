#!/usr/bin/env bash
# Runs every benchmark program that the build produced. Programs that drive the real X11 clipboard
# (bench_capture, bench_app_capture) run under a private Xvfb when no display is available.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
found=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  if { [ "$(basename "$b")" = bench_capture ] || [ "$(basename "$b")" = bench_app_capture ]; } &&
     [ -z "${DISPLAY:-}" ]; then
    "$here/with-xvfb.sh" "$b" --benchmark_min_time=0.2
  else
    "$b" --benchmark_min_time=0.2
  fi
done
[ $found -eq 1 ] || { echo "no benchmark programs were built (is libbenchmark-dev installed?)"; exit 1; }
