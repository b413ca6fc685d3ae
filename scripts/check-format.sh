#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from the repository's .clang-format.
# With --fix it formats those files instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
fix=""
[ "${1:-}" = "--fix" ] && fix=1
bad=()
while IFS= read -r -d '' f; do
  if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then
    if [ -n "$fix" ]; then clang-format -i "$f"; else bad+=("$f"); fi
  fi
done < <(git ls-files -z '*.cpp' '*.h')
if [ "${#bad[@]}" -gt 0 ]; then
  echo "These files differ from .clang-format (scripts/check-format.sh --fix formats them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "format: every C++ file follows .clang-format"
