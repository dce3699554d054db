#!/usr/bin/env bash
# Checks that every C++ file matches .clang-format (CI fails on a difference).
# Run with --correggi before committing to rewrite the files in place.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format non installato: bash scripts/dipendenze.sh" >&2; exit 2; }
mapfile -t file < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
if [ "${1:-}" = "--correggi" ]; then
  printf '%s\0' "${file[@]}" | xargs -0 -P "$(nproc)" -n 50 clang-format -i
  exit 0
fi
diversi=()
for f in "${file[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || diversi+=("$f")
done
if [ ${#diversi[@]} -gt 0 ]; then
  echo "Formato diverso da .clang-format (${#diversi[@]} file); correggere con: bash scripts/formato.sh --correggi" >&2
  printf '  %s\n' "${diversi[@]}" >&2
  exit 1
fi
echo "Formato: ${#file[@]} file conformi."
