#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder above it (or of
# one beside it), so that the includes between folders go one way only:
#   main > cli, screen > settings > page > figures > kanji, keyword > words
#        > analysis > output > console > host > text
# where console/, the terminal, is used by screen/ alone; and prints the
# graph of which folder includes which.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

declare -A rank=([main]=12 [cli]=11 [screen]=11 [settings]=10 [page]=9 [figures]=8 [kanji]=7
                 [keyword]=7 [words]=6 [analysis]=5 [output]=4 [console]=3 [host]=2 [text]=1)
# The folders that may include console/.
declare -A terminalUsers=([main]=1 [screen]=1)

status=0
declare -A edges=()
while IFS= read -r hit; do
  file="${hit%%:*}"                         # src/analysis/paragraphs.cpp
  rest="${hit#*:}"
  from="${file#"$src"/}"
  if [[ "$from" == */* ]]; then from="${from%%/*}"; else from=main; fi
  header="$(sed -E 's/^[^"]*"([^"]+)".*$/\1/' <<<"$rest")"
  [[ "$header" == */* ]] || continue         # a header of its own folder
  to="${header%%/*}"
  [[ "$to" == "$from" ]] && continue
  if [[ -z "${rank[$from]+x}" || -z "${rank[$to]+x}" ]]; then
    echo "unknown folder: $file includes $header" >&2
    status=1
    continue
  fi
  edges["$from -> $to"]=1
  if (( rank[$to] >= rank[$from] )); then
    echo "upward include: $file includes $header" >&2
    status=1
  elif [[ "$to" == console && -z "${terminalUsers[$from]+x}" ]]; then
    echo "the terminal is the screen's alone: $file includes $header" >&2
    status=1
  fi
done < <(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$src" --include='*.h' --include='*.cpp' | sed -E 's/^([^:]+):[0-9]+:/\1:/')

printf '%s\n' "${!edges[@]}" | sort
exit $status
