#!/usr/bin/env bash
# An hour of play, 216,000 ticks, replayed on the null backend and timed against the hour it
# stands for. Not part of ctest; run it with: cmake --build build --target hour_replay
# The hour keeps the field full: every minute a palette click (red, green, blue, the can in
# turn) and a sweep over all 210 cells; the reset icon at half time; fast growth switched every
# ten minutes; a save every five.
#   hour_replay.sh GARDEN FILES_DIR
set -euo pipefail
garden=$1
files=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/files"
cp "$files/system.dds" "$files/icon32.dds" "$scratch/files/"

awk 'function click(t, y) { print t " move 560 " y; print t + 1 " press left"; print t + 2 " release left" }
BEGIN {
  print "1 move 100 100"; print "1 press left"; print "2 release left"
  split("80 176 272 368", band, " ")
  for (m = 0; m < 60; m++) {
    t = m * 3600 + 10
    if (m == 30) { click(t, 440); t += 10 }
    click(t, band[m % 4 + 1])
    t += 10
    print t " press left"
    for (r = 0; r < 14; r++) {
      for (i = 0; i < 15; i++) { c = r % 2 == 0 ? i : 14 - i; print ++t " move " 32 * c + 32 " " 32 * r + 48 }
    }
    print ++t " release left"
    if (m % 10 == 5) print t + 5 " key F5"
    if (m % 5 == 4) print (m + 1) * 3600 - 100 " key F1"
  }
  print "216000 quit"
}' >"$scratch/hour.replay"

start=$(date +%s.%N)
(cd "$scratch" && "$garden" --replay hour.replay)
end=$(date +%s.%N)
# The stage of each 32-byte record is its fourth field; 9 is empty soil.
living=$(od -An -v -t d4 -w32 "$scratch/files/sf.dat" | awk '$4 != 9 { n++ } END { print n + 0 }')
awk -v s="$start" -v e="$end" -v living="$living" 'BEGIN {
  t = e - s
  printf "216000 ticks (an hour of play) in %.1f s: %.1f times faster than real time; the last save holds %d living plants of 210\n", t, 3600 / t, living
}'
