#!/usr/bin/env bash
# Installs what is missing, builds Fernwise and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERNWISE_TESTS=OFF -DFERNWISE_BENCH=OFF >/dev/null
cmake --build build --target fernwise
exec build/app/fernwise "$@"
