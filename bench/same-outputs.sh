#!/usr/bin/env bash
# Checks that a build gives, byte for byte, the reports and files of an older
# commit: every command-line report (UTF-8, --sjis and JSON), the summary,
# the checker, the page and every -o file of both corpus novels and of the
# sample essay, in Shift-JIS and in UTF-8 (CR LF and LF), and of a few texts
# that reach the scans' edges (a Ctrl-Z, NUL bytes among and between line
# ends, bare LF lines, a lead byte before a line end and at the very end, one
# long line) and the edges of the UTF-8 reading. The older commit is built
# from `git archive` under /tmp.
#   usage: bench/same-outputs.sh [COMMIT [VERDAX]]
#   COMMIT  the commit whose outputs are the reference (default main)
#   VERDAX  the program to check (default build/verdax of this tree)
set -euo pipefail
Source=$(cd "$(dirname "$0")/.." && pwd)
Commit=${1:-main}
New=$(realpath "${2:-$Source/build/verdax}")
Corpus="$Source/../shared/corpus"
[[ -d $Corpus ]] || Corpus=/work/shared/corpus

Work=$(mktemp -d /tmp/verdax-outputs.XXXXXX)
trap '[[ -n ${KEEP:-} ]] || rm -rf "$Work"' EXIT

Hash=$(git -C "$Source" rev-parse --short "$Commit")
echo "reference: $Commit ($Hash), built under $Work/old"
mkdir -p "$Work/old"
git -C "$Source" archive "$Hash" | tar -x -C "$Work/old"
cmake -S "$Work/old" -B "$Work/old/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$Work/old/build" --target verdax >/dev/null
Old="$Work/old/build/verdax"

# The texts, under short names in one directory, so that headers name them alike.
Texts="$Work/texts"
mkdir -p "$Texts"
cp "$Corpus/neko.txt" "$Corpus/kokoro.txt" "$Source/samples/essay.txt" "$Texts/"
sjis() { iconv -f UTF-8 -t CP932; }
{ printf '吾輩は猫である。\r\n名前は' | sjis; printf '\0'; printf 'まだ無い。' | sjis; printf '\x1a'
  printf '主人は見えない。\r\n' | sjis; } > "$Texts/ctrlz.txt"
printf '　主人は。\n主人です？\n\r主人\n' | sjis > "$Texts/lf.txt"
{ printf '主人が来た。主人' | sjis; printf '\x81'; } > "$Texts/lonelead.txt"
tr -d '\r\n' < "$Corpus/kokoro.txt" > "$Texts/oneline.txt"
{ cat "$Corpus/kokoro.txt"; printf '\x81'; } > "$Texts/longlead.txt"  # a lead byte past the first chunk
{ printf '吾輩は' | sjis; printf '\0'; printf '猫。\r\0\n主人\r\n' | sjis; printf '\0\0\r'
  printf '　主人\n\r\n\r吾輩。\r\n' | sjis; printf '\0'; } > "$Texts/nul.txt"
{ printf '主人' | sjis; printf '\x82\r\n'; printf '吾輩' | sjis; printf '\x81\0\x42\r\n'; } > "$Texts/badpair.txt"
# One line with hits across the first chunk edges, then lines that end in a
# lead byte, NULs around line ends, a bare LF with a CR after it, and blanks
# that run into the context margin.
{ head -c 65535 "$Texts/oneline.txt"; printf '主人。' | sjis; head -c 65529 "$Texts/oneline.txt"
  printf '主人' | sjis; head -c 65531 "$Texts/oneline.txt"; printf '主人' | sjis
  printf '\x88\r\n\0\n'; printf '主人\r\0\n\n\r主' | sjis; printf '\0'; printf '人\r\n主人　' | sjis
  } > "$Texts/edges.txt"
printf '主人\r\n吾輩\r\n"主人,吾輩"\r\n鼻毛, 細君\r\n\r\n人　\r\n' | sjis > "$Work/keys.txt"
# The UTF-8 forms, CR LF and LF, and texts at the edges of the UTF-8 reading:
# a four-byte character across the first 64 KiB, a byte-order mark,
# characters without a Shift-JIS form, and a byte that is no UTF-8 near the
# end (the whole text then reads as Shift-JIS).
Utf8Texts=()
for T in neko kokoro essay; do
  iconv -f CP932 -t UTF-8 < "$Texts/$T.txt" > "$Texts/$T-u8.txt"
  tr -d '\r' < "$Texts/$T-u8.txt" > "$Texts/$T-u8lf.txt"
  Utf8Texts+=("$T-u8.txt" "$T-u8lf.txt")
