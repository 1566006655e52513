#!/bin/sh
# The SDL backend tests once more on a virtual X server through SDL's x11 driver, with
# keys and pointer moves typed on it by xdotool. Usage: sdl_backend_x11.sh [build-dir]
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
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk ./tests/backend_tests
