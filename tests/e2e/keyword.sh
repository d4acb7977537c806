#!/usr/bin/env bash
# Main-menu item 6 on a novel in a real terminal: the report files that F3
# writes after keyword-menu items 1 and 2, and the example files of items 3
# and 4, are byte for byte what `verdax count` and `verdax examples` give.
source "$(dirname "$0")/lib.bash" "$@"

Novel="$SOURCE_DIR/../shared/corpus/kokoro.txt"
[ -r "$Novel" ] || Novel="$SOURCE_DIR/samples/essay.txt"
cp "$Novel" "$E2E_TMP/novel.txt"
printf '先生,私\r\n"奥さん,K"\r\n' | iconv -f UTF-8 -t CP932 >"$E2E_TMP/keys.txt"
export E2E_ENV="SOURCE_DATE_EPOCH=797225130 TZ=UTC"  # the same header time in both runs

Menu="検索語を入力して語数を数える"
# write_report FILE: F3 to FILE on drive B:, then F1 back to the keyword menu.
write_report() {
  wait_for "結果の出力方法をえらんでください" 30
  keys F3
  wait_for "ファイル入力"
  keys "b:$1" Enter
  wait_file "$1" "結果の出力方法をえらんでください"
  keys F1
  wait_for "$Menu"
}

start_verdax "$E2E_TMP" novel.txt
wait_for "キーワードを調べる"
keys 6
wait_for "$Menu"
keys 9 x  # nothing happens

keys 1
wait_for "検索する語を入力して下さい．"
keys "先生" Enter
write_report count1.txt

keys 2
wait_for "キーワードの書き込まれたファイルを指定して下さい．"
keys "b:keys.txt" Enter
wait_for "◆ keys.txt"
keys Enter
write_report count2.txt

keys 3
wait_for "半角句読点も文の区切りとしますか"
keys n Enter
wait_for "検索する語を入力して下さい．"
keys "先生" Enter
wait_for "しばらく時間がかかりますが"
keys "b:examples3.txt" Enter
wait_file examples3.txt "$Menu"

keys 4
wait_for "キーワードの書き込まれたファイル名を指定して下さい．"
keys "b:keys.txt" Enter
wait_for "◆ keys.txt"
keys Enter
wait_for "半角句読点も文の区切りとしますか[Y or N]"
keys y Enter
wait_for "しばらく時間がかかりますが"
keys "b:examples4.txt" Enter
wait_file examples4.txt "$Menu"

keys 0  # the last report is offered once more
wait_for "結果の出力方法をえらんでください"
keys F1
wait_for "キーワードを調べる"
keys 0
wait_exit 0

# The full-screen program upper-cased the command tail: NOVEL.TXT on drive B:.
cd "$E2E_TMP" || exit 1
export SOURCE_DATE_EPOCH=797225130 TZ=UTC
# The keyword as the prompt takes it: the blanks around it are dropped.
"$VERDAX" count --sjis "　先生 " NOVEL.TXT >cli.count1 </dev/null || fail "verdax count ended with $?"
cmp -s cli.count1 count1.txt || fail "verdax count --sjis differs from the report of item 1"
"$VERDAX" count --sjis --keywords keys.txt NOVEL.TXT >cli.count2 </dev/null ||
  fail "verdax count --keywords ended with $?"
cmp -s cli.count2 count2.txt || fail "verdax count --keywords --sjis differs from item 2"
"$VERDAX" examples 先生 NOVEL.TXT -o cli.examples3 </dev/null || fail "verdax examples ended with $?"
cmp -s cli.examples3 examples3.txt || fail "verdax examples differs from item 3"
"$VERDAX" examples --keywords keys.txt NOVEL.TXT -o cli.examples4 --half-width </dev/null ||
  fail "verdax examples --keywords ended with $?"
cmp -s cli.examples4 examples4.txt || fail "verdax examples --keywords differs from item 4"
cmp -s keys.txt <(printf '先生,私\r\n"奥さん,K"\r\n' | iconv -f UTF-8 -t CP932) || fail "keys.txt changed"
echo "ok"
