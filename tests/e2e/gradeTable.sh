#!/usr/bin/env bash
# The usage-rate report of the full-screen program by the grade table of 2020
# (VERDAX_GRADE_TABLE), shown by F4: 茨 and 城 are kanji of grade 4 there and
# 囲 of grade 5, where the table of 1989 has 茨 in no grade, 城 in grade 6 and
# 囲 in grade 4.
source "$(dirname "$0")/lib.bash" "$@"

printf '茨城の囲い。\r\n' | iconv -f UTF-8 -t CP932 >"$E2E_TMP/essay.txt"

E2E_ENV="VERDAX_GRADE_TABLE=2020" start_verdax "$E2E_TMP" essay.txt
wait_for "漢字の使い方を調べる"
keys 5
wait_for "各学年の漢字使用率を数える"
keys 1
sleep 0.3
wait_for "各学年の漢字使用率を数える"
keys 0
wait_for "結果の出力方法をえらんでください"
keys F4
wait_for "文章中に 4学年の漢字は 2個ありました。"
capture | grep -qF "文章中に 5学年の漢字は 1個ありました。" || fail "no grade 5 kanji in the report"
capture | grep -qF "文章中に小学校で習わない漢字が 0個ありました。" || fail "a kanji outside the grades"
keys Enter
wait_for "結果の出力方法をえらんでください"
keys F1
wait_for "漢字の使い方を調べる"
keys 0
wait_exit 0

# A setting that names no table stops the program before it takes the terminal.
VERDAX_GRADE_TABLE=2021 "$VERDAX" "$E2E_TMP/essay.txt" </dev/null >/dev/null 2>"$E2E_TMP/bad.err"
Status=$?
[ "$Status" -eq 2 ] || fail "exit status $Status for VERDAX_GRADE_TABLE=2021, wanted 2"
grep -qF "VERDAX_GRADE_TABLE takes 1989 or 2020, not 2021" "$E2E_TMP/bad.err" || fail "no message: $(cat "$E2E_TMP/bad.err")"
echo "ok"
