#!/usr/bin/env bash
# Menu items 2, 3 and 4 on a novel in a real terminal: the report files that F3
# writes are byte for byte what the command line prints with --sjis. A text
# that ends in a lead byte ends the program with error 62, the terminal restored.
source "$(dirname "$0")/lib.bash" "$@"

# The corpus novel when it is at hand, the bundled sample otherwise.
Novel="$SOURCE_DIR/../shared/corpus/neko.txt"
[ -r "$Novel" ] || Novel="$SOURCE_DIR/samples/essay.txt"
cp "$Novel" "$E2E_TMP/novel.txt"
Lines=$(tr -cd '\r' <"$Novel" | wc -c)

# report ITEM FILE: runs menu item ITEM and writes its report with F3 to FILE
# on drive B: (the directory verdax was started in).
report() {
  local item=$1 file=$2 start
  wait_for "メ　ニ　ュ　ー"
  start=$(date +%s.%N)
  keys "$item"
  if [ "$item" != 3 ] && [ "$Lines" -ge 300 ]; then
    wait_for "準備ができたら何かキーを押して下さい．" 20
    wait_for "段落が多すぎます。処理できる段落数は 300 までです。"
    keys Space
  fi
  wait_for "結果の出力方法をえらんでください" 20
  awk -v s="$start" -v e="$(date +%s.%N)" -v i="$item" \
    'BEGIN { printf "item %s: %.1f s until the output bar (polled every 0.1 s)\n", i, e - s }'
  keys F3
  wait_for "ファイル入力"
  keys "b:$file" Enter
  for ((i = 0; i < 100; i++)); do
    [ -s "$E2E_TMP/$file" ] && capture | grep -qF "結果の出力方法をえらんでください" && break
    sleep 0.1
  done
  [ -s "$E2E_TMP/$file" ] || fail "item $item wrote no $file"
  keys F1
}

start_verdax "$E2E_TMP" novel.txt
report 2 paragraphs.txt
report 3 endings.txt
report 4 lengths.txt
wait_for "メ　ニ　ュ　ー"
keys 0
wait_exit 0

cd "$E2E_TMP" || exit 1
for Command in paragraphs endings lengths; do
  "$VERDAX" "$Command" --sjis novel.txt >"cli.$Command" 2>"cli.$Command.err" </dev/null ||
    fail "verdax $Command ended with status $?"
  cmp -s "cli.$Command" "$Command.txt" || fail "verdax $Command --sjis differs from the file F3 wrote"
done

printf '\x82\xcd\x82\xa2\x81\x42\x82' >cut.txt  # はい。 and a lead byte
start_verdax "$E2E_TMP" cut.txt
wait_for "メ　ニ　ュ　ー"
keys 3
wait_exit 1
capture | grep -qF "ファイルの終わりに達しました(ERR=62)" || fail "no message for error 62"
echo "ok"
