#!/bin/sh
# The game where there is no display to open a window on: one line on standard error naming
# what was tried, exit code 1, and no waiting. Once with no desktop named at all, once with
# names that lead nowhere (no X server there, a Wayland socket without XDG_RUNTIME_DIR).
set -u
garden=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT

check() {  # what is tried, env arguments...
  what=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$@" \
    timeout 15 "$garden" 2>"$err" >/dev/null </dev/null
  status=$?
  if [ "$status" -ne 1 ]; then
    echo "FAIL ($what): exit code $status, expected 1 (124: it did not end within 15 s)"
    cat "$err"
    exit 1
  fi
  if [ "$(wc -l <"$err")" -ne 1 ] || ! grep -q "^garden: no display is available ($what)" "$err"; then
    echo "FAIL ($what): standard error is not the one line that says no display is available:"
    cat "$err"
    exit 1
  fi
  echo "ok: $(cat "$err")"
}

check "DISPLAY unset, WAYLAND_DISPLAY unset"
check "DISPLAY=:9876, WAYLAND_DISPLAY=wayland-9876" DISPLAY=:9876 WAYLAND_DISPLAY=wayland-9876
