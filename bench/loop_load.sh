#!/usr/bin/env bash
# The running game's share of one core, on a virtual X server of its own with a window manager,
# in four states: the title; a full garden at normal speed; the same garden with another
# program's window focused; and minimised. The game runs pinned to one core; each line is
# loop_load's (see bench/loop_load/loop_load.cpp): the CPU time over the measured seconds from
# /proc, the ticks run in them and how late they started. Given more than one build of
# loop_load, each state runs each of them in turn, for builds compared side by side.
#
#   loop_load.sh [--seconds N] [--core N] [NAME=]PROGRAM...
#
# Run from the build folder, which holds the built files/. Seconds: 10; core: 1.
set -u

seconds=10
core=1
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --core) core=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: loop_load.sh [--seconds N] [--core N] [NAME=]PROGRAM..." >&2
  exit 2
fi
names=()
programs=()
for given in "$@"; do
  case $given in
    *=*) names+=("${given%%=*}"); programs+=("$(realpath "${given#*=}")") ;;
    *) names+=("$(basename "$given")"); programs+=("$(realpath "$given")") ;;
  esac
done
TITLE=" ポロネミカ"
WAIT_SECONDS=30

for tool in Xvfb openbox xdotool xmessage taskset; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "loop_load.sh: $tool is not installed" >&2
    exit 1
  fi
done

work=$(mktemp -d)
other_pid=
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/x11_session.sh"
# The other program's window goes too.
cleanup() {
  stop "$other_pid"
  stop_x
  rm -rf "$work"
}

start_x_of 1024 768 || exit 1
export SDL_VIDEODRIVER=x11

named_window() { window_named "" "$1"; }
game_window() { named_window "$TITLE"; }
other_window() { named_window other; }

# Another program's window to give the focus to.
xmessage -name other -title other "another program" >/dev/null 2>&1 &
other_pid=$!
wait_for other_window >/dev/null || { echo "loop_load.sh: no other window" >&2; exit 1; }

measure() {  # name, program, state, scene, what happens to the window once it is up
  local name=$1 program=$2 state=$3 scene=$4 action=$5 pid window
  # Without a sound device ALSA says so at length; the lines are kept for a failed run.
  taskset -c "$core" "$program" "$scene" --seconds "$seconds" >"$work/out" 2>"$work/err" &
  pid=$!
  window=$(wait_for game_window) || { cat "$work/err" >&2; kill "$pid" 2>/dev/null; return 1; }
  case $action in
    unfocus) xdotool windowactivate --sync "$(other_window)" ;;
    minimise) xdotool windowminimize --sync "$window" ;;
    *) xdotool windowactivate --sync "$window" ;;
  esac
  wait "$pid" || { cat "$work/err" >&2; return 1; }
  printf '%-10s %-8s %s\n' "$state" "$name" "$(cat "$work/out")"
}

echo "the game on core $core of $(nproc), $seconds s a line, on $DISPLAY"
for state in "title title focus" "garden garden focus" "unfocused garden unfocus" \
  "minimised garden minimise"; do
  for i in "${!programs[@]}"; do
    # shellcheck disable=SC2086
    measure "${names[$i]}" "${programs[$i]}" $state
  done
done
