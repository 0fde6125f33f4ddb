#!/usr/bin/env bash
# tbtbench's bash completion, loaded over bash-completion as an installed
# package loads it, completes the words a user types: option names from the
# program's --help, the few words some options take, the instruction sets the
# program lists, file names elsewhere, and the report and history commands
# with their own options.
# Usage: bash_completion_test.sh PROGRAM COMPLETION_FILE
set -o pipefail
program=$(realpath "$1")
source /usr/share/bash-completion/bash_completion
source "$2"
PATH="$(dirname "$program"):$PATH"
cd "$(mktemp -d)" && touch old.json other.json

failures=0
# complete "WORDS..." EXPECTED...: the completions of the last word hold each EXPECTED
# ("!" before a word: they must not hold it).
complete_line() {
  local line=$1; shift
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  _tbtbench tbtbench "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got=" ${COMPREPLY[*]} " want
  for want in "$@"; do
    if [[ $want == !* ]]; then
      [[ $got != *" ${want#!} "* ]] && continue
    elif [[ $got == *" $want "* ]]; then
      continue
    fi
    echo "\"$line\": expected $want among:$got" >&2
    failures=$((failures + 1))
  done
}

complete_line "tbtbench --for" --format
complete_line "tbtbench --" --seed --isa --compare --chart-scale --help
complete_line "tbtbench --format " table json csv markdown
complete_line "tbtbench --chart-scale l" linear log
# emu128, the portable target, is compiled into every build.
complete_line "tbtbench --isa " all emu128 '!old.json'
complete_line "tbtbench --compare o" old.json other.json
complete_line "tbtbench --seed " '!old.json'
complete_line "tbtbench re" report
complete_line "tbtbench report " old.json other.json '!report'
complete_line "tbtbench report old.json --" --output '!--seed'
complete_line "tbtbench hi" history
complete_line "tbtbench history --" --fail-on-step --last --format --db '!--seed'
complete_line "tbtbench history --format " text json csv '!table'
complete_line "tbtbench history --last " '!old.json'
complete -p tbtbench >/dev/null || { echo "no completion for tbtbench" >&2; failures=$((failures + 1)); }
exit $((failures > 0))
