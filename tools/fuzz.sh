#!/usr/bin/env bash
# tools/fuzz.sh TARGET SECONDS [WORKERS]
#
# Builds the fuzz configuration (clang-14 with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz, writes TARGET's seed corpus with the game's own
# code and fuzzes TARGET for SECONDS with WORKERS processes (default: half the cores).
#
#   save_file  a save file loaded, grown for thousands of ticks at both speeds while the
#              cursor sows and waters, drawn through the rasteriser, saved and loaded again
#   dds        the DDS reader, then the texture load (colour key, raster texture) and a draw
#   wave       the RIFF/WAV walk, then a sound slot's load and play on the null device
#   replay_script  the replay script reader: a script read in tick order, or refused at a line
#
# The corpus grows in build-fuzz/fuzz/TARGET/corpus and is kept for the next run. An input that
# found a fault is written to build-fuzz/fuzz/TARGET/artifacts (crash-*, timeout-*, oom-*,
# leak-*); run the target on that file alone to see the report again:
#   build-fuzz/tests/fuzz/fuzz_TARGET build-fuzz/fuzz/TARGET/artifacts/crash-...
# Then keep the input as a case of the unit tests. The script exits non-zero when any was found.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 save_file|dds|wave|replay_script SECONDS [WORKERS]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
target=$1
seconds=$2
workers=${3:-$(( ($(nproc) + 1) / 2 ))}
case "$target" in
  # The bytes after a save's 6720 steer the cursor.
  save_file) max_len=8192 ;;
  # Room for the atlas, the largest seed.
  dds) max_len=270000 ;;
  wave) max_len=4096 ;;
  replay_script) max_len=8192 ;;
  *) usage ;;
esac

build=${FUZZ_BUILD_DIR:-build-fuzz}
# Several targets may be started at once: one builds at a time.
mkdir -p "$build"
(
  flock 9
  # The kernels choose their instruction set by GCC pragmas; the readers are what is fuzzed.
  cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGARDEN_FUZZ=ON -DGARDEN_SDL=OFF -DGARDEN_BENCHMARKS=OFF -DGARDEN_PORTABLE_KERNELS=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" --target "fuzz_$target" fuzz_seeds
) 9>"$build/.build-lock"

work=$build/fuzz/$target
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
"$build/tests/fuzz/fuzz_seeds" "$target" "$work/seeds" "$build/files/system.dds"

# Fork mode shares one corpus between the workers and goes on after a fault, so one run
# collects every input that found one. An input running 20 s counts as a hang.
status=0
(cd "$work" && "../../tests/fuzz/fuzz_$target" -fork="$workers" -ignore_crashes=1 \
  -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -max_len="$max_len" -artifact_prefix=artifacts/ corpus seeds) || status=$?

found=$(find "$work/artifacts" -type f | wc -l)
echo "fuzz_$target: $found input(s) that found a fault in $work/artifacts"
[ "$found" -eq 0 ] || exit 1
exit "$status"
