#!/usr/bin/env bash
# The game installed as a user installs it, into a prefix of its own, and played from the root
# folder with a fresh home on a virtual X server:
#   1. `cmake --install` lays out the program, its atlas and window icons, the desktop entry,
#      the AppStream metainfo, the icon theme's PNG files at every size and the manual page;
#      desktop-file-validate, appstreamcli and groff find nothing wrong with them, where they
#      are installed;
#   2. started from /, the program shows no message box (it found the installed atlas), draws
#      the atlas' soil, and its window's class is the command's;
#   3. seeds sown and F1 land in $HOME/.local/share/<command>/files/sf.dat, in folders made for
#      the player alone, and nowhere else; Esc ends the program with 0.
#
#   installed_x11.sh <build folder> <bin folder in the prefix> <command> <desktop id>
#                    <screen_check program> <art folder>
#
# Exits 77 (skipped) when Xvfb, openbox, xdotool, xwd, xprop or od is missing.
set -u

build=$(realpath "$1")
bindir=$2
command=$3
id=$4
screen_check=$(realpath "$5")
art=$6

for tool in Xvfb openbox xdotool xwd xprop od; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

WAIT_SECONDS=30
TITLE=" ポロネミカ"
work=$(mktemp -d)
game_pid=
source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"

fail() {
  {
    echo "FAIL: $*"
    [ -s "$work/game.err" ] && { echo "--- standard error"; cat "$work/game.err"; }
  } >&2
  exit 1
}

# 1. The layout.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
program="$prefix/$bindir/$command"
[ -x "$program" ] || fail "no program at $bindir/$command"
for file in share/$command/files/{system,icon16,icon32,icon48}.dds \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/$command.6; do
  [ -s "$prefix/$file" ] || fail "nothing installed at $file"
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 32 48 64 96 128 256; do
  png="$prefix/share/icons/hicolor/${size}x$size/apps/$id.png"
  [ "$(od -An -N8 -t x1 "$png" 2>/dev/null | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "no PNG icon at ${size}x$size"
  read -r width height < <(od -An -j16 -N8 -t u1 "$png" |
    awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8}')
  [ "$width $height" = "$size $size" ] || fail "the ${size}x$size icon is ${width}x$height"
done
echo "installed: $bindir/$command, the atlas and icons, the desktop entry, the metainfo, the manual, icons 16 to 256"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
  echo "desktop-file-validate: no complaint"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli"
fi
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$prefix/share/man/man6/$command.6" 2>&1)
  [ -z "$warnings" ] || fail "groff on the manual: $warnings"
  echo "groff -man -ww: no warning on the manual"
fi

home="$work/home"
mkdir -m 755 "$home"
files_line="Files: the save file sf.dat in $home/.local/share/$command/files/; the atlas from there, else from $(realpath "$prefix/share/$command")/files/"
help=$(cd / && env -u XDG_DATA_HOME HOME="$home" "$program" --help) || fail "--help failed"
grep -qxF "$files_line" <<<"$help" || fail "--help does not say where the files are: $help"
echo "--help from /: $files_line"

# 2. From /, with a home of its own.
start_x_of 1024 768 || fail "no virtual X server with its window manager"
export SDL_VIDEODRIVER=x11

root_files_before=$(ls -d /files 2>/dev/null)
(cd / && exec env -u XDG_DATA_HOME HOME="$home" "$program") >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

# The visible windows of the installed command's class with this title.
named_window() { window_named "$command" "$1"; }
dialog=$(wait_for named_window "画面モードを選んで下さい") || fail "no screen-mode dialog of class $command"
timeout 10 xdotool windowactivate --sync "$dialog" || fail "could not focus the dialog"
xdotool key Return
window=$(wait_for named_window "$TITLE") || fail "no game window"
timeout 10 xdotool windowactivate --sync "$window" || fail "could not focus the window"
xprop -id "$window" WM_CLASS | grep -q "\"$command\"" || fail "the window's class is $(xprop -id "$window" WM_CLASS)"
xdotool mousemove --window "$window" 40 440

# The soil of the title scene comes from the atlas; no atlas would have shown a message box.
shown=
deadline=$((SECONDS + WAIT_SECONDS))
while ((SECONDS < deadline)); do
  [ -z "$(named_window "")" ] || fail "a message box appeared: the installed atlas was not found"
  if xwd -id "$window" -silent -out "$work/shot.xwd" &&
    "$screen_check" "$work/shot.xwd" "$art" background:0,0,160,420 >"$work/judged" 2>&1; then
    shown=yes
    break
  fi
  sleep 0.3
done
[ -n "$shown" ] || { cat "$work/judged"; fail "the title scene never showed the atlas' soil"; }
echo "started from /: the title scene drawn from the installed atlas, window class $command"

# 3. A click on the strip starts the garden, a drag along row 5 sows red seeds, F1 saves.
xdotool mousemove --window "$window" 600 400 mousedown 1
sleep 0.15
xdotool mouseup 1
sleep 0.5
xdotool mousemove --window "$window" 80 200 mousedown 1
for ((x = 88; x <= 240; x += 8)); do
  xdotool mousemove --window "$window" "$x" 200
  sleep 0.03
done
xdotool mouseup 1
save="$home/.local/share/$command/files/sf.dat"
red_seeds() { od -An -v -t d4 -w32 "$save" 2>/dev/null | awk '$4 == 0 && $5 == 255 && $6 == 0 && $7 == 0 {n++} END {if (n) print n}'; }
xdotool key --window "$window" F1
seeds=$(wait_for red_seeds) || fail "F1 saved no red seeds into $save"
[ "$(stat -c %s "$save")" = 6720 ] || fail "the save is $(stat -c %s "$save") bytes, not 6720"
for folder in .local .local/share ".local/share/$command" ".local/share/$command/files"; do
  [ "$(stat -c %a "$home/$folder")" = 700 ] || fail "$folder was made $(stat -c %a "$home/$folder"), not 700"
done
[ "$(ls -d /files 2>/dev/null)" = "$root_files_before" ] || fail "the game made /files"
echo "F1 saved $seeds red seeds into \$HOME/.local/share/$command/files/sf.dat, folders made 700"

xdotool key --window "$window" Escape 2>/dev/null
deadline=$((SECONDS + WAIT_SECONDS))
while kill -0 "$game_pid" 2>/dev/null; do
  ((SECONDS < deadline)) || fail "the program did not end on Esc"
  sleep 0.1
done
wait "$game_pid"
status=$?
[ "$status" -eq 0 ] || fail "Esc ended the program with $status"
echo "Esc ended the installed program with exit code 0"
