#!/usr/bin/env bash
# Presenting one finished frame on virtual X servers the size of common desktops, with SDL's
# x11 video driver: our device kinds and SDL's own renderers side by side, in a 640x480 window
# and full screen. A window manager makes full screen real (without one the X window keeps
# its size and the server shows a corner of each frame). The X server and the benchmark share
# one pinned core, so what the server does with each frame counts too.
#
#   present_desktops.sh <garden_bench> [core] [benchmark arguments...]
#
# Needs Xvfb, openbox, xprop and taskset.
set -u
bench=$(realpath "$1")
core=${2:-0}
shift $(($# < 2 ? $# : 2))

for tool in Xvfb openbox xprop taskset; do
  command -v "$tool" >/dev/null 2>&1 || { echo "no $tool" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
stop() {  # pid
  [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null
  return 0
}
cleanup() {
  stop "$wm_pid"
  stop "$xvfb_pid"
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
  export DISPLAY=":$(head -n 1 "$work/display")"
  taskset -c "$core" openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for ((n = 0; n < 100; ++n)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  echo "== a ${size} desktop, on core $core"
  SDL_VIDEODRIVER=x11 taskset -c "$core" "$bench" --benchmark_filter=BM_PresentFrame "$@"
  stop "$wm_pid"
  stop "$xvfb_pid"
  wm_pid=
  xvfb_pid=
done
