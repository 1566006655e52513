#!/usr/bin/env bash
# ./setup.sh play   installs what the game needs that is missing, builds the game alone, and
#                   starts it in this folder, where files/ then holds the built atlas and
#                   icons and the save file sf.dat
# ./setup.sh test   installs what the game and its tests need that is missing, builds
#                   everything, and runs every test
# ./setup.sh web [PORT]
#                   installs what the browser build needs that is missing, builds the page
#                   into build-web/site/ (tools/web-build.sh) and serves it on
#                   http://127.0.0.1:PORT/ (8000 unless given) until interrupted
set -euo pipefail
cd "$(dirname "$0")"
build=${BUILD_DIR:-build}
jobs=$(nproc)

case "${1:-}" in
  play) tests=OFF ;;
  test) tests=ON ;;
  web)
    port=${2:-8000}
    tools/install-deps.sh web
    tools/web-build.sh
    site=${BUILD_DIR:-build-web}/site
    echo "The garden is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
    ;;
  *)
    echo "usage: $0 play|test|web [PORT]" >&2
    exit 2
    ;;
esac

tools/install-deps.sh "$1"
# The folder may have been configured for the other command before: say which each time.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGARDEN_TESTS=$tests \
  -DGARDEN_BENCHMARKS=$tests ${CMAKE_ARGS:-} >/dev/null

if [ "$1" = play ]; then
  cmake --build "$build" -j "$jobs" --target garden
  # Started here, the game keeps its files in this folder's files/.
  mkdir -p files
  cp "$build"/files/*.dds files/
  exec "$build/program/garden"
fi
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
