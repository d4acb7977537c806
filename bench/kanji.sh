#!/usr/bin/env bash
# The kanji commands, and the summary and the page that count kanji too, on
# neko.txt repeated to about 100 MB: each beside `wc -l` on the same file and
# beside an older build when one is given, measured in turn within each round
# (the machine is shared), the best of the rounds kept, with the ratio to the
# best `wc -l` and the peak memory.
#   usage: bench/kanji.sh VERDAX [BEFORE]     (ROUNDS=7 by default)
Before=${2:-}
source "$(dirname "$0")/lib.bash" "$1"
[[ -z $Before ]] || Before=$(realpath "$Before")
Rounds=${ROUNDS:-7}
Out="$Work/out.txt"
Commands=(
  "kanji @FILE@"
  "kanji --grade-table 2020 @FILE@"
  "kanji-list --grade 4 @FILE@ -o $Out"
  "kanji-text --grade 4 @FILE@ -o $Out"
  "kanji-text --grade 4 --grade-table 2020 @FILE@ -o $Out"
  "summary --grade 4 @FILE@"
  "report --grade 4 @FILE@ -o $Work/page.html"
)
Programs=("$Verdax")
[[ -z $Before ]] || Programs+=("$Before")

declare -A Best
keep() { [[ -n ${Best[$1]:-} ]] && (( Best[$1] <= $2 )) || Best[$1]=$2; }
for (( Round = 1; Round <= Rounds; ++Round )); do
  for Command in "${Commands[@]}"; do
    read -ra Words <<< "${Command//@FILE@/$Big}"
    keep wc "$(elapsed wc -l "$Big")"
    for Program in "${Programs[@]}"; do
      keep "$Program|$Command" "$(elapsed "$Program" "${Words[@]}")"
    done
  done
done

printf '%-50s %9s %7s %9s\n' command time "x wc -l" "peak MB"
for Command in "${Commands[@]}"; do
  read -ra Words <<< "${Command//@FILE@/$Big}"
  for Program in "${Programs[@]}"; do
    Label=${Command/ @FILE@/}
    Label=${Label/ -o *}
    [[ ${#Programs[@]} -eq 1 ]] || { [[ $Program == "$Verdax" ]] && Label+=" (after)" || Label+=" (before)"; }
    /usr/bin/time -f %M -o "$Work/time" "$Program" "${Words[@]}" > /dev/null 2>&1 || true
    awk -v l="$Label" -v t="${Best[$Program|$Command]}" -v w="${Best[wc]}" -v kb="$(cat "$Work/time")" \
      'BEGIN { printf "%-50s %7.3f s %6.1fx %9.1f\n", l, t / 1e9, t / w, kb / 1024 }'
  done
done
echo "wc -l: $(awk -v w="${Best[wc]}" 'BEGIN { printf "%.3f s", w / 1e9 }')"
