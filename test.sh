#!/usr/bin/env bash
# Checks the format, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# (a warning fails the build) and runs every test; then runs the tests that
# play clips or run threads again in the Release build (build-plain, which the
# soak uses too), where a heap fault is not hidden by the sanitizers'
# allocator. Arguments go to the first ctest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/check-format.sh
# Compiler results are shared between clones of the project.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
jobs=$(nproc)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGUIDA_SANITIZE=ON -DGUIDA_TESTS=ON -DGUIDA_WERROR=ON >/dev/null
cmake --build build-test
# The Release build is made while the sanitized tests run (they leave
# processors idle while the demo title is made and while the end-to-end tests
# wait on their X servers); its output is shown once they are done.
cmake -S . -B build-plain -G Ninja -DCMAKE_BUILD_TYPE=Release -DGUIDA_TESTS=ON -DGUIDA_WERROR=ON >/dev/null
plain_log=build-plain/build.log
nice cmake --build build-plain --target guida_tests make-demo-title guida >"$plain_log" 2>&1 &
plain_build=$!
trap 'wait "$plain_build" 2>/dev/null || true' EXIT
(cd build-test && ctest --output-on-failure -j "$jobs" "$@")

plain_status=0
wait "$plain_build" || plain_status=$?
trap - EXIT
cat "$plain_log"
[ "$plain_status" -eq 0 ] || exit "$plain_status"
(cd build-plain && ctest --output-on-failure -j "$jobs" -R "$(cat ../tests/plain_build_tests.txt | paste -sd'|')")
