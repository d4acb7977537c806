#!/usr/bin/env bash
# Throughput and peak memory of `verdax count` (a two-character keyword) and
# `verdax examples` on neko.txt repeated to about 100 MB, beside `wc -l`.
#   usage: bench/keyword.sh VERDAX [SOURCE_DIR]
# The big file and the example file are made under /tmp and removed at the end.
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
cat "$Big" > /dev/null  # warm the page cache for every program
printf '%s\r\n' 主人 吾輩 | iconv -f UTF-8 -t CP932 > "$Work/keys.txt"

# Runs a command three times, printing the best wall time and its peak memory.
measure() {
  local Label=$1; shift
  local Best="" BestKb=""
  for Run in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$Work/time" "$@" > "$Work/out" 2> /dev/null
    read -r Seconds Kb < "$Work/time"
    if [[ -z $Best ]] || awk -v a="$Seconds" -v b="$Best" 'BEGIN { exit !(a < b) }'; then
      Best=$Seconds BestKb=$Kb
    fi
  done
  awk -v l="$Label" -v s="$Best" -v kb="$BestKb" -v b="$Bytes" \
    'BEGIN { printf "%-34s %6.2f s  %8.1f MB/s  peak %6.1f MB\n", l, s, b / 1e6 / (s > 0 ? s : 0.01), kb / 1024 }'
}

echo "input: $Copies copies of neko.txt, $Bytes bytes"
measure "verdax count 主人" "$Verdax" count 主人 "$Big"
echo "  report lines: $(wc -l < "$Work/out")"
measure "verdax count 鼻毛 (rare)" "$Verdax" count 鼻毛 "$Big"
measure "verdax count --keywords (2 words)" "$Verdax" count --keywords "$Work/keys.txt" "$Big"
measure "verdax examples 主人" "$Verdax" examples 主人 "$Big" -o "$Work/examples.txt"
echo "  example file: $(stat -c %s "$Work/examples.txt") bytes"
measure "wc -l" wc -l "$Big"
