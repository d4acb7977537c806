#!/usr/bin/env bash
# kanji-text and kanji-list -o on neko.txt repeated to about 100 MB, each
# beside `wc -l` on the text and beside a `cat` of its own output to a new
# file (the output removed and the page cache written back before each run),
# in turn within each round; the medians and the ratios. With a second
# build, that one too.
#   usage: bench/annotated.sh VERDAX [OTHER]     (ROUNDS=7 by default)
Other=${2:-}
source "$(dirname "$0")/lib.bash" "$1"
[[ -z $Other ]] || Other=$(realpath "$Other")
Rounds=${ROUNDS:-7}
Out="$Work/out.txt"
Programs=("$Verdax")
[[ -z $Other ]] || Programs+=("$Other")
"$Verdax" kanji-text --grade 4 "$Big" -o "$Work/text.txt"
"$Verdax" kanji-list --grade 4 "$Big" -o "$Work/list.txt"
declare -A Times
# timed LABEL COMMAND...: one run, its output file new.
timed() {
  local Label=$1 Start End; shift
  rm -f "$Out"; sync -f "$Work"
  Start=$(date +%s%N); "$@" > /dev/null 2>&1 || true; End=$(date +%s%N)
  Times[$Label]+="$(( End - Start )) "
}
copy() { cat "$1" > "$Out"; }
for (( Round = 1; Round <= Rounds; ++Round )); do
  timed wc wc -l "$Big"
  timed "cat text" copy "$Work/text.txt"
  timed "cat list" copy "$Work/list.txt"
  for Program in "${Programs[@]}"; do
    timed "$Program text" "$Program" kanji-text --grade 4 "$Big" -o "$Out"
    timed "$Program list" "$Program" kanji-list --grade 4 "$Big" -o "$Out"
  done
done
median() { tr ' ' '\n' <<< "${Times[$1]}" | grep . | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
W=$(median wc) CT=$(median "cat text") CL=$(median "cat list")
awk -v w="$W" -v t="$CT" -v l="$CL" -v tb="$(stat -c %s "$Work/text.txt")" -v lb="$(stat -c %s "$Work/list.txt")" \
  'BEGIN { printf "wc -l %.1f ms; cat of the text'"'"'s %d bytes %.1f ms, of the list'"'"'s %d bytes %.1f ms\n", w / 1e6, tb, t / 1e6, lb, l / 1e6 }'
for Program in "${Programs[@]}"; do
  for Kind in text list; do
    C=$([[ $Kind == text ]] && echo "$CT" || echo "$CL")
    awk -v p="$Program" -v k="$Kind" -v m="$(median "$Program $Kind")" -v w="$W" -v c="$C" \
      'BEGIN { printf "%s kanji-%s: %.1f ms, %.2fx wc -l, %.2fx cat of its output\n", p, k, m / 1e6, m / w, m / c }'
  done
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
