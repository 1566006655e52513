#!/bin/sh
# The game with no display to open a window on: one clear line on standard error, exit code 0,
# and no waiting.
set -u
garden=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$garden" 2>"$err" >/dev/null
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: exit code $status, expected 0 (124: it did not end)"; cat "$err"; exit 1
fi
if ! grep -q "no display is available" "$err"; then
  echo "FAIL: standard error does not say that no display is available:"; cat "$err"; exit 1
fi
echo "ok: $(cat "$err")"
