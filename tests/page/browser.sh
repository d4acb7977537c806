#!/usr/bin/env bash
# The report page in a real browser: headless Chromium opens the pages that
# verdax wrote, and the DOM it built, its screenshot and its print form are
# checked against what summary and check say of the same texts.
# Usage: browser.sh BINARY SOURCE_DIR
# With VERDAX_PAGE_PICTURE=FILE.png the screenshot of the sample's page is
# kept there (scripts/pictures makes the README's picture so).
set -euo pipefail
VERDAX=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
SOURCE_DIR=$(cd "$2" && pwd)
CHECK="python3 $SOURCE_DIR/tests/page/pagecheck.py"

browser=$(command -v chromium || command -v chromium-browser || command -v google-chrome || true)
if [ -z "$browser" ]; then
  echo "no browser: Chromium is not installed (scripts/setup installs it when run as root): skipped"
  exit 77
fi
if ! command -v pdftoppm >/dev/null; then
  echo "pdftoppm (poppler-utils) is not installed: skipped"
  exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
runs=0
# browse ARGS... URL: one headless run in a profile of its own, with no
# network of its own making; the sandbox is given up only for root, where
# Chromium refuses to start with it.
browse() {
  runs=$((runs + 1))
  local sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
  timeout 120 "$browser" --headless --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    "${sandbox[@]}" --user-data-dir="$tmp/profile-$runs" "$@" 2>>"$tmp/browser.log"
}
fail() {
  echo "FAIL: $*"
  tail -20 "$tmp/browser.log" 2>/dev/null
  exit 1
}
# field JSON EXPRESSION: a value out of a JSON text, by a Python expression on j.
field() { python3 -c 'import json,sys; j=json.loads(sys.argv[1]); print(eval(sys.argv[2]))' "$1" "$2"; }

export SOURCE_DATE_EPOCH=1700000000 TZ=UTC
cd "$tmp"

# --- The sample essay: the figures in the DOM are those of summary and check.
cp "$SOURCE_DIR/samples/essay.txt" essay.txt
"$VERDAX" report essay.txt --grade 4 --long 40 --keyword 本 -o essay.html ||
  fail "report of the sample essay"
browse --dump-dom "file://$tmp/essay.html" >essay.dom || fail "the browser did not open the page"
dom=$($CHECK dom essay.dom)
summary=$("$VERDAX" summary essay.txt --grade 4 --long 40 --keyword 本 --format json)
set +e
check=$("$VERDAX" check essay.txt --max-length 40 --format json)
set -e

for code in 0 1 2 3 4 5 6 7; do
  title=$(field '""' "['学年外','1年','2年','3年','4年','5年','6年','第2水準'][$code]")
  shown=$(field "$dom" "j['kanji'].get('$title', 0)")
  counted=$(field "$summary" "j['files'][0]['grade_$code']")
  [ "$shown" = "$counted" ] || fail "grade code $code: $shown kanji marked, summary counts $counted"
done
bold=$(field "$dom" "sum(j['bold'].values())")
[ "$bold" = "$(field "$summary" "j['files'][0]['grade_kanji']")" ] ||
  fail "$bold kanji in bold, summary counts $(field "$summary" "j['files'][0]['grade_kanji']") of grade 4 and above"
long=$(field "$dom" "j['long']")
[ "$long" = "$(field "$summary" "j['files'][0]['long_sentences']")" ] || fail "$long sentences marked long"
[ "$long" = "$(field "$check" "sum(1 for f in j if f['rule'] == 'length')")" ] ||
  fail "$long sentences marked long, check finds another number"
breaks=$(field "$dom" "j['breaks']")
[ "$breaks" -gt 0 ] || fail "the sample's style breaks are not marked"
[ "$breaks" = "$(field "$check" "sum(1 for f in j if f['rule'] == 'style')")" ] ||
  fail "$breaks style breaks marked, check finds another number"
[ "$(field "$dom" "j['notes']")" = $((long + breaks)) ] || fail "a mark without its note"
[ "$(field "$dom" "j['lines']")" = "$(field "$summary" "j['files'][0]['paragraphs']")" ] ||
  fail "the page's lines are not the paragraphs"
