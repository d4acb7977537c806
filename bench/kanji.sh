#!/usr/bin/env bash
# Throughput and peak memory of `verdax kanji` and `verdax kanji-text --grade 4`
# on neko.txt repeated to about 100 MB, beside `wc -l` on the same file.
#   usage: bench/kanji.sh VERDAX [SOURCE_DIR]
# The big file and the annotated copy are made under /tmp and removed at the end.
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
    'BEGIN { printf "%-28s %6.2f s  %8.1f MB/s  peak %6.1f MB\n", l, s, b / 1e6 / (s > 0 ? s : 0.01), kb / 1024 }'
}

echo "input: $Copies copies of neko.txt, $Bytes bytes"
measure "verdax kanji" "$Verdax" kanji "$Big"
measure "verdax kanji-text --grade 4" "$Verdax" kanji-text --grade 4 "$Big" -o "$Work/annotated.txt"
echo "annotated copy: $(stat -c %s "$Work/annotated.txt") bytes"
measure "verdax kanji-list --grade 4" "$Verdax" kanji-list --grade 4 "$Big" -o "$Work/list.txt"
measure "wc -l" wc -l "$Big"
