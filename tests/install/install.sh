#!/usr/bin/env bash
# cmake --install into a temporary prefix: the installed program runs, finds
# its sample, reports on it as the built one does, and its man page reads
# without a warning and names every command.
source "$(dirname "$0")/lib.bash" "$@"

Prefix=$TMP/prefix
cmake --install "$BUILD_DIR" --prefix "$Prefix" >/dev/null || fail "cmake --install failed"
for f in bin/verdax share/man/man1/verdax.1.gz share/bash-completion/completions/verdax \
  share/verdax/essay.txt share/doc/verdax/KANJIDIC-NOTICE share/doc/verdax/copyright \
  share/doc/verdax/changelog.gz share/locale/ja/LC_MESSAGES/verdax.mo; do
  [ -f "$Prefix/$f" ] || fail "not installed: $f"
done

Version=$("$Prefix/bin/verdax" --version) || fail "verdax --version failed"
[[ $Version =~ ^verdax\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "verdax --version says: $Version"

"$Prefix/bin/verdax" --help | grep -qxF "A sample essay to try it on: $Prefix/share/verdax/essay.txt" ||
  fail "verdax --help does not name the installed sample"
"$BUILD_DIR/verdax" --help | grep -q 'sample essay' && fail "the built program names a sample it does not have"
# The installed catalog, found from the installed program.
LC_ALL=ja_JP.UTF-8 LANGUAGE= "$Prefix/bin/verdax" --help | head -n 1 | grep -q '^使い方: verdax ' ||
  fail "the installed verdax --help is not in Japanese under ja_JP.UTF-8"

Installed=$("$Prefix/bin/verdax" endings "$Prefix/share/verdax/essay.txt") || fail "verdax endings failed"
Built=$("$BUILD_DIR/verdax" endings "$SOURCE_DIR/samples/essay.txt")
[ "$Installed" = "$Built" ] || fail "the installed sample's endings report differs from the built one's"
grep -q 'です' <<<"$Installed" || fail "the endings report has no ending in it"

Page=$Prefix/share/man/man1/verdax.1.gz
zcat "$Page" | groff -ww -z -man 2>"$TMP/groff.err" || fail "groff failed"
[ -s "$TMP/groff.err" ] && fail "groff warns: $(cat "$TMP/groff.err")"
MANWIDTH=80 man --warnings=w -l "$Page" >"$TMP/page.txt" 2>"$TMP/man.err" || fail "man -l failed"
[ -s "$TMP/man.err" ] && fail "man -l warns: $(cat "$TMP/man.err")"
for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS ENVIRONMENT "EXIT STATUS" ERRORS FILES EXAMPLES; do
  grep -qx "$section" "$TMP/page.txt" || fail "the man page has no $section"
done
for command in $(help_commands); do
  grep -qE "^ +verdax $command( |$)" "$TMP/page.txt" || fail "the man page's synopsis lacks: $command"
done
echo "install: ok"
