#!/usr/bin/env bash
# Runs one command under a private X server with a window manager and a tray host, then tears them
# down. Used by the desktop tests and by `make run` when no display is available.
#   with-xvfb.sh [--keep-open] command args...
set -uo pipefail

pick_display() {
  for n in $(seq 90 190); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then echo "$n"; return; fi
  done
  echo 99
}

num=$(pick_display)
Xvfb ":${num}" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X${num}" ] && break
  sleep 0.05
done
export DISPLAY=":${num}"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

pids=()
if command -v matchbox-window-manager >/dev/null; then
  matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
  pids+=($!)
fi
if [ "${CORVANE_NO_TRAY:-0}" != "1" ] && command -v trayer >/dev/null; then
  trayer --edge top --align right --widthtype pixel --width 120 --height 28 >/dev/null 2>&1 &
  pids+=($!)
fi
sleep 0.5

cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

"$@"
rc=$?
exit $rc
