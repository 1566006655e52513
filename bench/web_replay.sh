#!/usr/bin/env bash
# The same replay played side by side on one pinned core: by the desktop program with its
# fastest kernels, by the desktop program built with the portable kernels only, and by the
# page in headless chromium (its SSE2 kernels on WebAssembly SIMD). Prints each run's time and
# the medians' ratios. The desktop's times are the whole process's (start to exit), the page's
# from main's start to the replay's end, both with the game's start-up.
#
#   bench/web_replay.sh NATIVE_BUILD PORTABLE_BUILD WEB_BUILD [CORE] [RUNS] [SCRIPT]
#
# The web build's browser tests must have installed their node modules once (ctest -L web).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "$1" && pwd)
portable=$(cd "$2" && pwd)
web=$(cd "$3" && pwd)
core=${4:-1}
runs=${5:-5}
script=${6:-replays/sow_grow_save.replay}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files"
cp "$native/files/system.dds" "$native/files/icon32.dds" "$work/files/"

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

desktop() {
  local program=$1 start end
  start=$(date +%s%N)
  (cd "$work" && taskset -c "$core" "$program" --replay "$here/tests/$script" >/dev/null 2>&1)
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.1f\n", ns / 1e6 }'
}

: >"$work/native" && : >"$work/portable" && : >"$work/page"
for ((i = 0; i < runs; ++i)); do
  desktop "$native/program/garden" >>"$work/native"
  desktop "$portable/program/garden" >>"$work/portable"
  taskset -c "$core" node "$here/bench/web_replay.cjs" --site "$web/site" --tests "$here/tests" \
    --modules "$web/tests/web" --script "$script" --runs 1 |
    sed -n 's/^page replay ms: //p' >>"$work/page"
done
for kind in native portable page; do
  echo "$kind ms: $(tr '\n' ' ' <"$work/$kind")"
done
n=$(median <"$work/native") p=$(median <"$work/portable") w=$(median <"$work/page")
echo "medians: desktop fastest $n ms, desktop portable $p ms, page $w ms"
awk -v n="$n" -v p="$p" -v w="$w" \
  'BEGIN { printf "page / desktop portable: %.2f  page / desktop fastest: %.2f\n", w / p, w / n }'
