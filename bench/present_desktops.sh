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
WAIT_SECONDS=30
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/x11_session.sh"

for size in 1920x1080 3840x2160; do
  start_x_of "${size%x*}" "${size#*x}" taskset -c "$core" || exit 1
  echo "== a ${size} desktop, on core $core"
  SDL_VIDEODRIVER=x11 taskset -c "$core" "$bench" --benchmark_filter=BM_PresentFrame "$@"
  stop_x
done
