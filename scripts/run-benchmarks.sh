#!/usr/bin/env bash
# Runs every benchmark program that the build produced. Programs that drive the real X11 clipboard
# (bench_capture, bench_app_capture, bench_app_history_costs) run under a private Xvfb when no display is available.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
found=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  case "$(basename "$b")" in
    bench_capture | bench_app_capture | bench_app_history_costs) on_clipboard=1 ;;
    *) on_clipboard=0 ;;
  esac
  if [ $on_clipboard -eq 1 ] &&
     [ -z "${DISPLAY:-}" ]; then
    "$here/with-xvfb.sh" "$b" --benchmark_min_time=0.2
  else
    "$b" --benchmark_min_time=0.2
  fi
done
[ $found -eq 1 ] || { echo "no benchmark programs were built (is libbenchmark-dev installed?)"; exit 1; }
