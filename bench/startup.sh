#!/usr/bin/env bash
# Start-up as a player meets it, timed from outside the game on a virtual X server of its own
# with a window manager: launch -> the screen-mode dialog drawn, Enter -> the title on screen,
# the resident size in the title and Esc -> the process's end, each run and their medians, and
# where the resident memory lies.
# The game runs pinned to one processor, the X server, the window manager and the probe on the
# others. Its audio is whatever the machine has: run it where there is no sound device to see
# the start-up of such a machine. Not part of ctest.
#   bench/startup.sh [BUILD_FOLDER] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-9}
probe=$build/bench/startup_probe
garden=$build/program/garden
for file in "$probe" "$garden" "$build/files/system.dds"; do
  if [ ! -e "$file" ]; then
    echo "startup.sh: $file is missing: build the game and its benchmarks first" >&2
    exit 2
  fi
done
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is not installed" >&2; exit 2; }
done

# The game on the first processor, everything else on the rest (all of them on a single one).
last=$(($(nproc) - 1))
others=()
[ "$last" -gt 0 ] && others=(taskset -c "1-$last")

scratch=$(mktemp -d)
work=$scratch
WAIT_SECONDS=30
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/x11_session.sh"
mkdir -p "$scratch/files"
cp "$build"/files/*.dds "$scratch/files/"

start_x_of 1024 768 "${others[@]}" || exit 1
export SDL_VIDEODRIVER=x11

echo "game pinned to processor 0 of $((last + 1)); X server on $DISPLAY with openbox"
cd "$scratch"
"${others[@]}" "$probe" --runs "$runs" --cpu 0 --dialog "画面モードを選んで下さい" \
  --window " ポロネミカ" -- "$garden"
