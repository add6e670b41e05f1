#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UBSan) in
# build-fuzz/, seeds each from the small seeds of every format kept in
# fuzz/seeds/TARGET/ and the demo title's files of its kind of up to 64 KB, and runs
# each target for SECONDS (default 60). Seeds over 64 KB (a seed writer's,
# made to cross a reader's chunk) run apart, in a short run of their own
# (SECONDS / 10, at least 2 s), so that every input of the main run stays
# small and fast. Each run's output, with what the target counts, is kept in
# build-fuzz/logs/TARGET.log (TARGET-large.log for the large seeds' run).
# Exits non-zero when a target fails; the input that failed is left in
# build-fuzz/crashes/TARGET/.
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

large_seconds=$(( SECONDS_EACH / 10 < 2 ? 2 : SECONDS_EACH / 10 ))
mkdir -p "$BUILD/logs"
status=0
summary=()

# The largest file of the folders given, at least 4096 bytes.
largest() {
  local n
  n=$(find "$@" -type f -printf '%s\n' | sort -n | tail -1)
  echo $(( ${n:-0} < 4096 ? 4096 : n ))
}

# run TARGET LABEL LOG SECONDS MAX_LEN DIR...: one run of a target over the
# folders (the first takes the inputs it finds); adds its line to the summary.
run() {
  local name=$1 label=$2 log=$3 secs=$4 max_len=$5 runs cov counts
  shift 5
  local crashes="$BUILD/crashes/$name"
  echo "== $label: ${secs}s, $(find "$@" -type f | wc -l) inputs, max_len $max_len, log $log"
  # -close_fd_mask=3: the readers' own messages stay quiet; libFuzzer, the
  # sanitizers and a target's own counts still report on their own descriptor.
  if TMPDIR="$work" "$BUILD/fuzz/fuzz_$name" "$@" -max_total_time="$secs" \
       -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 \
       -artifact_prefix="$crashes/" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    summary+=("$label: $runs executions in ${secs}s, $cov, no failure")
    # What the target counts itself, in lines of its own name.
    counts=$(grep "^fuzz_$name: " "$log" || true)
    [ -z "$counts" ] || summary+=("  $counts")
  else
    status=1
    summary+=("$label: FAILED, see $log and $crashes")
    grep -A30 -m1 'ERROR:\|==ERROR\|runtime error\|deadly signal\|out-of-memory\|timeout' "$log" | head -40 || tail -40 "$log"
  fi
}

while read -r name patterns; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  seeds="$BUILD/seeds/$name"
  large="$BUILD/seeds/$name-large"
  corpus="$BUILD/corpus/$name"
  mkdir -p "$seeds" "$large" "$corpus" "$BUILD/crashes/$name"
  for p in $patterns; do
    # Small files only: a large seed slows every execution and adds no format.
    find "$BUILD/demo-title" -type f -iname "$p" -size -65k -exec cp --backup=numbered -t "$seeds" {} + 2>/dev/null || true
  done
  # The target's own seeds, when the build has a program that writes them.
  if [ -x "$BUILD/fuzz/seeds_$name" ]; then LSAN_OPTIONS=print_suppressions=0 "$BUILD/fuzz/seeds_$name" "$seeds"; fi
  [ -d "fuzz/seeds/$name" ] && cp -r "fuzz/seeds/$name/." "$seeds/"
  find "$seeds" -type f -size +64k -exec mv -t "$large" {} +
  # Inputs over 64 KB that an earlier run left in the corpus go too: the
  # main run's inputs stay small.
  find "$corpus" -type f -size +64k -delete
  if [ -z "$(find "$seeds" -type f -print -quit)" ]; then
    echo "fuzz_$name: no seed (fuzz/seeds/$name is empty and the demo title has none)" >&2
    status=1
  fi
  dirs=("$corpus" "$seeds")
  [ -d "fuzz/regressions/$name" ] && dirs+=("fuzz/regressions/$name")
  run "$name" "fuzz_$name" "$BUILD/logs/$name.log" "$SECONDS_EACH" "$(largest "${dirs[@]}")" "${dirs[@]}"
  if [ -n "$(find "$large" -type f -print -quit)" ]; then
    # The inputs this run finds are as large: they are not kept.
    mkdir -p "$work/large-$name"
    run "$name" "fuzz_$name (seeds over 64 KB)" "$BUILD/logs/$name-large.log" "$large_seconds" "$(largest "$large")" \
      "$work/large-$name" "$large"
  fi
done <"$BUILD/fuzz_targets.txt"

printf '%s\n' "${summary[@]}"
exit $status
