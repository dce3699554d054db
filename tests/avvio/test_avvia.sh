#!/usr/bin/env bash
# The start command builds the program and what it needs at run time, and no test or benchmark.
# Arguments: the source folder and a build folder made with Ninja.
set -euo pipefail
sorgenti=$1
build=$2
errori=0
sbaglia() { echo "$*" >&2; errori=1; }

# The build line of the start command names the program's target.
riga=$(grep -E '^[^#]*cmake --build' "$sorgenti/scripts/avvia.sh" || true)
[ -n "$riga" ] || sbaglia "scripts/avvia.sh: no build line"
target=$(sed -nE 's/.*--target[ =]+([A-Za-z0-9_]+).*/\1/p' <<<"$riga")
[ "$target" = corvella ] || sbaglia "scripts/avvia.sh builds '${target:-everything}', not the program alone: $riga"

if [ ! -f "$build/build.ninja" ]; then
  echo "not a Ninja build: the target's contents are not checked"
  exit $errori
fi
comandi=$(ninja -C "$build" -t commands corvella)
# What the program opens at run time: the template and the sample company, the SQLite extension
# for outside tools, the network module, the lookup library.
for atteso in '/Corvella.mdb' '/DIMARCHI.MDB' '-o bin/corvella_sqlite.so' '-o bin/corvella_rete.so' '-o lib/libquiblon.so' \
  '-o bin/corvella '; do
  grep -qF -- "$atteso" <<<"$comandi" || sbaglia "building corvella does not build $atteso"
done
# Nothing of the tests or benchmarks.
if grep -qE -- '-o (tests|bench)/' <<<"$comandi"; then
  sbaglia "building corvella builds tests or benchmarks: $(grep -oE -- '-o (tests|bench)/[^ ]+' <<<"$comandi" | head -3)"
fi
exit $errori
