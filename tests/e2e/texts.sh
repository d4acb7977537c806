#!/usr/bin/env bash
# A UTF-8 essay with LF lines, named as ../essay.txt on the command tail: the
# full-screen program's paragraph report and graded full text are those of
# the command line, the copy is UTF-8 with LF lines and keeps a character
# that Shift-JIS lacks. A keyword file of escape sequences printed to the
# terminal leaves its title and screen alone.
source "$(dirname "$0")/lib.bash" "$@"

mkdir -p "$E2E_TMP/sub"
{
  iconv -f CP932 -t UTF-8 "$SOURCE_DIR/samples/essay.txt" | tr -d '\r'
  printf '𠮷野さんと話した。\n'
} >"$E2E_TMP/essay.txt"
Sub="$E2E_TMP/sub"

start_verdax "$Sub" ../essay.txt
wait_for "../essay.txt"
wait_for "メ　ニ　ュ　ー"
keys 2
wait_for "結果の出力方法をえらんでください" 20
keys F3
wait_for "ファイル入力"
keys "b:para.txt" Enter
wait_file "sub/para.txt" "結果の出力方法をえらんでください"
keys F1
wait_for "漢字の使い方を調べる"
keys 5
wait_for "各学年の漢字使用率を数える"
keys 3
wait_for "何学年以上の漢字について調べますか．"
keys 1 Enter
wait_for "ファイル入力"
keys "b:full.txt" Enter
wait_file "sub/full.txt" "各学年の漢字使用率を数える"
keys 0
wait_for "結果の出力方法をえらんでください"  # the paragraph report once more
keys F1
wait_for "メ　ニ　ュ　ー"
keys 0
wait_exit 0

cd "$Sub" || exit 1
export SOURCE_DATE_EPOCH
"$VERDAX" paragraphs --sjis ../essay.txt >cli.para </dev/null || fail "verdax paragraphs ended with $?"
cmp -s cli.para para.txt || fail "the paragraph report differs from the command line's"
grep -qF "$(printf '文章中に段落は 8個ありました。' | iconv -f UTF-8 -t CP932)" para.txt ||
  fail "the paragraph report does not count the LF lines: $(iconv -f CP932 -t UTF-8 para.txt | head -1)"
grep -qF "【𠮷7】【野 2 】さんと【話 2 】した。" full.txt || fail "the full text lost 𠮷: $(tail -2 full.txt)"
! grep -q $'\r' full.txt || fail "the copy of an LF text has CR bytes"
iconv -f UTF-8 -t UTF-8 full.txt >/dev/null || fail "the copy is not UTF-8"

printf '\033]0;retitled\007\r\n\033[2J\r\n' >"$E2E_TMP/keys.txt"
start_verdax "$E2E_TMP" count --keywords keys.txt essay.txt
wait_for "全部で"
capture | grep -qF "^[]0;retitled^G" || fail "the keyword is not shown harmlessly"
capture | grep -qF "文章中に段落" && fail "unexpected report"
[ "$(tmux -L "$E2E_SOCKET" display -p -t e2e '#{pane_title}')" != retitled ] ||
  fail "a keyword retitled the terminal"
capture | grep -qF "^[[2J" || fail "the clearing sequence was not shown harmlessly"
echo "ok"
