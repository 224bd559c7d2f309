#!/usr/bin/env bash
# Runs one command under a private X server with a window manager and a tray host, then tears them
# down. Used by the desktop tests and by `make run` when no display is available.
#   with-xvfb.sh command args...
# CORVANE_NO_WM=1 starts no window manager (windows stay where the application puts them);
# CORVANE_NO_TRAY=1 starts no tray host.
set -uo pipefail

# The server picks a free display number itself and reports it, so parallel runs never collide.
# Each start-up step waits for its sign of life up to a minute (steps of 50 ms): on a busy machine the
# server, the window manager and the tray host can take many seconds.
steps=1200
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 $steps); do
  [ -s "$numfile" ] && break
  sleep 0.05
done
num=$(tr -d '[:space:]' <"$numfile")
rm -f "$numfile"
if [ -z "$num" ]; then
  echo "with-xvfb.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":${num}"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

pids=()
if [ "${CORVANE_NO_WM:-0}" != "1" ] && command -v matchbox-window-manager >/dev/null; then
  # The tray host starts only once the window manager has taken over: a panel mapped before that is
  # stretched to the screen's width without being moved back, which puts the icons off screen. A window
  # manager that died on start-up (seen on a heavily loaded machine) is started again, a few times.
  for _attempt in 1 2 3; do
    matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 $steps); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -0 "$wm_pid" 2>/dev/null && break
    echo "with-xvfb.sh: the window manager ended on start-up; starting it again" >&2
  done
  pids+=("$wm_pid")
fi
if [ "${CORVANE_NO_TRAY:-0}" != "1" ] && command -v trayer >/dev/null; then
  trayer --edge top --align right --widthtype pixel --width 120 --height 28 >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 $steps); do
    xwininfo -root -tree 2>/dev/null | grep -aq '("panel" "trayer")' && break
    sleep 0.05
  done
fi

cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

"$@"
rc=$?
exit $rc