done
{ for (( I = 0; I < 2621; ++I )); do printf 'あいうえお漢字。\n'; done  # 25 bytes a line
  printf 'abcdefghi😀\n'; cat "$Texts/kokoro-u8lf.txt"; } > "$Texts/cut64k.txt"
{ printf '\xEF\xBB\xBF'; cat "$Texts/essay-u8.txt"; } > "$Texts/bom.txt"
{ printf '𠮷野家の主人は😀と€を見た。\n'; cat "$Texts/essay-u8lf.txt"; printf '𩸽と𠮷。\n'; } > "$Texts/foreign.txt"
{ cat "$Texts/kokoro-u8.txt"; printf '主人。\r\n\xFF主人。\r\n'; } > "$Texts/badlate.txt"
printf '主人\n吾輩\n"主人,吾輩"\n鼻毛, 細君\n𠮷\n' > "$Work/keys-u8.txt"
# Large texts, which are read in segments side by side: LF lines with
# characters without a Shift-JIS form here and there, CR LF lines after a
# mark, and one with a byte that is no UTF-8 near its end.
for (( I = 0; I < 14; ++I )); do cat "$Texts/neko-u8lf.txt"; printf '𠮷と😀、𩸽%d。\n' "$I"; done > "$Texts/big-u8lf.txt"
{ printf '\xEF\xBB\xBF'; for (( I = 0; I < 14; ++I )); do cat "$Texts/neko-u8.txt"; done; } > "$Texts/big-u8.txt"
{ cat "$Texts/big-u8lf.txt"; printf '主人。\n\xFF主人。\n'; } > "$Texts/big-bad.txt"
Utf8Texts+=(cut64k.txt bom.txt foreign.txt badlate.txt big-u8lf.txt big-u8.txt big-bad.txt)

# run SIDE NAME PROGRAM ARGS...: runs one command with its outputs in
# $Work/SIDE/NAME: stdout, stderr, the status and the -o file (@OUT@).
run() {
  local Dir="$Work/$1/$2" Program=$3; shift 3
  mkdir -p "$Dir"
  (cd "$Texts" && SOURCE_DATE_EPOCH=797225130 TZ=UTC \
    "$Program" "${@//@OUT@/$Dir/out.txt}" > "$Dir/stdout" 2> "$Dir/stderr"; echo $? > "$Dir/status") || true
}

Checked=0 Differ=0
check() {
  local Name=$1; shift
  run reference "$Name" "$Old" "$@"
  run checked "$Name" "$New" "$@"
  Checked=$((Checked + 1))
  if ! diff -r -q "$Work/reference/$Name" "$Work/checked/$Name" >/dev/null; then
    echo "DIFFERS: $*"
    Differ=$((Differ + 1))
  fi
}

for Text in neko.txt kokoro.txt essay.txt ctrlz.txt lf.txt nul.txt badpair.txt lonelead.txt oneline.txt longlead.txt \
    edges.txt "${Utf8Texts[@]}"; do
  T=${Text%.txt}
  for Report in paragraphs endings lengths kanji; do
    check "$T-$Report" "$Report" "$Text"
    check "$T-$Report-sjis" "$Report" "$Text" --sjis
  done
  for Grade in 1 4 7; do
    check "$T-list-$Grade" kanji-list --grade "$Grade" "$Text" -o @OUT@
    check "$T-text-$Grade" kanji-text --grade "$Grade" "$Text" -o @OUT@
  done
  for Keyword in 主人 吾輩 鼻毛 。 "　" a; do
    check "$T-count-$Keyword" count "$Keyword" "$Text"
    check "$T-count-sjis-$Keyword" count "$Keyword" "$Text" --sjis
    check "$T-examples-$Keyword" examples "$Keyword" "$Text" -o @OUT@
    check "$T-examples-half-$Keyword" examples "$Keyword" "$Text" -o @OUT@ --half-width
  done
  for Report in paragraphs endings lengths kanji; do
    check "$T-$Report-json" "$Report" "$Text" --format json
  done
  check "$T-count-json" count 主人 "$Text" --format json
  check "$T-summary" summary "$Text"
  check "$T-summary-json" summary "$Text" --format json --grade 4 --keyword 主人 --keyword 。 --long 40
  check "$T-summary-csv" summary "$Text" --format csv --long 0
  check "$T-check" check "$Text"
  check "$T-check-grade" check "$Text" --max-grade 1 --max-length 40
  check "$T-check-polite" check "$Text" --style polite --max-length none --max-grade 5
  check "$T-check-json" check "$Text" --format json --max-grade 3 --max-length 60
  check "$T-report" report "$Text" --grade 4 --long 50 --keyword 主人 -o @OUT@
  check "$T-count-keys" count --keywords "$Work/keys.txt" "$Text"
  check "$T-count-keys-sjis" count --keywords "$Work/keys.txt" "$Text" --sjis
  check "$T-examples-keys" examples --keywords "$Work/keys.txt" "$Text" -o @OUT@
  check "$T-examples-keys-half" examples --keywords "$Work/keys.txt" "$Text" -o @OUT@ --half-width
  check "$T-count-keys-u8" count --keywords "$Work/keys-u8.txt" "$Text"
  check "$T-examples-keys-u8" examples --keywords "$Work/keys-u8.txt" "$Text" -o @OUT@
done

# Several texts at once: the summary's total row, the checker's files in turn.
All=(neko.txt kokoro.txt essay.txt ctrlz.txt lf.txt nul.txt oneline.txt)
check all-summary summary "${All[@]}" -j 1
check all-summary-json summary "${All[@]}" --format json -j 3
check all-check check "${All[@]}" --max-grade 2
Utf8All=(neko-u8.txt kokoro-u8lf.txt essay-u8lf.txt bom.txt foreign.txt badlate.txt)
check all-summary-u8 summary "${Utf8All[@]}" -j 3
check all-check-u8 check "${Utf8All[@]}" --max-grade 2

Failed=$(grep -L -x 0 "$Work"/checked/*/status | wc -l)
echo "$Checked commands ($Failed of them end with an error, as the reference does), $Differ with different outputs"
(( Differ == 0 ))
