#!/usr/bin/env bash
# The terminal back end in a real terminal: Ctrl-Z and fg, a terminal made too
# small and large again, and SIGTERM, each leaving the terminal as it was.
source "$(dirname "$0")/lib.bash" "$@"

# An interactive shell in the pane, so that Ctrl-Z and fg work as for a user.
tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
env -i HOME="$E2E_TMP" PATH=/usr/local/bin:/usr/bin:/bin TERM=xterm-256color LANG=C.UTF-8 \
  tmux -u -L "$E2E_SOCKET" -f /dev/null new-session -d -s e2e -x 80 -y 25 "PS1='ready$ ' bash --norc --noprofile -i"
wait_for 'ready$'

# run COMMAND: types a command line in the pane's shell.
run() { keys "$1" Enter; }
stty_now() { rm -f "$E2E_TMP/$1"; run "stty -g >$E2E_TMP/$1"; for ((i = 0; i < 50; i++)); do [ -s "$E2E_TMP/$1" ] && return; sleep 0.1; done; fail "stty did not run"; }

stty_now before
run "clear; $(printf '%q' "$VERDAX")"
wait_for "メ　ニ　ュ　ー"

# Ctrl-Z gives the terminal back as it was; fg draws the whole screen again.
keys C-z
wait_for 'ready$'
stty_now suspended
cmp -s "$E2E_TMP/before" "$E2E_TMP/suspended" || fail "the terminal was not restored for Ctrl-Z"
run "clear; fg"
wait_for "メ　ニ　ュ　ー"
capture | sed -n 1p | grep -q "□ □ □" || fail "the screen was not drawn whole after fg"

# Too small: a notice, and keys do nothing unseen; large enough again: the
# screen, still the menu.
tmux -L "$E2E_SOCKET" resize-window -t e2e -x 60 -y 20
wait_for "80 x 25"
keys 1
sleep 0.3
tmux -L "$E2E_SOCKET" resize-window -t e2e -x 80 -y 25
wait_for "メ　ニ　ュ　ー"
capture | grep -qF "ファイル入力" && fail "a key typed while the screen was too small was acted on"

# SIGTERM ends through the normal quit, with status 128 + 15.
kill -TERM "$(verdax_pid)"
wait_for 'ready$'
run "echo status=\$?"
wait_for "status=143"
stty_now after
cmp -s "$E2E_TMP/before" "$E2E_TMP/after" || fail "the terminal was not restored after SIGTERM"
echo "ok"
