#!/usr/bin/env bash
# The readability score and the grade the kanji need, as the summary and the
# page give them: the example of the score's authors, a class of two small
# essays in each output form, and the figures of both corpus novels as
# recorded, so that a change to how they are counted shows.
set -u
Verdax=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
Source=$(cd "$2" && pwd)
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
cd "$Work" || exit 1
Failed=0
expect() {  # expect WHAT GOT WANT
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: got [$2], want [$3]"
    Failed=1
  fi
}
field() { python3 -c 'import json, sys; d = json.load(sys.stdin); print(json.dumps(eval(sys.argv[1])))' "$1"; }

printf '今日の天気は、晴れです。\n' > weather.txt
printf '一一一一一一一一一一一一一一一一一一一城。\n' > edge.txt
printf 'かなだけ。\n' > kana.txt
expect "weather, JSON" "$("$Verdax" summary --format json weather.txt | field 'd["files"][0]["readability"], d["files"][0]["kanji_grade_95"]')" "[83.62, 2]"
# 19 of 20 kanji in grade 1 is exactly 95 %; 城 is a kanji of grade 6 in
# 1989 and 4 in 2020; one run of 20 kanji is very hard to read.
for Table in 1989 2020; do
  expect "the edge by $Table" \
    "$("$Verdax" summary --format csv --grade-table $Table edge.txt | python3 -c 'import csv, sys; r = list(csv.DictReader(sys.stdin)); print(r[0]["kanji_grade_95"], r[0]["readability"])')" "1 -350.21"
done
expect "no kanji, CSV" \
  "$("$Verdax" summary --format csv kana.txt | python3 -c 'import csv, sys; r = list(csv.DictReader(sys.stdin)); print(repr(r[0]["kanji_grade_95"]))')" "''"
Table=$("$Verdax" summary --format table weather.txt edge.txt)
expect "table heading" "$(head -1 <<<"$Table" | grep -o '読みやすさ  必要学年')" "読みやすさ  必要学年"
expect "table row" "$(sed -n 2p <<<"$Table" | grep -o '83.62 *2年')" "83.62       2年"

"$Verdax" report weather.txt -o weather.html
expect "page score" "$(grep -o '<td id=rs>[^<]*' weather.html)" "<td id=rs>83.62"
expect "page bands" "$(grep -o '<td id=length-band>[^<]*' weather.html)" "<td id=length-band>12 文字: やさしい"
expect "page grade line" "$(grep -o '<p id=kanji-grade>[^<]*' weather.html)" "<p id=kanji-grade>この文章の漢字の95%は2年生までに習います"

# The bundled essay, which every clone has.
expect "the sample essay" "$("$Verdax" summary --format json "$Source/samples/essay.txt" | field '[d["files"][0][k] for k in ("readability", "kanji_grade_95", "kanji_taught_by_grade")]')" \
  "[99.36, 6, [27.92, 68.46, 86.48, 93.69, 94.59, 96.39]]"

Corpus=""
for Dir in "${VERDAX_CORPUS:-}" "$Source/../shared/corpus" "$Source/../../shared/corpus"; do
  [ -n "$Dir" ] && [ -r "$Dir/neko.txt" ] && [ -r "$Dir/kokoro.txt" ] && Corpus=$Dir && break
done
if [ -n "$Corpus" ]; then
  Figures='[[f["readability"], f["kanji_grade_95"], f["kanji_taught_by_grade"]] for f in d["files"]]'
  expect "the novels, 1989" "$("$Verdax" summary --format json "$Corpus/kokoro.txt" "$Corpus/neko.txt" | field "$Figures")" \
    "[[81.6, null, [18.21, 43.95, 59.72, 68.72, 74.96, 85.09]], [62.69, null, [20.17, 40.81, 58.18, 67.03, 73.21, 77.83]]]"
  expect "the novels, 2020" "$("$Verdax" summary --format json --grade-table 2020 "$Corpus/kokoro.txt" "$Corpus/neko.txt" | field "$Figures")" \
    "[[81.6, null, [18.21, 43.95, 59.72, 68.34, 74.91, 85.19]], [62.69, null, [20.17, 40.81, 58.18, 66.53, 73.13, 78.04]]]"
else
  echo "the corpus is not beside the source (or in VERDAX_CORPUS): its figures skipped"
fi
exit $Failed
