#!/usr/bin/env bash
# Starts Corvane on the current X display; with none (or one that does not answer), starts a private
# Xvfb with a window manager and a tray host and runs there until Corvane quits.
#   run.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
bin="$build/src/app/corvane"
if [ ! -x "$bin" ]; then
  echo "run.sh: $bin not found; build the corvane target first." >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$bin"
fi
echo "No usable X display: starting Corvane on a private Xvfb with a window manager and a tray host" \
  "(display picked by scripts/with-xvfb.sh). Quit Corvane or press Ctrl+C to stop."
exec "$here/with-xvfb.sh" "$bin"
