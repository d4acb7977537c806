#!/usr/bin/env bash
# Every command-line analysis beside `wc -l` on the same file, measured in
# turn within each round (the machine is shared, so the command and wc -l see
# the same load), the best of the rounds kept: the time, its ratio to wc -l
# and the peak memory. Inputs, all under /tmp: neko.txt repeated to about
# 100 MB; the same in 299 lines (for paragraphs and lengths, which read only
# 300 lines); their UTF-8 forms; and, for the memory figures, one line of 100 MB
# and (with BIG=1) a text of 1 GB. Last, the start-up: `verdax endings` on a
# two-line file beside `cat` on it.
#   usage: bench/speed.sh VERDAX [SOURCE_DIR]     (ROUNDS=5 by default)
source "$(dirname "$0")/lib.bash" "$@"
Rounds=${ROUNDS:-5}

Lines299="$Work/lines299.txt"
awk -v n="$(wc -l < "$Big")" 'BEGIN { RS = "\r\n"; ORS = ""; every = int((n + 298) / 299) }
  { print; if (NR % every == 0) print "\r\n" } END { if (NR % every) print "\r\n" }' "$Big" > "$Lines299"
Utf8="$Work/neko100-utf8.txt"
iconv -f CP932 -t UTF-8 < "$Big" > "$Utf8"
Utf8Lines299="$Work/lines299-utf8.txt"
iconv -f CP932 -t UTF-8 < "$Lines299" > "$Utf8Lines299"
OneLine="$Work/oneline.txt"
tr -d '\r\n' < "$Big" > "$OneLine"
Two="$Work/two.txt"
head -c 200 "$Novel" | head -2 > "$Two"
sjis() { iconv -f UTF-8 -t CP932; }
printf '%s\r\n' 主人 吾輩 鼻毛 細君 迷亭 | sjis > "$Work/keys5.txt"
printf '%s\n' 主人 吾輩 鼻毛 細君 迷亭 > "$Work/keys5-utf8.txt"
echo "299-line form: $(wc -l < "$Lines299") lines; UTF-8 form: $(stat -c %s "$Utf8") bytes"

# The commands, as LABEL|FILE|ARGUMENTS (@FILE@ and @OUT@ filled in).
Commands=(
  "endings|$Big|endings @FILE@"
  "kanji|$Big|kanji @FILE@"
  "count 鼻毛 (rare)|$Big|count 鼻毛 @FILE@"
  "paragraphs (299 lines)|$Lines299|paragraphs @FILE@"
  "lengths (299 lines)|$Lines299|lengths @FILE@"
  "count 主人|$Big|count 主人 @FILE@"
  "examples 主人|$Big|examples 主人 @FILE@ -o @OUT@"
  "kanji-list --grade 4|$Big|kanji-list --grade 4 @FILE@ -o @OUT@"
  "kanji-text --grade 4|$Big|kanji-text --grade 4 @FILE@ -o @OUT@"
  "count --keywords (5)|$Big|count --keywords $Work/keys5.txt @FILE@"
  "examples --keywords (5)|$Big|examples --keywords $Work/keys5.txt @FILE@ -o @OUT@"
)
# The same on the UTF-8 forms.
for Entry in "${Commands[@]}"; do
  IFS='|' read -r Label File Arguments <<< "$Entry"
  [[ $File == "$Big" ]] && Form=$Utf8 || Form=$Utf8Lines299
  Commands+=("$Label, UTF-8|$Form|${Arguments//keys5.txt/keys5-utf8.txt}")
done

