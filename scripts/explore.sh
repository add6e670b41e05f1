#!/usr/bin/env bash
# Random routes through the guide for SECONDS (default 60): the route explorer
# of the scenario tests (tests/scenario/route_explorer.h) walks random seeds on
# the demo title and on its richer copy, checking after every step what must
# always hold, until the time is up or a walk breaks an invariant. A failure
# prints the seed and a shrunk route, with the command line that replays it:
#   GUIDA_EXPLORE_TITLE=demo GUIDA_EXPLORE_ROUTE="..." build-test/tests/guida_tests --gtest_filter='RouteExplorerAsked.*'
# BUILD (default build-test, the sanitized build of test.sh; build-plain for
# the Release one) is built first. GUIDA_EXPLORE_STEPS sets the steps of each
# walk (default 300). The lines come as they are written (a redirected run cut
# short keeps them); the report of what the walks reached ends the run however
# it ends: the time up, a finding, or a walk that held the guide past its time
# (a finding of its own: every part of a walk, its start and end too, runs
# under the watch that answers the windows waiting for the user).
#   scripts/explore.sh [SECONDS] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TOTAL="${1:-60}"
BUILD="${2:-build-test}"

scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
if [ "$BUILD" = build-plain ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGUIDA_TESTS=ON -DGUIDA_WERROR=ON >/dev/null
else
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGUIDA_SANITIZE=ON -DGUIDA_TESTS=ON -DGUIDA_WERROR=ON >/dev/null
fi
cmake --build "$BUILD" -j "${GUIDA_JOBS:-$(nproc)}" --target guida_tests make-demo-title >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$BUILD/make-demo-title" "$work/demo-title" >/dev/null

echo "== explore: random seeds for ${SECONDS_TOTAL}s in $BUILD"
GUIDA_DEMO_TITLE="$work/demo-title" GUIDA_EXPLORE_SECONDS="$SECONDS_TOTAL" \
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$BUILD/tests/guida_tests" --gtest_filter='RouteExplorerAsked.*' --gtest_brief=1
