#!/usr/bin/env bash
# The built game on a virtual X server of its own, driven by xdotool and photographed as a
# user would meet it:
#   1. from the build folder: the window opens with its title and a 640 x 480 client area and
#      shows the title scene (the background, no palette); a click starts the garden (the
#      palette with the red seed chosen, the field empty); a drag over the soil sows red
#      seeds, which grow once F5 makes growth fast; a click on the palette's can moves the
#      highlight there, one on the reset icon empties the field and keeps the can; Esc ends
#      the program with exit code 0;
#   2. from an empty folder (no files/system.dds): the window still opens, a message box
#      appears and goes on Return, and Esc still ends the program with exit code 0.
#
#   garden_x11.sh <garden program> <screen_check program> <art folder>
#
# Run from the build folder. Exits 77 (skipped) when Xvfb, xdotool, xwd, xwininfo or xprop
# is missing.
set -u

garden=$1
screen_check=$2
art=$3

for tool in Xvfb xdotool xwd xwininfo xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

# Generous: a loaded machine may be slow, and no check here measures speed.
WAIT_SECONDS=30
TITLE=" ポロネミカ"

work=$(mktemp -d)
xvfb_pid=
game_pid=

stop() {  # pid: asks, waits a while, then insists
  local pid=$1 n
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for ((n = 0; n < 50; ++n)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

cleanup() {
  stop "$game_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# On stderr, so that it shows also from inside $(...).
fail() {
  {
    echo "FAIL: $*"
    for f in "$work"/game.out "$work"/game.err; do
      if [ -s "$f" ]; then
        echo "--- ${f##*/}"
        cat "$f"
      fi
    done
  } >&2
  exit 1
}

# Polls a command until it prints something, at most WAIT_SECONDS; its output on stdout.
wait_for() {
  local deadline=$((SECONDS + WAIT_SECONDS)) out
  while ((SECONDS < deadline)); do
    out=$("$@" 2>/dev/null)
    if [ -n "$out" ]; then
      echo "$out"
      return 0
    fi
    if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}

# The server picks a free display number itself and writes it to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_number() { [ -s "$work/display" ] && head -n 1 "$work/display"; }
number=$(wait_for display_number) || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$number"
export SDL_VIDEODRIVER=x11
echo "virtual X server on $DISPLAY"

game_window() { xdotool search --onlyvisible --class garden | head -n 1; }

# Visible windows of the dialog type: SDL's message box marks its window so.
dialog_window() {
  local w
  for w in $(xdotool search --onlyvisible --name '.*'); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
      echo "$w"
      return
    fi
  done
}

client_size() {  # window: prints WIDTHxHEIGHT
  xwininfo -id "$1" | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w "x" h}'
}

start_game() {  # folder to run in
  (cd "$1" && exec "$garden") >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
}

check_window() {  # prints the window's id
  local window size title
  window=$(wait_for game_window) || fail "no window of class garden appeared"
  size=$(client_size "$window")
  [ "$size" = 640x480 ] || fail "client area is $size, expected 640x480"
  title=$(xdotool getwindowname "$window")
  [ "$title" = "$TITLE" ] || fail "window title is '$title', expected '$TITLE'"
  echo "$window"
}

# Esc on the focused window; the program must end by itself with exit code 0.
quit_with_escape() {
  local window=$1 status
  timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
  # The window may be gone before the key's release is sent; xdotool's complaint is harmless.
  xdotool key --window "$window" Escape 2>/dev/null
  wait_for_exit || fail "the program did not end on Esc"
  wait "$game_pid"
  status=$?
  game_pid=
  [ "$status" -eq 0 ] || fail "the program ended on Esc with exit code $status, expected 0"
}

wait_for_exit() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  while ((SECONDS < deadline)); do
    kill -0 "$game_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Takes a shot of the window until every check passes, at most WAIT_SECONDS; on failure the
# last judgement is shown.
shot_until() {  # window, what is awaited, checks...
  local window=$1 what=$2 deadline=$((SECONDS + WAIT_SECONDS))
  shift 2
  while :; do
    kill -0 "$game_pid" 2>/dev/null || fail "the program ended by itself while awaiting: $what"
    if xwd -id "$window" -silent -out "$work/shot.xwd" 2>/dev/null &&
      "$screen_check" "$work/shot.xwd" "$art" "$@" >"$work/judged" 2>&1; then
      echo "$what"
      sed 's/^/  /' "$work/judged"
      return 0
    fi
    if ((SECONDS >= deadline)); then
      cat "$work/judged" >&2
      fail "$what: not seen within $WAIT_SECONDS seconds"
    fi
    sleep 0.3
  done
}

# A press the game sees for a few ticks, as a hand's would be.
click_at() {  # window, client x, client y
  xdotool mousemove --window "$1" "$2" "$3" mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.1
}

# 1. With its files.
start_game "$PWD"
window=$(check_window) || exit 1
echo "window $window: title and client area 640x480 as expected"
# Keys go to the focused window; the mouse counts only while the window has the foreground.
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"

# Client pixels are twice the game's logical ones. The pointer parked low at the left, away
# from the title's texts, which are drawn where fonts are found.
xdotool mousemove --window "$window" 40 440
shot_until "$window" "the title scene: the background, no palette" \
  background:0,0,160,420 background:512,0,128,320

# A click on the strip starts the garden without sowing anything on the next tick.
click_at "$window" 600 400
shot_until "$window" "the garden: the red seed chosen, the field empty" \
  highlight:0 background:0,0,512,480

# Dragged along row 5 from column 2 to 7: stage-0 seeds, whose red colour layers lie between
# x 88 and 264 and y 204 and 228.
xdotool mousemove --window "$window" 80 200 mousedown 1
for ((x = 88; x <= 240; x += 8)); do
  xdotool mousemove --window "$window" "$x" 200
  sleep 0.03
done
xdotool mouseup 1
xdotool mousemove --window "$window" 600 300
shot_until "$window" "red seeds sown along the drag, nowhere else" \
  red:64,180,224,72,40 nored:0,0,512,180 nored:0,252,512,228 nored:0,0,64,480 nored:288,0,224,480

# Fast growth: a stage every 24 ticks; from the third stage on the colour layers stand higher.
xdotool key --window "$window" F5
shot_until "$window" "the red plants grew" redtop:0,100,512,200,196

click_at "$window" 580 360
shot_until "$window" "the can chosen on the palette" highlight:3

click_at "$window" 580 460
shot_until "$window" "the reset icon emptied the field and kept the can" \
  highlight:3 nored:0,0,512,480 background:0,0,512,480

quit_with_escape "$window"
echo "Esc ended the program with exit code 0"

# 2. Without files/system.dds.
mkdir "$work/empty"
start_game "$work/empty"
window=$(check_window) || exit 1
echo "window $window without the atlas: client area 640x480"
if ! box=$(wait_for dialog_window); then
  # SDL writes the text to stderr when it cannot show a box; under X that means missing fonts.
  [ -s "$work/game.err" ] && fail "no message box appeared; SDL could not show one (X fonts from xfonts-base missing?)"
  fail "no message box about the missing atlas appeared"
fi
# The atlas loader gives its box an empty caption.
box_title=$(xdotool getwindowname "$box")
[ -z "$box_title" ] || fail "message box titled '$box_title', expected no title"
echo "message box $box appeared"
xdotool key --window "$box" Return
gone() { [ -z "$(dialog_window)" ] && echo gone; }
wait_for gone >/dev/null || fail "the message box did not go on Return"
kill -0 "$game_pid" 2>/dev/null || fail "the program ended when the message box went"
window=$(check_window) || exit 1
quit_with_escape "$window"
echo "without the atlas, Esc ended the program with exit code 0"
