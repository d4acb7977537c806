#!/usr/bin/env bash
# What the figures for a reader cost. First `verdax summary` on neko.txt
# repeated to about 100 MB, this build beside BASE (a build that does not
# count the runs of the scripts, made by bench/reader.sh's caller: the same
# tree with nullptr for the ScriptRuns of figures::textFigures), run in turn
# within each round so that both see the same load; the median and the best
# of the rounds. Then `verdax ruby --reader-grade 3` on neko.txt repeated 10
# times beside `verdax words -j 1` and MeCab's own `mecab` on the same text
# (its UTF-8 form), the word analyser's speed.
#   usage: bench/reader.sh VERDAX BASE [SOURCE_DIR]     (ROUNDS=9 by default)
Base=$(realpath "$2")
source "$(dirname "$0")/lib.bash" "$1" "${3:-}"
Rounds=${ROUNDS:-9}

Ten="$Work/neko10.txt"
for (( I = 0; I < 10; ++I )); do cat "$Novel"; done > "$Ten"
TenUtf8="$Work/neko10-utf8.txt"
iconv -f CP932 -t UTF-8 < "$Ten" > "$TenUtf8"
echo "ruby input: $(stat -c %s "$Ten") bytes (UTF-8 form $(stat -c %s "$TenUtf8")); load $(cut -d' ' -f1-3 /proc/loadavg)"

# report LABEL TIMES...: the median and the best of the times (ns).
report() {
  local Label=$1
  shift
  printf '%s\n' "$@" | sort -n | awk -v l="$Label" -v b="$Bytes" '
    { t[NR] = $1 } END { m = t[int((NR + 1) / 2)]; printf "%-36s median %7.3f s  best %7.3f s\n", l, m / 1e9, t[1] / 1e9 }'
}

declare -a WithFigures WithoutFigures
for (( Round = 1; Round <= Rounds; ++Round )); do
  WithoutFigures+=("$(elapsed "$Base" summary --format tsv "$Big")")
  WithFigures+=("$(elapsed "$Verdax" summary --format tsv "$Big")")
done
report "summary, without the reader's counts" "${WithoutFigures[@]}"
report "summary, with them" "${WithFigures[@]}"
"$Verdax" summary --format json "$Big" | python3 -c 'import json, sys; f = json.load(sys.stdin)["files"][0]; print("  readability", f["readability"], "kanji_grade_95", f["kanji_grade_95"])'

declare -a Ruby Words Mecab
for (( Round = 1; Round <= 3; ++Round )); do
  Ruby+=("$(elapsed "$Verdax" ruby --reader-grade 3 "$Ten" -o "$Work/ruby.txt")")
  Words+=("$(elapsed "$Verdax" words -j 1 --format tsv "$Ten")")
  if command -v mecab > /dev/null; then Mecab+=("$(elapsed mecab -o /dev/null "$TenUtf8")"); fi
done
report "ruby --reader-grade 3 (6.4 MB)" "${Ruby[@]}"
report "words -j 1 (6.4 MB)" "${Words[@]}"
[[ ${#Mecab[@]} -eq 0 ]] || report "mecab (its UTF-8 form)" "${Mecab[@]}"
/usr/bin/time -f "  ruby peak memory %M KB" "$Verdax" ruby --reader-grade 3 "$Ten" -o "$Work/ruby.txt"
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
