#!/usr/bin/env bash
# The built game on a virtual X server of its own with a window manager (window frames, full
# screen), driven by xdotool and photographed as a user would meet it:
#   1. the screen-mode dialog appears; EXIT ends the program with 0 before any window opened;
#   2. Enter presses START: the window opens with its title and a 640 x 480 client area, its
#      frame's corner where a 640 x 480 rectangle would be centred, and shows the title scene;
#      a click starts the garden; a drag over the soil sows red seeds, which F1 saves as red
#      stage-0 seeds in files/sf.dat; after F5 the plants grow fast and a later save shows it;
#      F2 brings the first save back; the palette's can and reset icon work; F turns the window
#      into full screen and back, centred by its outer size; Esc ends the program with 0;
#   3. フルスクリーン, then START: the game starts in full screen;
#   4. without files/system.dds: a message box saying "files/system.dds" appears, goes on
#      Return, and the game runs on until Esc; standard error has one line, the path and why;
#   5. --fullscreen and --window start the game in that form without the dialog;
#   6. a game played with --record FILE (seeds, the palette, the can, F5, F1, F12, F, Esc) and
#      then replayed headless with --replay FILE alone: the two saves are equal byte for byte;
#      F12's picture is the frame on screen, and the replay takes the same picture again;
#   7. on a 3840 x 2160 screen, the window resized to 1300 x 1000 and to 1920 x 1080 shows the
#      picture twice its size (1280 x 960) centred on black, and a click sows the cell under
#      the pointer;
#   8. --scale 2 on the 3840 x 2160 screen: a 1280 x 960 window where the game centres its
#      window, the picture twice its size, a click at twice a cell's place sows that cell, and
#      F twice gives the 1280 x 960 window back; --scale 5 opens at 4, the most that fits, and
#      says so in one line;
#   9. full screen on a 1920 x 1080 and on a 3840 x 2160 screen: the whole picture fills the
#      height with its shape kept, and a click sows the cell under the pointer.
# Standard error stays empty where nothing goes wrong for the game (no sound card included).
# With E2E_SHOTS set to a folder, the dialog, the message box and the window are kept there
# as XWD files.
#
#   garden_x11.sh <garden program> <screen_check program> <art folder>
#
# Run from the build folder, which holds the built files/. Exits 77 (skipped) when Xvfb,
# openbox, xdotool, xwd, xwininfo, xprop or od is missing.
set -u

garden=$(realpath "$1")
screen_check=$(realpath "$2")
art=$3

for tool in Xvfb openbox xdotool xwd xwininfo xprop od; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

# Generous: a loaded machine may be slow, and no check here measures speed.
WAIT_SECONDS=30
TITLE=" ポロネミカ"
DIALOG_TITLE="画面モードを選んで下さい"
SCREEN_W=1024
SCREEN_H=768

work=$(mktemp -d)
game_pid=
source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"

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

# The virtual X server of SCREEN_W x SCREEN_H, in place of any before.
start_x() {
  start_x_of "$SCREEN_W" "$SCREEN_H" || fail "no virtual X server with its window manager"
  echo "virtual X server of ${SCREEN_W}x${SCREEN_H} on $DISPLAY"
}
export SDL_VIDEODRIVER=x11
start_x

# The program's visible window of this title (the message box's is empty).
named_window() { window_named garden "$1"; }
game_window() { named_window "$TITLE"; }
dialog_window() { named_window "$DIALOG_TITLE"; }
box_window() { named_window ""; }

geometry() {  # window: prints the client area's "X Y WIDTH HEIGHT" on the screen
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print x, y, w, h}'
}

frame() {  # window: prints "LEFT RIGHT TOP BOTTOM" of the frame the window manager drew
  xprop -id "$1" _NET_FRAME_EXTENTS | sed -e 's/.*= //' -e 's/,//g'
}

# Polls until the window's client geometry is the one given.
wait_geometry() {  # window, "X Y W H", what
  local deadline=$((SECONDS + WAIT_SECONDS)) seen
  while ((SECONDS < deadline)); do
    seen=$(geometry "$1")
    [ "$seen" = "$2" ] && { echo "$3: client area at $seen"; return 0; }
    sleep 0.1
  done
  fail "$3: client area at $seen, expected $2"
}

keep_shot() {  # window, name
  [ -n "${E2E_SHOTS:-}" ] && xwd -id "$1" -silent -out "$E2E_SHOTS/$2.xwd"
  return 0
}

