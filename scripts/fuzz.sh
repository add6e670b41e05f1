#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UBSan) in
# build-fuzz/, seeds each from the small seeds of every format kept in
# fuzz/seeds/TARGET/ and the demo title's files of its kind of up to 64 KB, and runs
# each target for SECONDS (default 60). Exits non-zero when a target fails;
# the input that failed is left in build-fuzz/crashes/TARGET/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
shift || true
BUILD=build-fuzz

scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGUIDA_FUZZ=ON -DGUIDA_TESTS=OFF -DGUIDA_SANITIZE=OFF >/dev/null
cmake --build "$BUILD" -j "${GUIDA_JOBS:-$(nproc)}"

# The seed corpus: the demo title's files of each kind.
rm -rf "$BUILD/demo-title" "$BUILD/seeds"
"$BUILD/make-demo-title" "$BUILD/demo-title" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
summary=()
while read -r name patterns; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  seeds="$BUILD/seeds/$name"
  corpus="$BUILD/corpus/$name"
  crashes="$BUILD/crashes/$name"
  mkdir -p "$seeds" "$corpus" "$crashes"
  for p in $patterns; do
    # Small files only: a large seed slows every execution and adds no format.
    find "$BUILD/demo-title" -type f -iname "$p" -size -65k -exec cp --backup=numbered -t "$seeds" {} + 2>/dev/null || true
  done
  # The target's own seeds, when the build has a program that writes them.
  if [ -x "$BUILD/fuzz/seeds_$name" ]; then LSAN_OPTIONS=print_suppressions=0 "$BUILD/fuzz/seeds_$name" "$seeds"; fi
  [ -d "fuzz/seeds/$name" ] && cp -r "fuzz/seeds/$name/." "$seeds/"
  if [ -z "$(find "$seeds" -type f -print -quit)" ]; then
    echo "fuzz_$name: no seed (fuzz/seeds/$name is empty and the demo title has none)" >&2
    status=1
  fi
  dirs=("$corpus" "$seeds")
  [ -d "fuzz/regressions/$name" ] && dirs+=("fuzz/regressions/$name")
  max_len=$(find "${dirs[@]}" -type f -printf '%s\n' | sort -n | tail -1)
  max_len=$(( ${max_len:-4096} < 4096 ? 4096 : max_len ))
  log="$BUILD/fuzz-$name.log"
  echo "== fuzz_$name: ${SECONDS_EACH}s, $(find "$seeds" -type f | wc -l) seeds, max_len $max_len"
  # -close_fd_mask=3: the readers' own messages stay quiet; libFuzzer and the
  # sanitizers still report on their own descriptor.
  if TMPDIR="$work" "$BUILD/fuzz/fuzz_$name" "${dirs[@]}" -max_total_time="$SECONDS_EACH" \
       -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 \
       -artifact_prefix="$crashes/" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    summary+=("fuzz_$name: $runs executions, $cov, no failure")
  else
    status=1
    summary+=("fuzz_$name: FAILED, see $log and $crashes")
    grep -A30 -m1 'ERROR:\|==ERROR\|runtime error\|deadly signal\|out-of-memory\|timeout' "$log" | head -40 || tail -40 "$log"
  fi
done <"$BUILD/fuzz_targets.txt"

printf '%s\n' "${summary[@]}"
exit $status
