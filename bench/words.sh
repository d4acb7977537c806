#!/usr/bin/env bash
# The word analyser's commands on neko.txt repeated to about 100 MB: the word
# rules of `verdax check` on 1 to 15 threads and `verdax words`, beside the
# `mecab` command over the same text in UTF-8 (its own tokenizing, output to
# /dev/null), with the peak memory besides the dictionary, which is mapped
# from its file and shared with every other process that reads it.
#   usage: bench/words.sh VERDAX [SOURCE_DIR]
source "$(dirname "$0")/lib.bash" "$@"
command -v mecab >/dev/null || { echo "mecab is needed (apt-get install mecab)" >&2; exit 1; }
Utf8="$Work/neko100.utf8.txt"
iconv -f CP932 -t UTF-8 "$Big" > "$Utf8"
cat "$Utf8" > /dev/null
Rules=doubled-particle,ra-dropping,repeated-word,doubled-conjunction,doubled-ga,redundant,double-negative
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# anonymous LABEL COMMAND...: one run, its peak of memory that is not mapped
# from a file (RssAnon, read every 20 ms): the program's own, without the
# dictionary's pages.
anonymous() {
  local Label=$1; shift
  "$@" > /dev/null 2>&1 &
  local Pid=$! Peak=0 Kb
  while [[ -r /proc/$Pid/status ]]; do
    Kb=$(awk '/^RssAnon:/ { print $2 }' "/proc/$Pid/status" 2>/dev/null || true)
    [[ -n $Kb ]] && (( Kb > Peak )) && Peak=$Kb
    sleep 0.02
  done
  wait "$Pid" || true
  awk -v l="$Label" -v kb="$Peak" 'BEGIN { printf "%-34s anonymous peak %6.1f MB\n", l, kb / 1024 }'
}

measure "mecab (UTF-8 text, to /dev/null)" sh -c 'mecab < "$1" > /dev/null' sh "$Utf8"
# check: status 1 when it finds something, which is no failure here.
check() { measure "$1" sh -c 'V=$1; shift; "$V" check "$@"; [ $? -le 1 ]' sh "$Verdax" "${@:2}"; }
for Jobs in 1 4 8 15; do
  check "check word rules -j $Jobs" --rules "$Rules" -j "$Jobs" "$Big"
done
echo "  findings: $(wc -l < "$Work/out")"
check "check word rules -j 1 (UTF-8 text)" --rules "$Rules" -j 1 "$Utf8"
check "check, every default rule -j 15" -j 15 "$Big"
measure "words -j 1" "$Verdax" words -j 1 "$Big"
measure "words -j 15" "$Verdax" words -j 15 "$Big"
echo "  words listed: $(wc -l < "$Work/out")"
anonymous "check word rules -j 1" "$Verdax" check --rules "$Rules" -j 1 "$Big"
anonymous "check word rules -j 15" "$Verdax" check --rules "$Rules" -j 15 "$Big"
anonymous "words -j 15" "$Verdax" words -j 15 "$Big"
# The same text ten times over: the counts table alone grows with the words.
for (( I = 0; I < 10; ++I )); do cat "$Big"; done > "$Work/neko1g.txt"
anonymous "words -j 15 (1 GB)" "$Verdax" words -j 15 "$Work/neko1g.txt"
rm -f "$Work/neko1g.txt"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
