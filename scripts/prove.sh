#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on SQLite and on a throw-away
# PostgreSQL cluster (unless CORVELLA_TEST_PG already names a server).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dipendenze.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVELLA_WERROR=ON >/dev/null
cmake --build build -j "$(nproc)"
if [ -z "${CORVELLA_TEST_PG:-}" ]; then
  . scripts/postgres-prova.sh
fi
# Every database test must run on PostgreSQL too: a skip for lack of a server is a failure.
export CORVELLA_RICHIEDI_PG=1
cd build
ctest --output-on-failure -j "$(nproc)" "$@"
