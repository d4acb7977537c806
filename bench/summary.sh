#!/usr/bin/env bash
# Wall time of `verdax summary` on a class of 40 essays (pieces of the two
# novels, made under /tmp) and on both novels, beside one `verdax endings`
# process per file and the four single reports per file that the summary's
# figures stand for.
#   usage: bench/summary.sh VERDAX [SOURCE_DIR]
set -euo pipefail
Verdax=$(realpath "$1")
Source=$(realpath "${2:-$(dirname "${BASH_SOURCE[0]}")/..}")
Corpus="$Source/../shared/corpus"
[[ -r $Corpus/neko.txt ]] || Corpus=/work/shared/corpus
Work=$(mktemp -d /tmp/verdax-summary.XXXXXX)
trap 'rm -rf "$Work"' EXIT

# The class: each novel cut into 20 pieces of whole lines, about 16 KB and
# 24 KB of Shift-JIS each, the size of a long essay.
mkdir "$Work/class"
for Novel in neko kokoro; do
  Lines=$(wc -l < "$Corpus/$Novel.txt")
  split -d -a 2 -l $(( (Lines + 19) / 20 )) "$Corpus/$Novel.txt" "$Work/class/$Novel-"
done
Class=("$Work"/class/*)
Novels=("$Corpus/neko.txt" "$Corpus/kokoro.txt")
cat "${Class[@]}" "${Novels[@]}" > /dev/null  # into the page cache
echo "class: ${#Class[@]} files, $(cat "${Class[@]}" | wc -c) bytes; novels: $(cat "${Novels[@]}" | wc -c) bytes"

# best LABEL COMMAND...: the best wall time of ten runs of the command.
best() {
  local Label=$1 Best="" Start End Run
  shift
  for Run in 1 2 3 4 5 6 7 8 9 10; do
    Start=$(date +%s%N)
    "$@" > /dev/null 2>&1 || true
    End=$(date +%s%N)
    if [[ -z $Best ]] || (( End - Start < Best )); then Best=$(( End - Start )); fi
  done
  awk -v l="$Label" -v ns="$Best" 'BEGIN { printf "%-44s %8.1f ms\n", l, ns / 1e6 }'
}
endingsEach() { for F in "$@"; do "$Verdax" endings "$F"; done; }
reportsEach() {
  for F in "$@"; do
    "$Verdax" paragraphs "$F"; "$Verdax" endings "$F"; "$Verdax" lengths "$F"; "$Verdax" kanji "$F"
  done
}

for Set in class novels; do
  if [[ $Set == class ]]; then Files=("${Class[@]}"); else Files=("${Novels[@]}"); fi
  best "$Set: verdax summary (-j cores)" "$Verdax" summary --format tsv "${Files[@]}"
  best "$Set: verdax summary -j 1" "$Verdax" summary --format tsv -j 1 "${Files[@]}"
  best "$Set: one verdax endings per file" endingsEach "${Files[@]}"
  best "$Set: the four reports per file" reportsEach "${Files[@]}"
done
