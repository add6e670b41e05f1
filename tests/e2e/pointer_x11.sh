#!/usr/bin/env bash
# The pointer on a real X display (the test PointerX11.* of the test program):
# motions and buttons reach the controls in the order they were made.
#
# Usage: pointer_x11.sh GUIDA_TESTS
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
GUIDA_TESTS=$(realpath "$1")
work=$(mktemp -d)
pid="" xvfb=""
cleanup() {
    for p in $pid $xvfb; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL (pointer): $*"
    exit 1
}
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0
start_xvfb 1024x768x24
GUIDA_X11_POINTER=1 SDL_VIDEODRIVER=x11 "$GUIDA_TESTS" --gtest_filter='PointerX11.*' >"$work/tests.log" 2>&1 ||
    { cat "$work/tests.log"; fail "the pointer's events did not come as they were made"; }
grep -q '\[  PASSED  \] 1 test' "$work/tests.log" || { cat "$work/tests.log"; fail "the pointer test did not run"; }
echo "pointer: motions and buttons came in order"
