#!/usr/bin/env bash
# Starts Corvane on the current X display; with none, starts a private Xvfb with a window manager
# and a tray host and runs there until Corvane quits.
set -euo pipefail
build=${1:-build}
bin="$build/src/app/corvane"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$bin"
fi
echo "No X display found: starting Corvane under Xvfb (display picked by scripts/with-xvfb.sh) with a window manager and a tray host."
exec "$(dirname "$0")/with-xvfb.sh" "$bin"
