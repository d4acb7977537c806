#!/usr/bin/env bash
# Menu item 1 in a real terminal: a drive typed, a file picked in the drive
# window, its first lines previewed under its name with the menu drawn over
# them; then a drive whose medium comes in while the window waits for it.
source "$(dirname "$0")/lib.bash" "$@"

Disk="$E2E_TMP/disk"
mkdir -p "$Disk/DOC"
printf '%s\r\n' 'first line of the essay' '二行目です。' 'third line' |
  iconv -f UTF-8 -t CP932 >"$Disk/ESSAY.TXT"
printf 'x\r\n' >"$Disk/DOC/NOTE.TXT"

E2E_ENV="VERDAX_DRIVE_D=$E2E_TMP/floppy" start_verdax "$Disk"
wait_for "メ　ニ　ュ　ー"
keys 1
wait_for "ファイル入力"
keys "b:" Enter
wait_for "ESSAY.TXT"
capture | sed -n 2p | grep -qF 'b:\*.*' || fail "row 2 does not show the pattern"
keys Down Enter  # DOC comes first
wait_for "二行目です。"
wait_for "メ　ニ　ュ　ー"
row=$(capture | sed -n 1p)
[[ "$row" == *'b:\ESSAY.TXT'* ]] || fail "row 1 does not name the file: '$row'"
capture | sed -n 2p | grep -qF "first line of the essay" || fail "row 2 is not the first line"
capture | sed -n 4p | grep -qF "third line" || fail "row 4 is not the third line"

# Drive D: has no medium yet: the message, and after a key the listing.
keys 1
wait_for "ファイル入力"
keys "d:" Enter
wait_for "ディスクを準備してから，もう一度ファイルを選んでください．"
wait_for "準備ができたら何かキーを押して下さい．"
mkdir "$E2E_TMP/floppy"
printf 'disk\r\n' >"$E2E_TMP/floppy/DISK.TXT"
keys Space
wait_for "DISK.TXT"
capture | grep -qF "ディスクを準備してから" && fail "the not-ready message stayed"
keys Enter
wait_for "メ　ニ　ュ　ー"
row=$(capture | sed -n 1p)
[[ "$row" == *'d:\DISK.TXT'* ]] || fail "row 1 does not name the file: '$row'"

keys 0
wait_exit 0
echo "ok"
