#!/usr/bin/env bash
# Checks that every C++ file matches .clang-format (CI fails on a difference).
# Run with --correggi before committing to rewrite the files in place.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format non installato: bash scripts/dipendenze.sh" >&2; exit 2; }
if [ "${1:-}" = "--correggi" ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 50 clang-format -i
  exit 0
fi
# Fifty files per clang-format, in parallel; each warning names its file.
diversi=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 50 clang-format --dry-run -Werror 2>&1 \
  | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u || true)
if [ -n "$diversi" ]; then
  echo "Formato diverso da .clang-format ($(echo "$diversi" | wc -l) file); correggere con: bash scripts/formato.sh --correggi" >&2
  echo "$diversi" | sed 's/^/  /' >&2
  exit 1
fi
echo "Formato: $(git ls-files '*.cpp' '*.h' | wc -l) file conformi."
