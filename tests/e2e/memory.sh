#!/usr/bin/env bash
# Memory on the command line: counting reads a long text in flat memory and
# writes a long report as it goes, so both fit under a small limit of the
# address space; what cannot fit (the tallies of many keywords that occur in
# every one of five million sentences) ends with run-time error 7 and status
# 1, not an abort. So does the full-screen count, which must keep its
# tallies for the report, with the terminal restored. A summary on more
# threads than the host starts reads on those that it does.
source "$(dirname "$0")/lib.bash" "$@"
cd "$E2E_TMP" || exit 1

yes '主人。' | head -n 5000000 | iconv -f UTF-8 -t CP932 >big.txt  # 35 MB
printf "%s\r\n" 主人 人 。 主 人。 主人。 | iconv -f UTF-8 -t CP932 >keys.txt
Limit=24000  # KiB of address space: about twice what the program needs to start

(ulimit -v $Limit; exec "$VERDAX" count 主人 big.txt) </dev/null >report.txt 2>err.txt
Status=$?
[ $Status -eq 0 ] || fail "count of a long text under the limit ended with $Status: $(cat err.txt)"
[ "$(wc -l <report.txt)" -eq 5000002 ] || fail "the long report has $(wc -l <report.txt) lines"
[ "$(tail -n 1 report.txt)" = "    全部で 5000000個ありました．" ] || fail "the report ends: $(tail -n 1 report.txt)"

(ulimit -v $Limit; exec "$VERDAX" count --keywords keys.txt big.txt) </dev/null >report.txt 2>err.txt
Status=$?
[ $Status -eq 1 ] || fail "count of too many tallies ended with $Status, wanted 1"
grep -qF "ERR=7" err.txt || fail "count of too many tallies said: $(cat err.txt)"

# More threads than the address space holds stacks for: the summary reads
# with those that start, every row as it would be alone.
Many=()
for ((i = 0; i < 64; i++)); do Many+=("$SOURCE_DIR/samples/essay.txt"); done
(ulimit -v $Limit; exec "$VERDAX" summary --format csv -j 64 "${Many[@]}") </dev/null >rows.csv 2>err.txt
Status=$?
[ $Status -eq 0 ] || fail "summary of 64 files on 64 threads under the limit ended with $Status: $(head -c 300 err.txt)"
"$VERDAX" summary --format csv "$SOURCE_DIR/samples/essay.txt" | sed -n 2p >row.csv
[ "$(sed -n '2,65p' rows.csv | sort -u)" = "$(cat row.csv)" ] || fail "summary on many threads under the limit gave other rows"

# The checker, the page and the word rules start threads too: under limits
# where the host refuses some or all of them, each works on those it gets or
# ends with error 7, never an abort.
for Kb in 16000 32000 48000 64000 96000 128000; do
  for Command in "check" "report -o page.html" "words"; do
    read -ra Words <<< "$Command"
    (ulimit -v $Kb; exec "$VERDAX" "${Words[0]}" "$SOURCE_DIR/samples/essay.txt" "${Words[@]:1}") </dev/null >out.txt 2>err.txt
    Status=$?
    if [ $Status -gt 2 ] || grep -q terminate err.txt; then
      fail "$Command under $Kb KiB ended with $Status: $(head -c 300 err.txt)"
    fi
    [ $Status -eq 0 ] || [ "$Command" = check ] || grep -qF "ERR=7" err.txt || grep -qF "MeCab" err.txt ||
      fail "$Command under $Kb KiB said: $(head -c 300 err.txt)"
  done
done

# One keyword's tallies take about a byte a sentence: 20 million sentences of 。 alone.
yes '。。。。。。。。。。' | head -n 2000000 | iconv -f UTF-8 -t CP932 >stops.txt  # 42 MB
E2E_ULIMIT="-v $Limit" start_verdax "$E2E_TMP" stops.txt
wait_for "キーワードを調べる"
keys 6
wait_for "検索語を入力して語数を数える"
keys 1
wait_for "検索する語を入力して下さい．"
keys "。" Enter
wait_for "回復不可能のエラーです．ERR=7" 60
wait_exit 1
grep -qF "ERR=7" "$E2E_TMP/stderr" || fail "the full-screen count said: $(cat "$E2E_TMP/stderr")"
echo "ok"
