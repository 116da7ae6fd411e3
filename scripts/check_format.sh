#!/usr/bin/env bash
# Checks that every C++ source of the project is formatted as .clang-format
# says. Prints the files that are not and exits 1; `--fix` formats them.
# Tables that read better by hand are fenced with "// clang-format off/on".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
unformatted=()
for source in "${sources[@]}"; do
  if ! clang-format --dry-run --Werror "$source" >/dev/null 2>&1; then unformatted+=("$source"); fi
done
if ((${#unformatted[@]})); then
  echo "Not formatted as .clang-format says (scripts/check_format.sh --fix formats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: ${#sources[@]} sources as .clang-format says"
