#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests or benchmarks: scripts/prove.sh
# builds everything) and starts Corvella (on the sample company at the first start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dipendenze.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target corvella
exec build/bin/corvella "$@"
