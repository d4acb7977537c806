#!/usr/bin/env bash
# Build time, size and peak memory of the report page of each corpus novel,
# and of neko.txt repeated to about 100 MB, against the text's own size.
#   usage: bench/page.sh VERDAX [SOURCE_DIR]
source "$(dirname "$0")/lib.bash" "$@"
export SOURCE_DATE_EPOCH=1700000000
Corpus=$(dirname "$Novel")
for Text in "$Corpus/kokoro.txt" "$Corpus/neko.txt" "$Big"; do
  Name=$(basename "$Text")
  Bytes=$(stat -c %s "$Text")
  measure "verdax report $Name" "$Verdax" report "$Text" --grade 4 --keyword 先生
  Page=$(stat -c %s "$Work/out")
  Utf8=$(iconv -f CP932 -t UTF-8 "$Text" | wc -c)
  awk -v n="$Name" -v t="$Bytes" -v u="$Utf8" -v p="$Page" \
    'BEGIN { printf "  %s: text %d bytes (UTF-8 %d), page %d bytes = %.2f x the text, %.2f x its UTF-8\n", n, t, u, p, p / t, p / u }'
done
