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

# A signal that ends the program while it writes a file leaves no temporary
# file, on the command line and in the full screen alike, and the spooler of
# a print job does not outlive it.
cp "$SOURCE_DIR/samples/essay.txt" "$E2E_TMP/long.txt"
for ((i = 0; i < 14; i++)); do cat "$E2E_TMP/long.txt" "$E2E_TMP/long.txt" >"$E2E_TMP/twice.txt"; mv "$E2E_TMP/twice.txt" "$E2E_TMP/long.txt"; done  # 14 MB
no_temporary() { [ -z "$(find "$E2E_TMP" -name '.verdax-*')" ] || fail "$1 left $(find "$E2E_TMP" -name '.verdax-*')"; }
# stopped_while_writing PID TARGET: once the program of PID has made its
# temporary file, stops it; false (and the program goes on) when it had
# already finished TARGET by then, so the caller tries again.
stopped_while_writing() {
  local i
  for ((i = 0; i < 1000; i++)); do
    compgen -G "$E2E_TMP/.verdax-$1-*.tmp" >/dev/null && break
    sleep 0.005
  done
  kill -STOP "$1"
  [ ! -e "$2" ] && return 0
  kill -CONT "$1"
  return 1
}
# kill_stopped PID SIGNAL: sends SIGNAL to the stopped program and lets it go on to take it.
kill_stopped() { kill -"$2" "$1" && kill -CONT "$1"; }
ulimit -c 0  # SIGQUIT leaves no core
{
  for Signal in INT TERM HUP QUIT USR1 PIPE ALRM RTMIN; do
    for ((Try = 0; ; Try++)); do
      [ $Try -lt 5 ] || fail "report always finished before SIG$Signal could reach it"
      rm -f "$E2E_TMP/page.html"
      # SIGINT and SIGQUIT as in a job of their own, not ignored.
      env --default-signal=INT,QUIT "$VERDAX" report "$E2E_TMP/long.txt" -o "$E2E_TMP/page.html" </dev/null 2>/dev/null &
      Pid=$!
      stopped_while_writing $Pid "$E2E_TMP/page.html" && break
      wait $Pid
    done
    kill_stopped $Pid "$Signal"
    wait $Pid
    Status=$?
    [ $Status -eq $((128 + $(kill -l "$Signal"))) ] || fail "report killed by SIG$Signal ended with $Status"
    no_temporary "report killed by SIG$Signal"
    [ ! -e "$E2E_TMP/page.html" ] || fail "report killed by SIG$Signal left a page"
  done
} 2>/dev/null  # the shell's word on each job's death
for Signal in USR1 PIPE; do
  for ((Try = 0; ; Try++)); do
    [ $Try -lt 5 ] || fail "the full text was always written before SIG$Signal could reach it"
    rm -f "$E2E_TMP/full.txt"
    start_verdax "$E2E_TMP" long.txt
    wait_for "漢字の使い方を調べる"
    keys 5
    wait_for "各学年の漢字使用率を数える"
    keys 3
    wait_for "何学年以上の漢字について調べますか．"
    keys 1 Enter
    wait_for "ファイル入力"
    Pid=$(verdax_pid)
    keys "b:full.txt" Enter
    stopped_while_writing "$Pid" "$E2E_TMP/full.txt" && break
  done
  kill_stopped "$Pid" "$Signal"
  wait_exit $((128 + $(kill -l "$Signal")))
  no_temporary "the full text killed by SIG$Signal"
  [ ! -e "$E2E_TMP/full.txt" ] || fail "the full text killed by SIG$Signal was left"
done
# alive PID: the process runs (a zombie that nobody reaps does not).
alive() {
  local State
  State=$(ps -o stat= -p "$1" 2>/dev/null) && [ "${State#Z}" = "$State" ]
}
printf '#!/bin/sh\nsleep 60 &\nexec sleep 60\n' >"$E2E_TMP/slow-printer.sh"  # and a process it started
chmod +x "$E2E_TMP/slow-printer.sh"
for Signal in USR1 RTMIN; do
  E2E_ENV="VERDAX_PRINTER=$E2E_TMP/slow-printer.sh" start_verdax "$E2E_TMP" "$SOURCE_DIR/samples/essay.txt"
  wait_for "メ　ニ　ュ　ー"
  keys 3
  wait_for "結果の出力方法をえらんでください" 20
  keys F2
  wait_for "プリンターの準備ができたら"
  keys Enter
  for ((i = 0; i < 100; i++)); do
    Spooler=$(pgrep -P "$(verdax_pid)")
    [ -n "$Spooler" ] && [ "$(pgrep -g "$Spooler" | wc -l)" -eq 2 ] && break
    sleep 0.1
  done
  [ -n "$Spooler" ] || fail "the spooler did not start"
  Group=$(pgrep -g "$Spooler")
  kill -"$Signal" "$(verdax_pid)"
  wait_exit $((128 + $(kill -l "$Signal")))
  for Process in $Group; do
    for ((i = 0; i < 50; i++)); do alive "$Process" || break; sleep 0.1; done
    ! alive "$Process" || fail "SIG$Signal left the spooler's process $Process running"
  done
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
grep -qxF "verdax kanji-text: cli.txt: ディスクに書き込むスペースがありません(ERR=61): File too large" cli.err ||
  fail "kanji-text past the limit said: $(cat cli.err)"
[ "$(cat cli.txt)" = "an earlier file" ] || fail "the earlier file of that name was lost"
[ -z "$(find . -name '.verdax-*')" ] || fail "a temporary file was left"
(ulimit -f 1; exec "$VERDAX" paragraphs --sjis novel.txt) </dev/null >cli.report 2>cli.err
Status=$?
[ $Status -eq 1 ] || fail "a report past the file-size limit on standard output ended with $Status"
grep -qF "(ERR=61)" cli.err || fail "a report past the limit said: $(cat cli.err)"
echo "ok"
