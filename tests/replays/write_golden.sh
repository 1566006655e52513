#!/usr/bin/env bash
# Writes the golden replays' expectations again: each tests/replays/NAME.replay is played in
# a fresh folder holding only the atlas and the icon, and its files/sf.dat and final.png become
# NAME.sf.dat and NAME.png beside it. Run it only when a change is meant to change them, look
# at what changed, and commit it with the change.
#   write_golden.sh GARDEN FILES_DIR REPLAY_DIR
set -euo pipefail
garden=$1
files=$2
replays=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for script in "$replays"/*.replay; do
  name=$(basename "$script" .replay)
  work=$scratch/$name
  mkdir -p "$work/files"
  cp "$files/system.dds" "$files/icon32.dds" "$work/files/"
  (cd "$work" && "$garden" --replay "$script")
  for made in "$work/files/sf.dat" "$work/final.png"; do
    if [ ! -f "$made" ]; then
      echo "$script: left no ${made#"$work"/}: a golden replay saves with F1 and shoots final.png" >&2
      exit 1
    fi
  done
  cp "$work/files/sf.dat" "$replays/$name.sf.dat"
  cp "$work/final.png" "$replays/$name.png"
  echo "wrote $name.sf.dat and $name.png"
done
