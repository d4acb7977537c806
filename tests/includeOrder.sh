#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder above it (or of
# one beside it), so that the includes between folders go one way only:
#   shell > cli > settings > page > figures > kanji, keyword > words > analysis > output > selection > console > text
# and prints the graph of which folder includes which.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

declare -A rank=([shell]=11 [cli]=10 [settings]=9 [page]=8 [figures]=7 [kanji]=6 [keyword]=6 [words]=5 [analysis]=4 [output]=3
                 [selection]=2 [console]=1 [text]=0)

status=0
declare -A edges=()
while IFS= read -r hit; do
  file="${hit%%:*}"                         # src/analysis/paragraphs.cpp
  rest="${hit#*:}"
  from="${file#"$src"/}"; from="${from%%/*}"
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
  fi
done < <(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$src" --include='*.h' --include='*.cpp' | sed -E 's/^([^:]+):[0-9]+:/\1:/')

printf '%s\n' "${!edges[@]}" | sort
exit $status
