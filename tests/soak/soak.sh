#!/usr/bin/env bash
# A long run of random but seeded play, replayed headless: sowing drags, palette clicks (the
# colours, the can and the reset icon), cursor wandering, F5, F1, F2 and the screen-mode key.
# It must end cleanly (a leak found by the sanitizer build ends it with a failure), the
# resident size after the first minute may grow by at most the margin to the end, and every
# font's string cache must stay within its bounds.
#   soak.sh GARDEN FILES_DIR TICKS SEED [MARGIN_KB|-]
# MARGIN_KB defaults to 1024; "-" leaves the resident size unchecked (a sanitizer's
# quarantine grows it by design).
set -euo pipefail
garden=$(realpath "$1")
files=$2
ticks=$3
seed=$4
margin=${5:-1024}
# Bounds of each font's cache: strings and texels.
cache_strings=64
cache_texels=1048576

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/files"
cp "$files/system.dds" "$files/icon32.dds" "$scratch/files/"

# The first minute is the baseline: start-up, the title, the first sowings and the caches
# filling are behind it by then.
baseline=$(( ticks / 2 < 3600 ? ticks / 2 : 3600 ))
awk -v ticks="$ticks" -v seed="$seed" -v baseline="$baseline" '
function between(lo, hi) { return lo + int(rand() * (hi - lo + 1)) }
function field() { print t " move " between(20, 500) " " between(40, 470) }
BEGIN {
  srand(seed)
  # Five seconds on the title, whose texts fill the caches of the fonts, then into the garden (the
  # garden scene draws no text).
  for (t = 1; t < 300; t += between(5, 40)) print t " move " between(0, 639) " " between(0, 479)
  print "300 memory"
  print "301 move 100 100"; print "301 press left"; print "302 release left"
  split("80 176 272 368 440", palette, " ")
  t = 310
  while (t < ticks - 40) {
    pick = rand()
    if (pick < 0.40) {            # a sowing (or watering) drag over the field
      field(); print t " press left"
      n = between(3, 30)
      for (i = 0; i < n; i++) { t += between(1, 4); field() }
      t += 1; print t " release left"
    } else if (pick < 0.65) {     # a palette click: a colour, the can or the reset icon
      print t " move " between(545, 575) " " palette[between(1, 5)]
      print t + 1 " press left"; print t + 2 " release left"; t += 2
    } else if (pick < 0.72) { print t " key F5" }
    else if (pick < 0.78) { print t " key F1" }
    else if (pick < 0.84) { print t " key F2" }
    else if (pick < 0.90) { print t " key F" }
    else { print t " move " between(0, 639) " " between(0, 479) }
    t += between(5, 120)
  }
  for (m = baseline; m < ticks; m += 3600) memory[m] = 1
  memory[baseline] = 1; memory[ticks] = 1
  for (m in memory) if (m != 300) print m " memory"
  print ticks " quit"
}' | sort -s -n -k1,1 >"$scratch/soak.replay"

start=$(date +%s.%N)
status=0
(cd "$scratch" && "$garden" --replay soak.replay --seed "$seed") 2>"$scratch/stderr.txt" || status=$?
end=$(date +%s.%N)
grep -v '^garden: memory after' "$scratch/stderr.txt" >&2 || true
grep '^garden: memory after' "$scratch/stderr.txt" || true
if [ "$status" -ne 0 ]; then
  echo "soak: the game ended with $status" >&2
  exit 1
fi

awk -v baseline="$baseline" -v ticks="$ticks" -v margin="$margin" -v strings="$cache_strings" \
    -v texels="$cache_texels" -v s="$start" -v e="$end" '
/^garden: memory after tick/ {
  tick = $5 + 0; sub(":", "", tick); rss[tick] = $7 + 0; seen++
  if (tick == baseline) base = $7 + 0
  if (tick == ticks) last = $7 + 0
  for (i = 12; i <= NF; i++) {
    split($i, c, "/")
    if (c[1] + 0 > strings || c[2] + 0 > texels) { print "soak: a font cache past its bounds at tick " tick ": " $i; bad = 1 }
  }
}
END {
  if (!(baseline in rss) || !(ticks in rss)) { print "soak: the run did not report its memory at ticks " baseline " and " ticks; exit 1 }
  if (last <= 0 || base <= 0) { print "soak: no resident size could be read"; exit 1 }
  printf "soak: %d ticks in %.1f s; resident %d kB after tick %d, %d kB at the end (%+d kB)\n", ticks, e - s, base, baseline, last, last - base
  if (margin != "-" && last - base > margin + 0) { print "soak: the resident size grew by more than " margin " kB"; bad = 1 }
  exit bad
}' "$scratch/stderr.txt"