declare -A Best
for (( Round = 1; Round <= Rounds; ++Round )); do
  for Entry in "${Commands[@]}"; do
    IFS='|' read -r Label File Arguments <<< "$Entry"
    Arguments=${Arguments//@FILE@/$File}
    read -ra Words <<< "${Arguments//@OUT@/$Work/out.txt}"
    Key="wc|$File"
    T=$(elapsed wc -l "$File")
    [[ -n ${Best[$Key]:-} ]] && (( Best[$Key] <= T )) || Best[$Key]=$T
    rm -f "$Work/out.txt"  # each writes a new file, not paying for the last one's removal
    T=$(elapsed "$Verdax" "${Words[@]}")
    [[ -n ${Best[$Label]:-} ]] && (( Best[$Label] <= T )) || Best[$Label]=$T
  done
done

# A UTF-8 form's row also gives its time over the Shift-JIS form's.
printf '%-36s %9s %7s %11s %9s\n' command time "x wc -l" "peak (MB)" "x Sh-JIS"
for Entry in "${Commands[@]}"; do
  IFS='|' read -r Label File Arguments <<< "$Entry"
  Arguments=${Arguments//@FILE@/$File}
  read -ra Words <<< "${Arguments//@OUT@/$Work/out.txt}"
  /usr/bin/time -f %M -o "$Work/time" "$Verdax" "${Words[@]}" > /dev/null 2>&1 || true
  Native=${Best[${Label%, UTF-8}]}
  awk -v l="$Label" -v t="${Best[$Label]}" -v w="${Best[wc|$File]}" -v kb="$(cat "$Work/time")" -v n="$Native" \
    'BEGIN { printf "%-36s %7.3f s %6.1fx %11.1f", l, t / 1e9, t / w, kb / 1024
             if (l ~ /, UTF-8$/) printf " %8.2fx", t / n; printf "\n" }'
done
for Entry in "${Commands[@]}"; do
  IFS='|' read -r Label File Arguments <<< "$Entry"
  [[ $File == "$Big" ]] || continue
  printf 'wc -l on %s: %.3f s\n' "$(basename "$File")" "$(awk -v t="${Best[wc|$File]}" 'BEGIN { print t / 1e9 }')"
  break
done

# peak FILE LABEL: the peak memory of every command on one more input.
peak() {
  local File=$1 Title=$2 Line="" Label Entry Input Arguments Words
  for Entry in "${Commands[@]}"; do
    IFS='|' read -r Label Input Arguments <<< "$Entry"
    [[ $Input == "$Big" ]] || continue
    Arguments=${Arguments//@FILE@/$File}
    read -ra Words <<< "${Arguments//@OUT@/$Work/out.txt}"
    /usr/bin/time -f %M -o "$Work/time" "$Verdax" "${Words[@]}" > /dev/null 2>&1 || true
    Line+="; $Label $(awk -v kb="$(cat "$Work/time")" 'BEGIN { printf "%.1f", kb / 1024 }')"
  done
  echo "peak MB, $Title:${Line#;}"
}
peak "$OneLine" "one line of $(stat -c %s "$OneLine") bytes"
rm -f "$Utf8" "$Lines299" "$Utf8Lines299"
if [[ -n ${BIG:-} ]]; then
  Giga="$Work/neko1g.txt"
  for (( I = 0; I < 10; ++I )); do cat "$Big"; done > "$Giga"
  peak "$Giga" "1 GB text"
  rm -f "$Giga"
fi

# Start-up: many runs of each on the two-line file, in turn.
StartBest="" CatBest=""
for (( Round = 1; Round <= Rounds; ++Round )); do
  T=$(elapsed bash -c 'for i in $(seq 200); do cat "$1"; done' _ "$Two")
  [[ -n $CatBest ]] && (( CatBest <= T )) || CatBest=$T
  T=$(elapsed bash -c 'for i in $(seq 200); do "$0" endings "$1"; done' "$Verdax" "$Two")
  [[ -n $StartBest ]] && (( StartBest <= T )) || StartBest=$T
done
awk -v v="$StartBest" -v c="$CatBest" 'BEGIN {
  printf "start-up, endings on two lines: %.2f ms a run, cat %.2f ms, %.2fx\n", v / 2e8, c / 2e8, v / c }'
