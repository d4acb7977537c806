#!/usr/bin/env bash
# The output bar after menu item 3 on the sample essay, in a real terminal: F4
# pages the report, F2 prints it through a script under a dated header, F3
# refuses the target and writes the report file. With no printer, or an
# output directory that does not exist, the program ends with the error's
# message and status 1, the terminal restored.
source "$(dirname "$0")/lib.bash" "$@"

cp "$SOURCE_DIR/samples/essay.txt" "$E2E_TMP/essay.txt"
cat >"$E2E_TMP/print.sh" <<EOS
#!/bin/sh
cat >"$E2E_TMP/printed.txt"
EOS
chmod +x "$E2E_TMP/print.sh"
Bar="結果の出力方法をえらんでください"
Prompt="準備ができたら何かキーを押して下さい．"
"$VERDAX" endings "$E2E_TMP/essay.txt" >"$E2E_TMP/report.utf8" </dev/null || fail "verdax endings failed"
"$VERDAX" endings --sjis "$E2E_TMP/essay.txt" >"$E2E_TMP/report.sjis" </dev/null
[ "$(wc -l <"$E2E_TMP/report.utf8")" -eq 22 ] || fail "the report is not 22 lines"

# pane_row N: row N of the pane, trailing blanks (half- and full-width) removed.
pane_row() { capture | sed -n "${1}p" | sed 's/[ 　]*$//'; }

E2E_ENV="VERDAX_PRINTER=$E2E_TMP/print.sh SOURCE_DATE_EPOCH=796727130 TZ=UTC0" \
  start_verdax "$E2E_TMP" 'b:\essay.txt'
wait_for "メ　ニ　ュ　ー"
keys 3
wait_for "$Bar" 20

# F4: lines 0-12 on the first page, 13-21 on the second, the bar over both.
keys F4
wait_for "$Prompt"
[ "$(pane_row 3)" = "　　文体調べの結果 　対象ファイル B:\\ESSAY.TXT" ] || fail "no header at row 3"
[ "$(pane_row 5)" = "$(sed -n 1p "$E2E_TMP/report.utf8")" ] || fail "line 0 is not at row 5"
[ "$(pane_row 17)" = "$(sed -n 13p "$E2E_TMP/report.utf8")" ] || fail "line 12 is not at row 17"
keys Space
wait_for "$(sed -n 22p "$E2E_TMP/report.utf8")"
[ "$(pane_row 5)" = "$(sed -n 14p "$E2E_TMP/report.utf8")" ] || fail "line 13 does not open page 2"
capture | grep -qF "$Prompt" && fail "a prompt after the last page"
wait_for "$Bar"

# F2: two empty lines, the dated header, the lines.
keys F2
wait_for "＜確認＞プリンターの準備ができたら，リターンキーを押して下さい．?"
keys Enter
for ((i = 0; i < 100; i++)); do
  [ -f "$E2E_TMP/printed.txt" ] && [ "$(wc -l <"$E2E_TMP/printed.txt")" = 25 ] && break
  sleep 0.1
done
{
  printf '\n\n文体調べの結果 　対象ファイル B:\\ESSAY.TXT1995-04-0109:05:30\n'
  cat "$E2E_TMP/report.utf8"
} | cmp -s - "$E2E_TMP/printed.txt" || fail "the printer got something else: $(cat "$E2E_TMP/printed.txt")"

# F3: the target, picked in the window and named through a link, is refused
# without a word: the window closes and the empty input comes back.
ln -s essay.txt "$E2E_TMP/link.txt"
keys F3
for Name in 'b:essay.txt' 'b:\link.txt'; do
  wait_for "ファイル入力"
  keys "$Name" Enter
  wait_for "◆ "
  keys Enter
  for ((i = 0; i < 50; i++)); do
    capture | grep -qF "◆ " || break
    sleep 0.1
  done
  capture | grep -qF "◆ " && fail "the window stayed open after $Name"
  cmp -s "$SOURCE_DIR/samples/essay.txt" "$E2E_TMP/essay.txt" || fail "$Name overwrote the target"
  capture | grep -qF "$Bar" && fail "$Name was taken"
done
wait_for "ファイル入力"
keys 'b:out.txt' Enter
wait_for "$Bar"
cmp -s "$E2E_TMP/report.sjis" "$E2E_TMP/out.txt" || fail "out.txt is not the report file"
keys F1
wait_for "メ　ニ　ュ　ー"
keys 0
wait_exit 0

# errorRun MESSAGE KEYS...: menu item 3, then KEYS, until verdax ends with
# MESSAGE and status 1.
errorRun() {
  local message=$1
  shift
  wait_for "メ　ニ　ュ　ー"
  keys 3
  wait_for "$Bar" 20
  local k
  for k in "$@"; do
    keys "$k"
    sleep 0.3
  done
  wait_exit 1
  capture | grep -qF "$message" || fail "no $message"
  grep -qF "$message" "$E2E_TMP/stderr" || fail "$message is not on standard error"
}

E2E_ENV="VERDAX_PRINTER=$E2E_TMP/no-such-printer" start_verdax "$E2E_TMP" essay.txt
errorRun "デバイスから応答がありません(ERR=24)" F2 Enter

start_verdax "$E2E_TMP" essay.txt
errorRun "パス名が見つかりません(ERR=76)" F3 'b:\nodir\out.txt' Enter

# The break key while the printer takes its time ends the program the normal
# way; it is not a printer that does not answer.
printf '#!/bin/sh\nexec sleep 30\n' >"$E2E_TMP/slow-printer.sh"
chmod +x "$E2E_TMP/slow-printer.sh"
E2E_ENV="VERDAX_PRINTER=$E2E_TMP/slow-printer.sh" start_verdax "$E2E_TMP" essay.txt
wait_for "メ　ニ　ュ　ー"
keys 3
wait_for "$Bar" 20
keys F2
sleep 0.3
keys Enter
sleep 0.5
keys C-c
wait_exit 0
echo "ok"
