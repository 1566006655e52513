#!/bin/sh
# The backend's real-display tests on a virtual X server through SDL's x11 driver, with keys
# and pointer moves typed on it by xdotool. The other backend tests run under the dummy driver:
# on X they would see each other's stray window events. Usage: sdl_backend_x11.sh [build-dir]
# Exits 77 (skipped) when there is no virtual X server to run on.
set -u
build=${1:-build}
tests="$build/tests/backend_tests"

if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: no virtual X server (xvfb-run, Xvfb)"
  exit 77
fi
if [ ! -x "$tests" ]; then
  echo "no $tests: build the backend tests first" >&2
  exit 1
fi
if ! command -v xdotool >/dev/null 2>&1; then
  echo "note: no xdotool, the typed-input checks will be skipped"
fi

# Run from the build folder, where the built game files are.
cd "$build" || exit 1
# An X server resets when its last client leaves, and a client connecting during the reset is
# refused. Every test opens and closes its own connection, so one idle client holds the server
# up for the whole run.
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  xprop -root -spy >/dev/null 2>&1 &
  holder=$!
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk ./tests/backend_tests --gtest_filter="RealDisplayTest.*"
  status=$?
  kill "$holder" 2>/dev/null
  exit "$status"'