[ "$(field "$dom" "j['summary']['sentences']")" = "$(field "$summary" "j['files'][0]['sentences']")" ] ||
  fail "the summary table's sentences"
[ "$(field "$dom" "j['keywords'][0] - 1")" = "$(field "$summary" "j['files'][0]['keywords'][0]['occurrences']")" ] ||
  fail "the keyword table's rows are not the keyword's occurrences"
for chart in chart-endings chart-paragraphs chart-lengths chart-kanji; do
  [ "$(field "$dom" "j['charts'].get('$chart', 0)")" -gt 0 ] || fail "$chart draws no bar"
done
[ "$(field "$dom" "j['foreign_elements']")" = "[]" ] || fail "unexpected elements"

# --- Its screenshot and its first printed page are drawn, in colour.
browse --screenshot="$tmp/essay.png" --window-size=1100,2150 --hide-scrollbars \
  "file://$tmp/essay.html" >/dev/null || fail "no screenshot"
picture=$($CHECK png essay.png)
[ "$(field "$picture" "j['inked'] > 0.03 and j['coloured'] > 0.005 and j['colours'] > 50")" = True ] ||
  fail "the screenshot looks blank or grey: $picture"
browse --print-to-pdf="$tmp/essay.pdf" --no-pdf-header-footer "file://$tmp/essay.html" \
  >/dev/null || fail "no print form"
pdftoppm -png -r 50 -f 1 -l 1 -singlefile essay.pdf printed || fail "pdftoppm"
printed=$($CHECK png printed.png)
[ "$(field "$printed" "abs(j['width'] / j['height'] - 210 / 297) < 0.02")" = True ] ||
  fail "the print form is not A4: $printed"
[ "$(field "$printed" "j['inked'] > 0.03 and j['coloured'] > 0.003")" = True ] ||
  fail "the printed page looks blank or grey: $printed"
if [ -n "${VERDAX_PAGE_PICTURE:-}" ]; then
  cp essay.png "$VERDAX_PAGE_PICTURE"
fi

# --- A hostile essay shows its markup and control bytes as text.
printf '%s\n' '<script>alert(1)</script>の文です。' \
  '</textarea><img src=x onerror=alert(2)>"quoted" '"'single'"' &amp; だ。' \
  "$(printf 'ESC \033[2J \033]0;title\007 end。')" >hostile.txt  # UTF-8, LF lines
"$VERDAX" report hostile.txt --keyword '<script>' -o hostile.html || fail "report of the hostile essay"
browse --dump-dom "file://$tmp/hostile.html" >hostile.dom || fail "the browser did not open it"
dom=$($CHECK dom hostile.dom)
[ "$(field "$dom" "j['foreign_elements']")" = "[]" ] ||
  fail "the text made elements: $(field "$dom" "j['foreign_elements']")"
shown=$(field "$dom" "j['text']")
for piece in '<script>alert(1)</script>' '</textarea><img src=x onerror=alert(2)>' \
  "\"quoted\" 'single' &amp;" $'\u241b[2J' $'\u241b]0;title\u2407'; do
  [[ $shown == *"$piece"* ]] || fail "the text does not show $piece"
done
[ "$(field "$dom" "j['keywords'][0]")" = 2 ] || fail "the keyword <script> is not found once"
[ "$(field "$dom" "j['lines']")" = 3 ] || fail "the hostile essay's three lines are not three"

# --- A class: the index and a page for every file that could be read.
mkdir essays
cp essay.txt essays/a.txt
cp hostile.txt "essays/b #2.txt"
{ iconv -f CP932 -t UTF-8 essay.txt | tr -d '\r'; echo '𠮷野家で🍚を食べた。'; } >essays/c.txt
set +e
"$VERDAX" report essays/a.txt "essays/b #2.txt" essays/missing.txt essays/c.txt -o class \
  2>class.err
