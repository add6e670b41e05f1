#!/usr/bin/env bash
# Builds guida, makes the demo title and starts the guide on it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGUIDA_TESTS=OFF >/dev/null
cmake --build build
build/make-demo-title demo-title
cd demo-title
exec ../build/guida
