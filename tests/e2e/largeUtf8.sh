#!/usr/bin/env bash
# A UTF-8 text large enough to be read in segments by several threads, with
# characters that Shift-JIS lacks here and there: the full-screen program's
# sentence-ending report, which echoes the text as it reads it, is that of
# the command line, and the graded full text keeps those characters.
source "$(dirname "$0")/lib.bash" "$@"

Novel="$SOURCE_DIR/../shared/corpus/neko.txt"
[ -r "$Novel" ] || Novel="$SOURCE_DIR/samples/essay.txt"
iconv -f CP932 -t UTF-8 "$Novel" | tr -d '\r' >"$E2E_TMP/one.txt"
for ((I = 0; I < 9 * 1024 * 1024 / $(stat -c %s "$E2E_TMP/one.txt") + 1; ++I)); do
  cat "$E2E_TMP/one.txt"
  printf '𠮷野さんと😀%d。\n' "$I"
done >"$E2E_TMP/large.txt"

start_verdax "$E2E_TMP" large.txt
wait_for "メ　ニ　ュ　ー"
keys 3
wait_for "結果の出力方法をえらんでください" 60
keys F3
wait_for "ファイル入力"
keys "b:endings.txt" Enter
wait_file "endings.txt" "結果の出力方法をえらんでください"
keys F1
wait_for "メ　ニ　ュ　ー"
keys 0
wait_exit 0

cd "$E2E_TMP" || exit 1
"$VERDAX" endings --sjis large.txt >cli.endings 2>cli.err </dev/null || fail "verdax endings ended with status $?"
cmp -s cli.endings endings.txt || fail "verdax endings --sjis differs from the file F3 wrote"
"$VERDAX" kanji-text --grade 7 large.txt -o graded.txt </dev/null || fail "verdax kanji-text ended with status $?"
[ "$(grep -c '【𠮷7】野さんと😀' graded.txt)" -ge 9 ] || fail "the graded text lost the characters Shift-JIS lacks"
echo "ok"
