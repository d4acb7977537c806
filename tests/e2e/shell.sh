#!/usr/bin/env bash
# The title and the main menu in a real terminal, and every normal way out.
source "$(dirname "$0")/lib.bash" "$@"

# Without a terminal the full-screen program does not start.
"$VERDAX" </dev/null >"$E2E_TMP/out" 2>&1
status=$?
[ $status -eq 2 ] || fail "without a terminal: status $status, wanted 2"
grep -q "needs a terminal" "$E2E_TMP/out" || fail "without a terminal: no message"

# Item 0 ends with status 0; the argument is shown upper-cased at row 21, column 40.
start_verdax "$E2E_TMP" a:text.txt
wait_for "メ　ニ　ュ　ー"
wait_for "文 体 チ ェ ッ ク プ ロ グ ラ ム"
line=$(capture | sed -n 21p)
prefix=${line%%A:TEXT.TXT*}
[ "$prefix" != "$line" ] || fail "row 21 does not show A:TEXT.TXT"
prefix=${prefix#□}
# □ is drawn one or two columns wide, whatever the terminal likes; the name stays at column 40.
[ ${#prefix} -eq 37 ] || [ ${#prefix} -eq 38 ] || fail "A:TEXT.TXT is not at column 40: '$line'"
keys 7 a F1
sleep 0.3
capture | grep -qF "作業を終わる" || fail "a key other than 0-6 changed the menu"
keys 0
wait_exit 0

# The break key at the menu ends with status 0 too.
start_verdax "$E2E_TMP"
wait_for "メ　ニ　ュ　ー"
keys C-c
wait_exit 0

# A hang-up ends through the normal quit (status 128 + SIGHUP), Ctrl-\ is a
# second break key (status 0), and a crash signal still restores the terminal
# before the program dies of it (status 128 + SIGSEGV).
for pair in HUP:129 QUIT:0 SEGV:139; do
  start_verdax "$E2E_TMP"
  wait_for "メ　ニ　ュ　ー"
  kill -"${pair%:*}" "$(verdax_pid)"
  wait_exit "${pair#*:}"
done

# A text full of escape sequences, previewed and analysed, cannot reprogram
# the terminal: the title stays, nothing is cleared, the bytes show as text.
mkdir "$E2E_TMP/hostile"
printf 'abc\033]0;PWNED\007\033[2J\033[31mdef\r\n\033[?1049h\033c\r\n' >"$E2E_TMP/hostile/HOSTILE.TXT"
start_verdax "$E2E_TMP/hostile"
wait_for "メ　ニ　ュ　ー"
keys 1
wait_for "ファイル入力"
keys "b:" Enter
wait_for "HOSTILE.TXT"
keys Enter
wait_for "abc[]0;PWNEDG[[2J[[31mdef"
keys 2
wait_for "結果の出力方法"
keys F1
wait_for "作業を終わる"
title=$(tmux -L "$E2E_SOCKET" display -p -t e2e '#{pane_title}')
[ "$title" != PWNED ] || fail "the text set the terminal's title"
tmux -L "$E2E_SOCKET" display -p -t e2e '#{alternate_on}' | grep -qx 0 || fail "the text switched the screen"
keys 0
wait_exit 0

# A run-time error ends with status 1, its message on the screen and on standard error.
start_verdax "$E2E_TMP" b:missing.txt
wait_for "メ　ニ　ュ　ー"
keys 2
wait_exit 1
capture | grep -qF "(ERR=" || fail "no error message on the screen"
echo "ok"
