#!/usr/bin/env bash
# Main-menu item 5 on a novel in a real terminal: the usage-rate report that F3
# writes, and the files of kanji-menu items 2 and 3, are byte for byte what the
# command line gives for the same text.
source "$(dirname "$0")/lib.bash" "$@"

Novel="$SOURCE_DIR/../shared/corpus/neko.txt"
[ -r "$Novel" ] || Novel="$SOURCE_DIR/samples/essay.txt"
cp "$Novel" "$E2E_TMP/novel.txt"

start_verdax "$E2E_TMP" novel.txt
wait_for "漢字の使い方を調べる"
keys 5
wait_for "各学年の漢字使用率を数える"
keys 9 x  # nothing happens
keys 1
sleep 0.3
wait_for "各学年の漢字使用率を数える" 30
for Item in 2 3; do
  keys "$Item"
  wait_for "何学年以上の漢字について調べますか．"
  keys 0 Enter  # asked again
  keys 4 Enter
  wait_for "ファイル入力"
  keys "b:item$Item.txt" Enter
  wait_file "item$Item.txt" "各学年の漢字使用率を数える"
done
keys 0
wait_for "結果の出力方法をえらんでください"
keys F3
wait_for "ファイル入力"
keys "b:report.txt" Enter
for ((i = 0; i < 100; i++)); do
  [ -s "$E2E_TMP/report.txt" ] && break
  sleep 0.1
done
keys F1
wait_for "漢字の使い方を調べる"
keys 0
wait_exit 0

# The full-screen program upper-cased the command tail: NOVEL.TXT on drive B:.
cd "$E2E_TMP" || exit 1
"$VERDAX" kanji --sjis NOVEL.TXT >cli.report </dev/null || fail "verdax kanji ended with $?"
cmp -s cli.report report.txt || fail "verdax kanji --sjis differs from the report F3 wrote"
"$VERDAX" kanji-list --grade 4 NOVEL.TXT -o cli.list </dev/null || fail "kanji-list ended with $?"
cmp -s cli.list item2.txt || fail "verdax kanji-list differs from kanji-menu item 2"
"$VERDAX" kanji-text --grade 4 NOVEL.TXT -o cli.text </dev/null || fail "kanji-text ended with $?"
cmp -s cli.text item3.txt || fail "verdax kanji-text differs from kanji-menu item 3"
echo "ok"
