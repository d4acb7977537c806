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

# A hang-up ends through the normal quit; a crash signal still restores the
# terminal before the program dies of it (status 128 + SIGSEGV).
for pair in HUP:0 SEGV:139; do
  start_verdax "$E2E_TMP"
  wait_for "メ　ニ　ュ　ー"
  kill -"${pair%:*}" "$(pgrep -f "^$VERDAX\$" | head -1)"
  wait_exit "${pair#*:}"
done

# A run-time error ends with status 1, its message on the screen and on standard error.
start_verdax "$E2E_TMP" b:missing.txt
wait_for "メ　ニ　ュ　ー"
keys 2
wait_exit 1
capture | grep -qF "(ERR=" || fail "no error message on the screen"
echo "ok"
