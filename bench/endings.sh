#!/usr/bin/env bash
# Throughput and peak memory of `verdax endings` on neko.txt repeated to about
# 100 MB, beside `wc -l` on the same file.
#   usage: bench/endings.sh VERDAX [SOURCE_DIR]
source "$(dirname "$0")/lib.bash" "$@"
measure "verdax endings" "$Verdax" endings "$Big"
measure "wc -l" wc -l "$Big"
