#!/usr/bin/env bash
# The bash completion: commands, the options of each, file names where a file
# goes, and every command that verdax --help lists.
source "$(dirname "$0")/lib.bash" "$@"

# completions WORDS...: what Tab offers for the last word, one per line, sorted.
completions() {
  (
    cd "$TMP/files" || exit 1
    source "$SOURCE_DIR/completion/verdax"
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _verdax
    printf '%s\n' "${COMPREPLY[@]}" | sort
  )
}

# expect "WORDS" WANT...: the completions of WORDS are exactly WANT.
expect() {
  local words=$1 got want
  shift
  read -ra line <<<"$words"
  [[ $words == *" " ]] && line+=("")
  got=$(completions verdax "${line[@]}")
  want=$(printf '%s\n' "$@" | sort)
  [ "$got" = "$want" ] || fail "verdax $words<Tab> gives [${got//$'\n'/ }], not [${want//$'\n'/ }]"
}

mkdir -p "$TMP/files/essays"
touch "$TMP/files/essay one.txt" "$TMP/files/endnotes.txt" "$TMP/files/words.txt"

expect "en" endings endnotes.txt
expect "kanji-" kanji-list kanji-text
expect "--v" --version
expect "endings ess" "essay one.txt" essays
expect "endings --" --sjis --format --encoding --max-input --config --no-config --help
expect "check --rules length,co" length,commas
expect "endings --format " report json
expect "summary --format " table csv tsv json
expect "check --style p" plain polite
expect "check --max-grade 6" 6
expect "kanji-list --grade " 1 2 3 4 5 6 7
expect "kanji --grade-table " 1989 2020
expect "kanji-text --grade-" --grade-table
expect "summary --encoding " auto sjis utf-8
expect "examples essay.txt -o w" words.txt
expect "count --keywords wo" words.txt
expect "examples --h" --half-width --help

for command in $(help_commands); do
  completions verdax "$command" | grep -qx -- "$command" || fail "Tab does not offer the command $command"
done

# Every option that Tab offers after a command is in that command's synopsis
# in the man page (--output being the long form of -o), or, taken by every
# command, among its options.
MANWIDTH=1000 man -l "$SOURCE_DIR/docs/verdax.1" 2>/dev/null | col -b >"$TMP/page.txt"
sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' "$TMP/page.txt" >"$TMP/synopsis.txt"
sed -n '/^OPTIONS/,/^ENVIRONMENT/p' "$TMP/page.txt" >"$TMP/options.txt"
for command in $(help_commands); do
  synopsis=$(grep -E "^ +verdax $command( |$)" "$TMP/synopsis.txt")
  for option in $(completions verdax "$command" -); do
    [[ $option == --help || $option == --output ]] && continue
    [[ $option == --encoding ]] && grep -qE "^ +$option ENCODING$" "$TMP/options.txt" && continue
    [[ $option == --max-input ]] && grep -qE "^ +$option SIZE$" "$TMP/options.txt" && continue
    [[ $option == --config ]] && grep -qE "^ +$option FILE$" "$TMP/options.txt" && continue
    [[ $option == --no-config ]] && grep -qE "^ +$option$" "$TMP/options.txt" && continue
    grep -qE -- "(^|[[| ])$option($|[]| ])" <<<"$synopsis" ||
      fail "the man page's synopsis of $command lacks $option"
  done
done
echo "completion: ok"
