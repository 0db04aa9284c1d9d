#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. A failing test, a sanitizer report or an include that crosses the house's arrows fails
# the run.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
python3 scripts/check-includes.py
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFERNWISE_SANITIZE=ON -DFERNWISE_BENCH=OFF >/dev/null
cmake --build build-test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
