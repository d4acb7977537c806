#!/usr/bin/env bash
# `verdax check` on the 100 MB text beside `wc -l` on it, in turn within each
# round (the machine is shared, so both see the same load), the best of the
# rounds kept: the character rules (every rule that needs no word analyser),
# the same with the grade rule at --max-grade 1 (a finding for most kanji),
# on the Shift-JIS text, its UTF-8 form and its one-line form (for the
# memory); and, with BEFORE=VERDAX, an older build the same way.
#   usage: bench/check.sh VERDAX [SOURCE_DIR]     (ROUNDS=5 by default)
source "$(dirname "$0")/lib.bash" "$@"
Rounds=${ROUNDS:-5}
Before=${BEFORE:+$(realpath "$BEFORE")}

Utf8="$Work/neko100-utf8.txt"
iconv -f CP932 -t UTF-8 < "$Big" > "$Utf8"
OneLine="$Work/oneline.txt"
tr -d '\r\n' < "$Big" > "$OneLine"
Rules=length,style,commas,kanji-run,same-ending,halfwidth-kana,brackets,mixed-marks,period
Commands=(
  "check, character rules|$Big|check --rules $Rules"
  "check, character rules, UTF-8|$Utf8|check --rules $Rules"
  "check, character rules, one line|$OneLine|check --rules $Rules"
  "check, the same and --max-grade 1|$Big|check --rules $Rules,grade --max-grade 1"
)

declare -A Best
keep() { [[ -n ${Best[$1]:-} ]] && (( Best[$1] <= $2 )) || Best[$1]=$2; }
for (( Round = 1; Round <= Rounds; ++Round )); do
  for Entry in "${Commands[@]}"; do
    IFS='|' read -r Label File Arguments <<< "$Entry"
    read -ra Words <<< "$Arguments"
    keep "wc|$File" "$(elapsed wc -l "$File")"
    keep "$Label" "$(elapsed "$Verdax" "${Words[@]}" "$File")"
    [[ -n $Before ]] && keep "before|$Label" "$(elapsed "$Before" "${Words[@]}" "$File")"
  done
done

printf '%-36s %9s %7s %10s %12s\n' command time "x wc -l" "peak (MB)" before
for Entry in "${Commands[@]}"; do
  IFS='|' read -r Label File Arguments <<< "$Entry"
  read -ra Words <<< "$Arguments"
  /usr/bin/time -f %M -o "$Work/time" "$Verdax" "${Words[@]}" "$File" > /dev/null 2>&1 || true
  awk -v l="$Label" -v t="${Best[$Label]}" -v w="${Best[wc|$File]}" -v kb="$(tail -1 "$Work/time")" \
      -v b="${Best[before|$Label]:-0}" \
    'BEGIN { printf "%-36s %7.3f s %6.1fx %10.1f", l, t / 1e9, t / w, kb / 1024
             if (b > 0) printf " %7.3f s %4.1fx", b / 1e9, b / w; printf "\n" }'
done
echo "wc -l: $(awk -v w="${Best[wc|$Big]}" 'BEGIN { printf "%.3f s", w / 1e9 }') on the Shift-JIS text"
