#!/usr/bin/env bash
# Faults from outside: signals that nothing in the program expects and a
# file-size limit each end the full-screen program with the terminal as it
# was; the limit is the full-disk error, also on the command line, and leaves
# no half-written file.
source "$(dirname "$0")/lib.bash" "$@"

# Every signal whose default ends a process restores the terminal first and
# then ends the program as it would have: status 128 + n.
for Signal in USR1 USR2 PIPE ALRM XCPU VTALRM PROF STKFLT PWR IO RTMIN RTMIN+7 RTMAX; do
  start_verdax "$E2E_TMP"
  wait_for "メ　ニ　ュ　ー"
  kill -"$Signal" "$(verdax_pid)"
  wait_exit $((128 + $(kill -l "$Signal")))
  # The shell goes on at the start of a line, not where the cursor last stood.
  [ "$(tmux -L "$E2E_SOCKET" display -p -t e2e '#{cursor_x}')" = 0 ] || fail "SIG$Signal left the cursor inside a line"
done

# A text whose marked copy is far larger than the limit.
for ((i = 0; i < 40; i++)); do cat "$SOURCE_DIR/samples/essay.txt"; done >"$E2E_TMP/novel.txt"
Limit=-f\ 8  # 8 KiB

# Past the limit, kanji-menu item 3 stops with error 61 on the screen.
E2E_ULIMIT=$Limit start_verdax "$E2E_TMP" novel.txt
wait_for "漢字の使い方を調べる"
keys 5
wait_for "各学年の漢字使用率を数える"
keys 3
wait_for "何学年以上の漢字について調べますか．"
keys 1 Enter
wait_for "ファイル入力"
keys "b:marked.txt" Enter
wait_exit 1
capture | grep -qF "ディスクに書き込むスペースがありません(ERR=61)" || fail "no full-disk message on the screen"
grep -qF "(ERR=61)" "$E2E_TMP/stderr" || fail "no full-disk message on standard error"
[ ! -e "$E2E_TMP/marked.txt" ] || fail "a half-written marked text was left"

# The same on the command line: the message and status 1, not death by SIGXFSZ.
cd "$E2E_TMP" || exit 1
echo "an earlier file" >cli.txt
(ulimit $Limit; exec "$VERDAX" kanji-text --grade 1 novel.txt -o cli.txt) </dev/null 2>cli.err
Status=$?
[ $Status -eq 1 ] || fail "kanji-text past the file-size limit ended with $Status, wanted 1"
grep -qxF "verdax kanji-text: cli.txt: ディスクに書き込むスペースがありません(ERR=61)" cli.err ||
  fail "kanji-text past the limit said: $(cat cli.err)"
[ "$(cat cli.txt)" = "an earlier file" ] || fail "the earlier file of that name was lost"
[ -z "$(find . -name '.verdax-*')" ] || fail "a temporary file was left"
(ulimit -f 1; exec "$VERDAX" paragraphs --sjis novel.txt) </dev/null >cli.report 2>cli.err
Status=$?
[ $Status -eq 1 ] || fail "a report past the file-size limit on standard output ended with $Status"
grep -qF "(ERR=61)" cli.err || fail "a report past the limit said: $(cat cli.err)"
echo "ok"
