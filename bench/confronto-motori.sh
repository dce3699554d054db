#!/usr/bin/env bash
# Runs, one after the other, the benches that set PostgreSQL beside SQLite for the batches
# several workstations wait on, and prints each one's comparison lines with the load beside
# them: one run, every row. Uses the server CORVELLA_TEST_PG names, else a throw-away cluster.
# Usage: bash bench/confronto-motori.sh [build folder]   (about 15 minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
cartella=${1:-build}
if [ -z "${CORVELLA_TEST_PG:-}" ]; then
  . scripts/postgres-prova.sh
fi
righe='beside SQLite|PostgreSQL / SQLite|PG / SQLite|^PostgreSQL: |^SQLite: |^BM_[A-Za-z]+ +[0-9]+ +[0-9]+ +[0-9.]+x$'
corri() {
  local bench=$1 filtro=$2
  shift 2
  echo "== ${bench} (${filtro}) $(date +%T), load $(cut -d' ' -f1-3 /proc/loadavg)"
  env "$@" "${cartella}/bench/${bench}" --benchmark_filter="${filtro}" 2>&1 | grep -E "${righe}" || true
}
corri bench_scadenziario 'Estratto'
corri bench_emissione_effetti 'SalvaDistinta'
corri bench_distinte_basi 'SalvaDistinta'
corri bench_magazzino 'RicostruisciProgressiviDaVuoti|ValorizzazioneFifoLifo/|Inventario|Chiusura'
corri bench_fatture_differite '.'
corri bench_evasione 'Scarico'
corri bench_import_catalogo 'BM_ImportReale|BM_InserimentiGrezzi|BM_ImportSuCatalogoPresente' CORVELLA_BENCH_SCALA=2
corri bench_statistiche_etichette 'Etichette'
echo "== end $(date +%T), load $(cut -d' ' -f1-3 /proc/loadavg)"
