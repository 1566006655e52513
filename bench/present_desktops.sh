#!/usr/bin/env bash
# Presenting one finished frame on virtual X servers the size of common desktops, with SDL's
# x11 video driver: our device kinds and SDL's own renderers side by side, in a 640x480 window
# and full screen. The X server and the benchmark share one pinned core, so what the server
# does with each frame counts too.
#
#   present_desktops.sh <garden_bench> [core] [benchmark arguments...]
#
# Needs Xvfb and taskset.
set -u
bench=$(realpath "$1")
core=${2:-0}
shift $(($# < 2 ? $# : 2))

for tool in Xvfb taskset; do
  command -v "$tool" >/dev/null 2>&1 || { echo "no $tool" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

for size in 1920x1080 3840x2160; do
  : >"$work/display"
  taskset -c "$core" Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for ((n = 0; n < 100; ++n)); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
  echo "== a ${size} desktop, on core $core"
  DISPLAY=":$(head -n 1 "$work/display")" SDL_VIDEODRIVER=x11 \
    taskset -c "$core" "$bench" --benchmark_filter=BM_PresentFrame "$@"
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
done
