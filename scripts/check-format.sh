#!/usr/bin/env bash
# Checks the layout of the C++ sources against .clang-format. Files written
# before the style was set down may keep the lines that differ from it, as
# many as scripts/format-baseline.txt counts for each: such a file may lose
# these lines but not gain any. Every other file must match exactly.
# "--update" rewrites the baseline once such lines have been fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=scripts/format-baseline.txt
format=clang-format-14

# Lines of <file> that the formatter would change.
differing_lines() { "$format" "$1" | diff "$1" - | grep -c '^<' || true; }

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --update ]; then
  for f in "${files[@]}"; do
    n=$(differing_lines "$f")
    [ "$n" -eq 0 ] || echo "$f $n"
  done >"$baseline"
  echo "$baseline: $(wc -l <"$baseline") files" >&2
  exit 0
fi

declare -A allowed=()
while read -r f n; do allowed[$f]=$n; done <"$baseline"
exact=()
failed=0
for f in "${files[@]}"; do
  limit=${allowed[$f]:-}
  if [ -z "$limit" ]; then
    exact+=("$f")
    continue
  fi
  n=$(differing_lines "$f")
  if [ "$n" -gt "$limit" ]; then
    echo "$f: $n lines differ from .clang-format, $limit allowed:" >&2
    "$format" "$f" | diff "$f" - >&2 || true
    failed=1
  elif [ "$n" -lt "$limit" ]; then
    echo "$f: $n lines differ from .clang-format, fewer than the $limit counted: run $0 --update" >&2
  fi
done
"$format" --dry-run --Werror "${exact[@]}" || failed=1
exit $failed
