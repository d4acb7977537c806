#!/usr/bin/env bash
# cpack -G DEB: the package's name, its declared dependencies and its files,
# and lintian's verdict (no error, no warning); where the test runs as root,
# apt-get installs it, the installed program runs, Tab completes its words in
# a plain interactive bash, and the package is removed again.
source "$(dirname "$0")/lib.bash" "$@"

cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$TMP/package" >"$TMP/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$TMP/cpack.log")"
Version=$("$BUILD_DIR/verdax" --version | cut -d' ' -f2)
Deb=$TMP/package/verdax_${Version}_$(dpkg --print-architecture).deb
[ -f "$Deb" ] || fail "no $(basename "$Deb"); cpack made: $(ls "$TMP/package")"

dpkg-deb -c "$Deb" | awk '{ print $6 }' >"$TMP/files.txt"
for f in ./usr/bin/verdax ./usr/share/man/man1/verdax.1.gz \
  ./usr/share/bash-completion/completions/verdax ./usr/share/verdax/essay.txt \
  ./usr/share/doc/verdax/KANJIDIC-NOTICE ./usr/share/doc/verdax/copyright \
  ./usr/share/doc/verdax/changelog.gz ./usr/share/locale/ja/LC_MESSAGES/verdax.mo; do
  grep -qxF "$f" "$TMP/files.txt" || fail "the package lacks $f"
done
Depends=$(dpkg-deb -f "$Deb" Depends)
# The C++ runtime is linked into the program; the C library is shared.
[[ $Depends == *libc6* && $Depends != *libstdc++* ]] || fail "the package depends on: $Depends"
dpkg-deb -f "$Deb" Description | grep -q 'Japanese prose' || fail "the package has no description"
[[ $(dpkg-deb -f "$Deb" Recommends) == *bash-completion* ]] ||
  fail "the package recommends: $(dpkg-deb -f "$Deb" Recommends)"
# With the word analyser: MeCab's configuration and the dictionary it names.
if "$BUILD_DIR/verdax" check --help | grep -q 'analyser (MeCab) is built in'; then
  [[ $Depends == *libmecab2* ]] || fail "the package depends on: $Depends"
  [[ $(dpkg-deb -f "$Deb" Recommends) == *mecab-ipadic-utf8* ]] ||
    fail "the package recommends: $(dpkg-deb -f "$Deb" Recommends)"
fi
if command -v lintian >/dev/null; then
  # (lintian says on standard error that root should not run it)
  lintian --fail-on error,warning "$Deb" >"$TMP/lintian.log" 2>/dev/null ||
    fail "lintian: $(cat "$TMP/lintian.log")"
else
  echo "package: lintian is not installed (scripts/setup installs it when run as root): not run"
fi

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "package: built and checked; installing it needs root and apt-get: skipped"
  exit 77
fi
# One install at a time on this machine, and never one over a verdax that
# someone installed for real.
exec 9>/var/lock/verdax-package-test.lock
flock 9
if dpkg -s verdax >/dev/null 2>&1; then
  echo "package: built and checked; a verdax package is installed already: installing skipped"
  exit 77
fi
cp "$Deb" /tmp/ && Deb=/tmp/$(basename "$Deb") && chmod 644 "$Deb"
Socket=verdax-package-$$  # tmux's, for the Tab below
trap 'tmux -L "$Socket" kill-server 2>/dev/null; apt-get remove -y -q --purge verdax >/dev/null 2>&1
      rm -f "$Deb"; rm -rf "$TMP"' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  -o DPkg::Lock::Timeout=120 "$Deb" >"$TMP/apt.log" 2>&1 || fail "apt-get install failed: $(cat "$TMP/apt.log")"
/usr/bin/verdax --version | grep -qxF "verdax $Version" || fail "the installed verdax --version is wrong"
# (a machine whose dpkg leaves out manual pages, as slim images do, has none)
if ! grep -qs 'path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  man -w verdax >/dev/null 2>&1 || fail "man does not find the installed page"
fi
# Tab in an interactive bash of a new user (Debian's own .bashrc, which loads
# bash-completion), in tmux: a command and an option complete.
if [ -f /usr/share/bash-completion/bash_completion ] && command -v tmux >/dev/null; then
  mkdir -p "$TMP/home"
  cp /etc/skel/.bashrc "$TMP/home/.bashrc" ||
    echo '. /usr/share/bash-completion/bash_completion' >"$TMP/home/.bashrc"
  tmux -L "$Socket" -f /dev/null new-session -d -s tab -x 120 -y 20 -c "$TMP/home" \
    env -i HOME="$TMP/home" TERM=xterm PATH=/usr/bin:/bin PS1='$ ' bash -i
  # pane PATTERN: wait up to five seconds for the pane to show PATTERN.
  pane() {
    for _ in $(seq 50); do
      tmux -L "$Socket" capture-pane -p -t tab | grep -qE -- "$1" && return 0
      sleep 0.1
    done
    return 1
  }
  pane '[$#] *$' || fail "bash -i shows no prompt: $(tmux -L "$Socket" capture-pane -p -t tab)"
  tmux -L "$Socket" send-keys -t tab 'verdax kanji-l' Tab '--grade-t' Tab
  pane 'verdax kanji-list --grade-table' ||
    fail "Tab does not complete in bash -i: $(tmux -L "$Socket" capture-pane -p -t tab)"
  tmux -L "$Socket" kill-server
else
  echo "package: bash-completion or tmux is not installed: Tab not tried"
fi
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q --purge -o DPkg::Lock::Timeout=120 verdax \
  >"$TMP/apt.log" 2>&1 || fail "apt-get remove failed: $(cat "$TMP/apt.log")"
[ -e /usr/bin/verdax ] && fail "removing the package left /usr/bin/verdax"
echo "package: built, checked, installed and removed"