# The save file's cells that are not soil, one per line: "column row stage red green blue".
planted() {  # file
  od -An -v -t d4 -w32 "$1" | awk '$4 != 9 {print $1, $2, $4, $5, $6, $7}'
}

# Every game runs in a folder of its own holding the built atlas and icons.
game_folder() {  # name: prints the folder
  mkdir -p "$work/$1/files"
  cp files/*.dds "$work/$1/files/"
  echo "$work/$1"
}

client_size() {  # window: prints WIDTHxHEIGHT
  xwininfo -id "$1" | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w "x" h}'
}

start_game() {  # folder to run in, the program's arguments
  local folder=$1
  shift
  (cd "$folder" && exec "$garden" "$@") >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
}

quiet() {  # what ran
  [ -s "$work/game.err" ] && fail "$1: standard error was not empty"
  echo "$1: standard error stayed empty"
}

check_window() {  # prints the window's id
  local window size title
  window=$(wait_for game_window) || fail "no window titled '$TITLE' appeared"
  size=$(client_size "$window")
  [ "$size" = 640x480 ] || fail "client area is $size, expected 640x480"
  title=$(xdotool getwindowname "$window")
  [ "$title" = "$TITLE" ] || fail "window title is '$title', expected '$TITLE'"
  echo "$window"
}

# Esc on the focused window; the program must end by itself with exit code 0.
quit_with_escape() {
  local window=$1 status
  timeout 10 xdotool windowactivate --sync "$window" || fail "could not focus the window"
  sleep 0.1
  # The window may be gone before the key's release is sent; xdotool's complaint is harmless.
  xdotool key Escape 2>/dev/null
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

# The dialog as it first shows: its title, the client area its dialog units make.
check_dialog() {  # prints the dialog's id
  local dialog size
  dialog=$(wait_for dialog_window) || fail "the screen-mode dialog did not appear"
  size=$(client_size "$dialog")
  [ "$size" = 158x173 ] || fail "the dialog's client area is $size, expected 158x173"
  timeout 10 xdotool windowactivate --sync "$dialog" || fail "could not focus the dialog"
  echo "$dialog"
}

# Keys typed on the focused window as a keyboard types them, one at a time.
type_keys() {  # window, keys...
  local window=$1 key
  shift
  timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null
  for key in "$@"; do
    sleep 0.1
    xdotool key "$key"
  done
}

# Takes a shot of the window until every check passes, at most WAIT_SECONDS; on failure the
# last judgement is shown. A first check --picture=X,Y,W,H judges the picture scaled there,
# one of --picture=X,Y,W,H,16 as a 16-bit back buffer keeps it (full screen).
shot_until() {  # window, what is awaited, checks...
  local window=$1 what=$2 deadline=$((SECONDS + WAIT_SECONDS)) placement=() rect
  shift 2
  if [[ $1 == --picture=* ]]; then
    rect=${1#--picture=}
    placement=(--picture "${rect%,16}")
    [ "${rect%,16}" = "$rect" ] || placement+=(--r5g6b5)
    shift
  fi
  while :; do
    kill -0 "$game_pid" 2>/dev/null || fail "the program ended by itself while awaiting: $what"
    if xwd -id "$window" -silent -out "$work/shot.xwd" 2>/dev/null &&
      "$screen_check" "${placement[@]}" "$work/shot.xwd" "$art" "$@" >"$work/judged" 2>&1; then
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

# 1. EXIT: the program ends with 0, and no window of the game ever opened.
start_game "$(game_folder exit)"
dialog=$(check_dialog) || exit 1
echo "dialog $dialog: titled '$DIALOG_TITLE', client area 158x173"
keep_shot "$dialog" dialog
xdotool mousemove --window "$dialog" 77 144 click 1
deadline=$((SECONDS + WAIT_SECONDS))
while kill -0 "$game_pid" 2>/dev/null; do
  [ -z "$(game_window)" ] || fail "EXIT opened the game's window"
  ((SECONDS < deadline)) || fail "the program did not end on EXIT"
  sleep 0.05
done
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "EXIT ended the program with exit code $status, expected 0"
echo "EXIT ended the program with exit code 0 before any window"

# 2. START by Enter, the garden, the save file, the screen forms.
folder=$(game_folder garden)
start_game "$folder"
dialog=$(check_dialog) || exit 1
type_keys "$dialog" Return
started=$(date +%s%N)
window=$(check_window) || exit 1
echo "window $window: title and client area 640x480 as expected"
timeout 10 xdotool windowactivate --sync "$window" || fail "could not focus the window"
read -r left right top bottom < <(frame "$window")
# The frame's corner where a 640 x 480 rectangle would be centred.
wait_geometry "$window" "$((SCREEN_W / 2 - 320 + left)) $((SCREEN_H / 2 - 240 + top)) 640 480" \
  "created in the window form (frame $left $right $top $bottom)"

# Client pixels are twice the game's logical ones. The pointer parked low at the left, away
# from the title's texts, which are drawn where fonts are found.
xdotool mousemove --window "$window" 40 440
shot_until "$window" "the title scene: the background, no palette" \
  background:0,0,160,420 background:512,0,128,320
echo "START to the title frame on screen: $((($(date +%s%N) - started) / 1000000)) ms (screenshots included)"
keep_shot "$window" title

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

save="$folder/files/sf.dat"
saved() { [ "$(stat -c %s "$save" 2>/dev/null)" = 6720 ] && echo saved; }
xdotool key --window "$window" F1
wait_for saved >/dev/null || fail "F1 wrote no 6720-byte files/sf.dat"
cp "$save" "$work/first.dat"
sown=$(planted "$work/first.dat")
expected=$(for column in 2 3 4 5 6 7; do echo "$column 5 0 255 0 0"; done)
[ "$sown" = "$expected" ] || fail "the first save holds, besides soil (column row stage red green blue):
$sown
expected:
$expected"
echo "F1 saved the six cells of the drag as red stage-0 seeds"

# Fast growth: a stage every 24 ticks; from the third stage on the colour layers stand higher.
xdotool key --window "$window" F5
shot_until "$window" "the red plants grew" redtop:0,100,512,200,196
rm -f "$save"
xdotool key --window "$window" F1
wait_for saved >/dev/null || fail "the second F1 wrote no files/sf.dat"
grown=$(planted "$save" | awk '$3 >= 2 && $3 != 9' | wc -l)
((grown > 0)) || fail "the later save shows no plant past stage 1:
$(planted "$save")"
echo "a later save holds $grown plants grown past stage 1"

# Normal growth again, the first save put back, and F2 loads it: the seeds as they were.
xdotool key --window "$window" F5
cp "$work/first.dat" "$save"
xdotool key --window "$window" F2
shot_until "$window" "F2 brought the first save back: seeds along the drag" \
  red:64,180,224,72,40 nored:0,0,512,180 nored:0,252,512,228
rm -f "$save"
xdotool key --window "$window" F1
wait_for saved >/dev/null || fail "the third F1 wrote no files/sf.dat"
[ "$(planted "$save")" = "$expected" ] || fail "after F2 the garden is not the first save's:
$(planted "$save")"
echo "saved again, the garden is the first save's"

click_at "$window" 580 360
shot_until "$window" "the can chosen on the palette" highlight:3

click_at "$window" 580 460
shot_until "$window" "the reset icon emptied the field and kept the can" \
  highlight:3 nored:0,0,512,480 background:0,0,512,480

xdotool key --window "$window" f
wait_geometry "$window" "0 0 $SCREEN_W $SCREEN_H" "F turned the window into full screen"
xdotool key --window "$window" f
# Back in the window form, centred by its outer size.
wait_geometry "$window" \
  "$(((SCREEN_W - (640 + left + right)) / 2 + left)) $(((SCREEN_H - (480 + top + bottom)) / 2 + top)) 640 480" \
  "F again gave the window form back, centred by its outer size"
quit_with_escape "$window"
echo "Esc ended the program with exit code 0"
quiet "a whole game"

# 3. Full screen chosen in the dialog by the keys: Tab past EXIT onto the checked radio
# button, Down to フルスクリーン, Enter for START.
start_game "$(game_folder full)"
dialog=$(check_dialog) || exit 1
type_keys "$dialog" Tab Tab Down Return
window=$(wait_for game_window) || fail "START after フルスクリーン opened no window"
wait_geometry "$window" "0 0 $SCREEN_W $SCREEN_H" "フルスクリーン, then START: the game started in full screen"
quit_with_escape "$window"
echo "Esc ended the full-screen game with exit code 0"

# 4. Without files/system.dds. Outside a source tree the atlas is looked for in the player's data
# folder, here one of the test's own.
mkdir "$work/empty"
XDG_DATA_HOME="$work/data" start_game "$work/empty"
dialog=$(check_dialog) || exit 1
type_keys "$dialog" Return
box=$(wait_for box_window) || fail "no message box about the missing atlas appeared"
sleep 0.3  # drawn once shown
keep_shot "$box" message_box
xwd -id "$box" -silent -out "$work/box.xwd" || fail "no shot of the message box"
"$screen_check" --message-box "$work/box.xwd" "files/system.dds" || fail "the message box does not say files/system.dds"
type_keys "$box" Return
gone() { [ -z "$(box_window)" ] && echo gone; }
wait_for gone >/dev/null || fail "the message box did not go on Return"
kill -0 "$game_pid" 2>/dev/null || fail "the program ended when the message box went"
window=$(check_window) || exit 1
echo "window $window without the atlas: client area 640x480"
quit_with_escape "$window"
echo "without the atlas, Esc ended the program with exit code 0"
said=$(cat "$work/game.err")
[ "$said" = "garden: cannot load the texture $work/data/hanabatake/files/system.dds: missing" ] ||
  fail "without the atlas, standard error is not the one line with the path and the reason"
echo "without the atlas, standard error said: $said"

# 5. The dialog's choice made on the command line: no dialog shows at any time.
no_dialog_until_window() {  # prints the game window's id
  local deadline=$((SECONDS + WAIT_SECONDS)) window
  while ((SECONDS < deadline)); do
    [ -z "$(dialog_window)" ] || fail "the screen-mode dialog appeared"
    window=$(game_window)
    [ -n "$window" ] && { echo "$window"; return 0; }
    kill -0 "$game_pid" 2>/dev/null || fail "the program ended before its window opened"
    sleep 0.05
  done
  fail "no window titled '$TITLE' appeared"
}
start_game "$(game_folder chosen-full)" --fullscreen
window=$(no_dialog_until_window) || exit 1
wait_geometry "$window" "0 0 $SCREEN_W $SCREEN_H" "--fullscreen: the game started in full screen without the dialog"
quit_with_escape "$window"
quiet "--fullscreen"
start_game "$(game_folder chosen-window)" --window
window=$(no_dialog_until_window) || exit 1
check_window >/dev/null || exit 1
echo "--window: the game started in a 640x480 window without the dialog"
quit_with_escape "$window"
quiet "--window"

# 6. Recorded while played, then replayed headless.
folder=$(game_folder recorded)
pictures="$work/pictures-played"
mkdir -p "$pictures"
export XDG_PICTURES_DIR=$pictures
save="$folder/files/sf.dat"
start_game "$folder" --record "$work/played.replay"
dialog=$(check_dialog) || exit 1
type_keys "$dialog" Return
window=$(check_window) || exit 1
timeout 10 xdotool windowactivate --sync "$window" || fail "could not focus the window"
xdotool mousemove --window "$window" 40 440
shot_until "$window" "recorded: the title scene" background:0,0,160,420

# F12 waits for its picture. The title scene holds still, so what is on screen now is what F12
# saved; the garden's palette blinks.
pictures_taken=0
take_picture() {
  local n
  xdotool key --window "$window" F12
  ((++pictures_taken))
  enough() { [ "$(find "$pictures" -name 'garden-*.png' | wc -l)" -ge "$pictures_taken" ] && echo yes; }
  wait_for enough >/dev/null || fail "F12 wrote no picture into $pictures"
  n=$(grep -c "^garden: screenshot saved to $pictures/garden-" "$work/game.err")
  [ "$n" -eq "$pictures_taken" ] || fail "F12 said where $n pictures went, not $pictures_taken"
}
take_picture
picture=$(find "$pictures" -name 'garden-*.png')
xwd -id "$window" -silent -out "$work/title.xwd" || fail "no shot of the window"
"$screen_check" --same-picture "$work/title.xwd" "$picture" || fail "F12's picture is not the frame on screen"
echo "F12 saved the frame on screen as $(basename "$picture")"
click_at "$window" 600 400
shot_until "$window" "recorded: the garden, the red seed chosen" highlight:0

drag_along() {  # window, y, x from, x to: the left button held from one end to the other
  local x
  xdotool mousemove --window "$1" "$3" "$2" mousedown 1
  for ((x = $3; x <= $4; x += 8)); do
    xdotool mousemove --window "$1" "$x" "$2"
    sleep 0.03
  done
  xdotool mouseup 1
  sleep 0.1
}

drag_along "$window" 200 80 240
click_at "$window" 580 168
shot_until "$window" "recorded: the green seed chosen" highlight:1
drag_along "$window" 232 160 320
click_at "$window" 580 360
shot_until "$window" "recorded: the can chosen" highlight:3
drag_along "$window" 216 120 280
xdotool mousemove --window "$window" 600 300
xdotool key --window "$window" F5
sleep 1
xdotool key --window "$window" F1
wait_for saved >/dev/null || fail "F1 wrote no files/sf.dat in the recorded game"

take_picture  # in the garden: the replay must take it again
xdotool key --window "$window" f
wait_geometry "$window" "0 0 $SCREEN_W $SCREEN_H" "recorded: F turned the window into full screen"
xdotool key --window "$window" f
wait_geometry "$window" \
  "$(((SCREEN_W - (640 + left + right)) / 2 + left)) $(((SCREEN_H - (480 + top + bottom)) / 2 + top)) 640 480" \
  "recorded: F gave the window form back"
quit_with_escape "$window"
only_pictures_said() {  # folder, what ran: standard error holds only where F12's pictures went
  local others
  others=$(grep -v "^garden: screenshot saved to $1/garden-" "$work/game.err")
  [ -z "$others" ] || fail "$2: standard error said more than where the pictures went"
}
only_pictures_said "$pictures" "the recorded game"
grep -q '^0 seed [0-9]' "$work/played.replay" || fail "the recording names no seed:
$(head -n 5 "$work/played.replay")"
echo "recorded $(grep -c . "$work/played.replay") lines, up to: $(tail -n 1 "$work/played.replay")"

replayed=$(game_folder replayed)
export XDG_PICTURES_DIR="$work/pictures-replayed"
mkdir -p "$XDG_PICTURES_DIR"
(cd "$replayed" && exec "$garden" --replay "$work/played.replay") >"$work/game.out" 2>"$work/game.err" ||
  fail "the replay of the recording failed"
only_pictures_said "$XDG_PICTURES_DIR" "the replay"
cmp "$folder/files/sf.dat" "$replayed/files/sf.dat" ||
  fail "the replay's files/sf.dat differs from the recorded game's"
echo "the recording replayed headless to the same files/sf.dat, byte for byte"
sums() { (cd "$1" && md5sum garden-*.png | awk '{print $1}' | sort); }
[ "$(sums "$pictures")" = "$(sums "$XDG_PICTURES_DIR")" ] ||
  fail "the replay's F12 pictures differ from the recorded game's"
echo "the replay took F12's pictures again, byte for byte"
unset XDG_PICTURES_DIR

# Where a point of the 640 x 480 picture is shown: the middle of its pixel's square.
shown_at() {  # "X Y W H" of the picture in the client area, picture x, picture y
  local vx vy vw vh
  read -r vx vy vw vh _ <<<"$1"
  echo "$((vx + (2 * $2 + 1) * vw / 1280)) $((vy + (2 * $3 + 1) * vh / 960))"
}

click_shown() {  # window, "X Y W H", picture x, picture y
  local x y
  read -r x y < <(shown_at "$2" "$3" "$4")
  click_at "$1" "$x" "$y"
}

wait_client_size() {  # window, WIDTHxHEIGHT
  local deadline=$((SECONDS + WAIT_SECONDS)) seen
  while ((SECONDS < deadline)); do
    seen=$(client_size "$1")
    [ "$seen" = "$2" ] && return 0
    sleep 0.1
  done
  fail "the client area is $seen, expected $2"
}

# The title, then a click on the strip starts the garden with the red seed; a click on the
# cell of column 3, row 5, sows it, and F1 saves that cell alone.
sow_one_cell() {  # window, folder, "X Y W H" of the picture, what
  local window=$1 save="$2/files/sf.dat" picture="--picture=${3// /,}" x y
  # The pointer parked low at the left, as in the window, away from the title's texts.
  read -r x y < <(shown_at "$3" 40 440)
  xdotool mousemove --window "$window" "$x" "$y"
  shot_until "$window" "$4: the title, the whole picture" "$picture" \
    background:0,0,160,420 background:512,0,128,320
  click_shown "$window" "$3" 600 400
  shot_until "$window" "$4: the garden" "$picture" highlight:0 background:0,0,512,480
  click_shown "$window" "$3" 120 200
  rm -f "$save"
  xdotool key --window "$window" F1
  wait_for saved >/dev/null || fail "$4: F1 wrote no files/sf.dat"
  [ "$(planted "$save")" = "3 5 0 255 0 0" ] || fail "$4: the save holds, besides soil:
$(planted "$save")
expected the cell under the pointer alone: 3 5 0 255 0 0"
  echo "$4: the click sowed the cell under the pointer"
}

# 7. A window that grows.
SCREEN_W=3840
SCREEN_H=2160
start_x
folder=$(game_folder resized)
save="$folder/files/sf.dat"
start_game "$folder"
dialog=$(check_dialog) || exit 1
type_keys "$dialog" Return
window=$(check_window) || exit 1
timeout 10 xdotool windowactivate --sync "$window" || fail "could not focus the window"
xdotool windowsize "$window" 1300 1000
wait_client_size "$window" 1300x1000
sow_one_cell "$window" "$folder" "10 20 1280 960" "resized to 1300x1000"
xdotool windowsize "$window" 1920 1080
wait_client_size "$window" 1920x1080
shot_until "$window" "resized to 1920x1080: the garden twice its size, centred" \
  --picture=320,60,1280,960 red:64,180,224,72,10 highlight:0
quit_with_escape "$window"

# 8. A window twice the size, still on the 3840 x 2160 screen.
folder=$(game_folder scaled)
save="$folder/files/sf.dat"
pictures="$work/pictures-scaled"
mkdir -p "$pictures"
XDG_PICTURES_DIR=$pictures start_game "$folder" --window --scale 2
window=$(no_dialog_until_window) || exit 1
timeout 10 xdotool windowactivate --sync "$window" || fail "could not focus the window"
read -r left right top bottom < <(frame "$window")
# The game's corner for a 640 x 480 window, the window grown about the same centre.
wait_geometry "$window" "$((SCREEN_W / 2 - 640 + left)) $((SCREEN_H / 2 - 480 + top)) 1280 960" \
  "--scale 2: created 1280x960 where the game centres its window"
# Crisp: the still title on screen is F12's 640 x 480 frame with every pixel a 2 x 2 square.
xdotool mousemove --window "$window" 80 880
shot_until "$window" "--scale 2: the title" --picture=0,0,1280,960 background:0,0,160,420
pictures_taken=0
take_picture
xwd -id "$window" -silent -out "$work/scaled.xwd" || fail "no shot of the window"
"$screen_check" --same-picture "$work/scaled.xwd" "$(find "$pictures" -name 'garden-*.png')" ||
  fail "--scale 2: the window is not F12's frame at twice its size"
sow_one_cell "$window" "$folder" "0 0 1280 960" "--scale 2"
xdotool key --window "$window" f
wait_geometry "$window" "0 0 $SCREEN_W $SCREEN_H" "--scale 2: F turned the window into full screen"
xdotool key --window "$window" f
wait_geometry "$window" \
  "$(((SCREEN_W - (1280 + left + right)) / 2 + left)) $(((SCREEN_H - (960 + top + bottom)) / 2 + top)) 1280 960" \
  "--scale 2: F again gave the 1280x960 window back, centred by its outer size"
quit_with_escape "$window"
only_pictures_said "$pictures" "--scale 2"
start_game "$(game_folder scaled-past)" --window --scale 5
window=$(no_dialog_until_window) || exit 1
wait_client_size "$window" 2560x1920
quit_with_escape "$window"
said=$(cat "$work/game.err")
[ "$said" = "garden: --scale 5 does not fit the desktop's usable 3840 x 2160: the window opens at --scale 4, 2560 x 1920" ] ||
  fail "--scale 5 on 3840x2160: standard error is not the one line saying the scale was lowered"
echo "--scale 5: a 2560x1920 window, and standard error said: $said"

# 9. Full screen on two desktops.
for desktop in 1920x1080:240,0,1440,1080,16 3840x2160:480,0,2880,2160,16; do
  SCREEN_W=${desktop%%x*}
  SCREEN_H=${desktop#*x}
  SCREEN_H=${SCREEN_H%%:*}
  view=${desktop#*:}
  start_x
  folder=$(game_folder "full$SCREEN_W")
  save="$folder/files/sf.dat"
  start_game "$folder"
  dialog=$(check_dialog) || exit 1
  type_keys "$dialog" Tab Tab Down Return
  window=$(wait_for game_window) || fail "START after フルスクリーン opened no window"
  wait_geometry "$window" "0 0 $SCREEN_W $SCREEN_H" "full screen on ${SCREEN_W}x$SCREEN_H"
  timeout 10 xdotool windowactivate --sync "$window" || fail "could not focus the window"
  sow_one_cell "$window" "$folder" "${view//,/ }" "full screen on ${SCREEN_W}x$SCREEN_H"
  quit_with_escape "$window"
done
