#!/usr/bin/env bash
# A class of 1,000 short essays (each corpus novel cut into 500 pieces of
# whole lines, about 1 KB each, made under /tmp): `verdax summary -j 1` and
# `-j 15` over all of them beside one `wc -l` over the same files, run in
# turn within each round (the machine is shared, so all see the same load);
# the median and the best of the rounds, and the ratios of the medians.
#   usage: bench/class.sh VERDAX [SOURCE_DIR]     (ROUNDS=11 by default)
set -euo pipefail
Verdax=$(realpath "$1")
Source=$(realpath "${2:-$(dirname "$0")/..}")
Corpus="$Source/../shared/corpus"
[[ -r $Corpus/neko.txt ]] || Corpus=/work/shared/corpus
Rounds=${ROUNDS:-11}
Work=$(mktemp -d /tmp/verdax-class.XXXXXX)
trap 'rm -rf "$Work"' EXIT

mkdir "$Work/class"
for Novel in neko kokoro; do
  split -d -a 3 -n l/500 "$Corpus/$Novel.txt" "$Work/class/$Novel-"
done
Class=("$Work"/class/*)
cat "${Class[@]}" > /dev/null  # into the page cache
echo "class: ${#Class[@]} files, $(cat "${Class[@]}" | wc -c) bytes; load $(cut -d' ' -f1-3 /proc/loadavg)"

# The commands, as LABEL|COMMAND.
Commands=(
  "wc -l|wc -l"
  "summary -j 1|$Verdax summary --format tsv -j 1"
  "summary -j 15|$Verdax summary --format tsv -j 15"
)
declare -A Times
for (( Round = 1; Round <= Rounds; ++Round )); do
  for Entry in "${Commands[@]}"; do
    IFS='|' read -r Label Command <<< "$Entry"
    read -ra Words <<< "$Command"
    Start=$(date +%s%N)
    "${Words[@]}" "${Class[@]}" > /dev/null 2>&1 || true
    End=$(date +%s%N)
    Times[$Label]+="$(( End - Start )) "
  done
done
# median LABEL, best LABEL: in nanoseconds.
median() { tr ' ' '\n' <<< "${Times[$1]}" | grep . | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
best() { tr ' ' '\n' <<< "${Times[$1]}" | grep . | sort -n | head -1; }
Wc=$(median "wc -l")
for Entry in "${Commands[@]}"; do
  IFS='|' read -r Label Command <<< "$Entry"
  awk -v l="$Label" -v m="$(median "$Label")" -v b="$(best "$Label")" -v w="$Wc" \
    'BEGIN { printf "%-16s median %7.1f ms  best %7.1f ms  %5.2fx wc -l\n", l, m / 1e6, b / 1e6, m / w }'
done
awk -v a="$(median "summary -j 1")" -v b="$(median "summary -j 15")" \
  'BEGIN { printf "summary -j 15 is %.2fx faster than -j 1\n", a / b }'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
