# What the scripts that run the game on a virtual X server share; sourced, with `work` set to
# a folder of the script's own (the server's display number and the logs go there) and
# WAIT_SECONDS to the longest any wait may take. A `game_pid` that is set and no longer runs
# ends a wait at once. However the script ends, the game, the window manager and the server
# are stopped and the folder is removed; a script with more to stop defines its own cleanup.

xvfb_pid=
wm_pid=

# Every step may fail, as the process goes meanwhile: none may end a script under set -e.
stop() {  # pid: asks, waits a while, then insists
  local pid=$1 n
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for ((n = 0; n < 50; ++n)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Polls a command until it prints something, at most WAIT_SECONDS; its output on stdout.
wait_for() {
  local deadline=$((SECONDS + WAIT_SECONDS)) out
  while ((SECONDS < deadline)); do
    out=$("$@" 2>/dev/null) || true
    if [ -n "$out" ]; then
      echo "$out"
      return 0
    fi
    if [ -n "${game_pid:-}" ] && ! kill -0 "$game_pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}

stop_x() {
  stop "$wm_pid"
  stop "$xvfb_pid"
  wm_pid=
  xvfb_pid=
}

cleanup() {
  stop "${game_pid:-}"
  stop_x
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# A virtual X server of width x height with its window manager, in place of any before, and
# DISPLAY naming it; both started through the command given after the size, if any (taskset to
# pin them). The server picks a free display number itself and writes it to a file. Fails with
# the logs on standard error.
display_number() { [ -s "$work/display" ] && head -n 1 "$work/display"; }
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && echo yes; }
start_x_of() {  # width, height, command to start them through...
  local number attempt
  stop_x
  : >"$work/display"
  "${@:3}" Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  if ! number=$(game_pid='' wait_for display_number); then
    cat "$work/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
  # A server just started in place of another may refuse its first client for a moment.
  for attempt in 1 2 3; do
    "${@:3}" openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    game_pid='' wait_for wm_running >/dev/null && return 0
    stop "$wm_pid"
    wm_pid=
  done
  cat "$work/wm.log" >&2
  echo "the window manager did not start" >&2
  return 1
}

# The visible window of this class (any, when empty) and this title.
window_named() {  # class, title
  local w found
  if [ -n "$1" ]; then found=$(xdotool search --onlyvisible --class "$1" 2>/dev/null)
  else found=$(xdotool search --onlyvisible --name . 2>/dev/null); fi
  for w in $found; do
    if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ]; then
      echo "$w"
      return
    fi
  done
}
