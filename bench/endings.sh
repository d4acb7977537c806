#!/usr/bin/env bash
# Throughput and peak memory of `verdax endings` on neko.txt repeated to about
# 100 MB, beside `wc -l` on the same file.
#   usage: bench/endings.sh VERDAX [SOURCE_DIR]
# The big file is made under /tmp and removed at the end.
set -euo pipefail
Verdax=$(realpath "$1")
Source=$(realpath "${2:-$(dirname "$0")/..}")
Novel="$Source/../shared/corpus/neko.txt"
[[ -r $Novel ]] || Novel=/work/shared/corpus/neko.txt
Work=$(mktemp -d /tmp/verdax-bench.XXXXXX)
trap 'rm -rf "$Work"' EXIT
Big="$Work/neko100.txt"

NovelBytes=$(stat -c %s "$Novel")
Copies=$(( (100 * 1000 * 1000 + NovelBytes - 1) / NovelBytes ))
for (( I = 0; I < Copies; ++I )); do cat "$Novel"; done > "$Big"
Bytes=$(stat -c %s "$Big")
cat "$Big" > /dev/null  # warm the page cache for both programs

# Runs a command five times and prints its best wall time (the clock read
# around it) and its peak memory (from /usr/bin/time).
measure() {
  local Label=$1; shift
  local Best="" Kb Start End
  for Run in 1 2 3 4 5; do
    Start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$Work/time" "$@" > "$Work/out" 2> /dev/null
    End=$(date +%s%N)
    Kb=$(cat "$Work/time")
    if [[ -z $Best ]] || (( End - Start < Best )); then Best=$(( End - Start )); fi
  done
  awk -v l="$Label" -v ns="$Best" -v kb="$Kb" -v b="$Bytes" \
    'BEGIN { printf "%-16s %7.3f s  %8.0f MB/s  peak %5.1f MB\n", l, ns / 1e9, b / 1e6 / (ns / 1e9), kb / 1024 }'
}

echo "input: $Copies copies of neko.txt, $Bytes bytes"
measure "verdax endings" "$Verdax" endings "$Big"
measure "wc -l" wc -l "$Big"
