#!/usr/bin/env bash
# Throughput and peak memory of `verdax count` (a two-character keyword) and
# `verdax examples` on neko.txt repeated to about 100 MB, beside `wc -l`.
#   usage: bench/keyword.sh VERDAX [SOURCE_DIR]
source "$(dirname "$0")/lib.bash" "$@"
printf '%s\r\n' 主人 吾輩 | iconv -f UTF-8 -t CP932 > "$Work/keys.txt"
measure "verdax count 主人" "$Verdax" count 主人 "$Big"
echo "  report lines: $(wc -l < "$Work/out")"
measure "verdax count 鼻毛 (rare)" "$Verdax" count 鼻毛 "$Big"
measure "verdax count --keywords (2 words)" "$Verdax" count --keywords "$Work/keys.txt" "$Big"
measure "verdax examples 主人" "$Verdax" examples 主人 "$Big" -o "$Work/examples.txt"
echo "  example file: $(stat -c %s "$Work/examples.txt") bytes"
measure "wc -l" wc -l "$Big"
