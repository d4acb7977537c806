#!/usr/bin/env bash
# Throughput and peak memory of `verdax kanji` (by either grade table) and
# `verdax kanji-text --grade 4` on neko.txt repeated to about 100 MB, beside
# `wc -l` on the same file.
#   usage: bench/kanji.sh VERDAX [SOURCE_DIR]
source "$(dirname "$0")/lib.bash" "$@"
measure "verdax kanji" "$Verdax" kanji "$Big"
measure "verdax kanji --grade-table 2020" "$Verdax" kanji --grade-table 2020 "$Big"
measure "verdax kanji-text --grade 4" "$Verdax" kanji-text --grade 4 "$Big" -o "$Work/annotated.txt"
echo "  annotated copy: $(stat -c %s "$Work/annotated.txt") bytes"
measure "verdax kanji-list --grade 4" "$Verdax" kanji-list --grade 4 "$Big" -o "$Work/list.txt"
measure "wc -l" wc -l "$Big"