status=$?
set -e
[ "$status" = 1 ] || fail "a class with a missing file ends with status $status"
grep -q 'missing.txt' class.err || fail "the missing file is not named on standard error"
[ -f class/index.html ] || fail "no index"
pages=0
while IFS= read -r link; do
  file=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.argv[1]))' "$link")
  [ -f "class/$file" ] || fail "the index links to $link, which is not there"
  pages=$((pages + 1))
done < <($CHECK links class/index.html)
[ "$pages" = 3 ] || fail "the index links $pages pages, not 3"
browse --dump-dom "file://$tmp/class/index.html" >index.dom || fail "the browser did not open the index"
dom=$($CHECK dom index.dom)
[ "$(field "$dom" "j['foreign_elements']")" = "[]" ] || fail "unexpected elements in the index"
grep -q 'missing.txt' index.dom || fail "the index does not list the missing file"
# A UTF-8 text keeps the characters that Shift-JIS lacks, the ideograph as a kanji.
browse --dump-dom "file://$tmp/class/c.txt.html" >c.dom || fail "the browser did not open c.txt.html"
dom=$($CHECK dom c.dom)
[[ $(field "$dom" "j['text']") == *'𠮷野家で🍚を食べた。'* ]] || fail "the UTF-8 text lost a character"
level2=$("$VERDAX" summary essays/c.txt --format json)
level2=$(field "$level2" "j['files'][0]['grade_7']")
[ "$(field "$dom" "j['kanji'].get('第2水準', 0)")" = "$level2" ] && [ "$level2" = 4 ] ||
  fail "c.txt: $(field "$dom" "j['kanji'].get('第2水準', 0)") kanji marked as level 2, summary counts $level2, not 4"
grep -q 'UTF-8、改行 LF' c.dom || fail "c.txt's page does not say it was read as UTF-8 with LF lines"
# --- At a phone's width and at a desk's: nothing scrolls sideways, the text
# keeps a readable line, the notes stand under their line on a phone and
# beside it on a desk, and the charts' labels stay inside and clear of the
# bars' values, also where every sentence is short and every paragraph alike.
for i in 1 2 3 4 5 6 7 8; do printf '　雨が降った。風が吹いた。\n'; done >even.txt
"$VERDAX" report even.txt -o even.html || fail "report of even.txt"
for page in essay.html even.html class/index.html; do
  for width in 360 400 1100; do
    framed=$tmp/framed-$width-$(basename "$page")
    $CHECK measuring "$page" "$width" "$framed"
    browse --window-size=1100,3000 --virtual-time-budget=5000 --dump-dom "file://$framed" \
      >"$framed.dom" || fail "the browser did not open $page at $width pixels"
    got=$($CHECK layout "$framed.dom")
    what="$page at $width pixels"
    [ "$(field "$got" "j['scrollWidth'] <= j['innerWidth']")" = True ] ||
      fail "$what scrolls sideways: $(field "$got" "j['scrollWidth']") pixels wide"
    [ "$(field "$got" "j.get('lineEm', 99) >= 12")" = True ] ||
      fail "$what: a line of the text holds $(field "$got" "j['lineEm']") characters"
    place=$([ "$width" -le 400 ] && echo under || echo beside)
    [ "$(field "$got" "all(n['$place'] for n in j['notes'])")" = True ] ||
      fail "$what: a note is not $place its line: $(field "$got" "j['notes']")"
    [ "$(field "$got" "all(c['right'] <= j['innerWidth'] for c in j['charts'])")" = True ] ||
      fail "$what: a chart is wider than the window: $(field "$got" "j['charts']")"
    [ "$(field "$got" "all(l['inside'] for l in j['labels'])")" = True ] ||
      fail "$what: a chart's label is cut: $(field "$got" "j['labels']")"
    [ "$(field "$got" "j['overlaps']")" = "[]" ] ||
      fail "$what: a label covers a bar's value: $(field "$got" "j['overlaps']")"
  done
done
[ "$(field "$($CHECK layout "$tmp/framed-400-essay.html.dom")" "len(j['notes'])")" -gt 0 ] ||
  fail "the sample's notes were not measured"
echo "browser test passed: $runs browser runs"
