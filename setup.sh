#!/usr/bin/env bash
# ./setup.sh play   installs what is missing, builds, and starts the game in this folder, where
#                   files/ then holds the built atlas and icons and the save file sf.dat
# ./setup.sh test   installs what is missing, builds, and runs every test
set -euo pipefail
cd "$(dirname "$0")"
build=${BUILD_DIR:-build}
jobs=$(nproc)

case "${1:-}" in
  play | test) ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac

tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$jobs"

if [ "$1" = play ]; then
  # The game finds its files relative to its working directory.
  mkdir -p files
  cp "$build"/files/*.dds files/
  exec "$build/program/garden"
fi
ctest --test-dir "$build" --output-on-failure -j "$jobs"
