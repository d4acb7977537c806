# Shared by the whole-program tests: the real binary in an 80 x 25 tmux pane
# on a private server, with a clean environment and a cleanup trap.
# Usage: source lib.bash BINARY SOURCE_DIR
set -u
VERDAX=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the pane starts elsewhere
SOURCE_DIR=$(cd "$2" && pwd)
if ! command -v tmux >/dev/null; then
  echo "tmux is not installed: skipped"
  exit 77
fi
E2E_TMP=$(mktemp -d)
E2E_SOCKET=verdax-e2e-$$
E2E_SOCKETS=("$E2E_SOCKET")
E2E_RUNS=0
e2e_cleanup() {
  local s
  for s in "${E2E_SOCKETS[@]}"; do tmux -L "$s" kill-server 2>/dev/null; done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# The pane's text, one line per row.
capture() { tmux -L "$E2E_SOCKET" capture-pane -p -t e2e 2>/dev/null; }

fail() {
  echo "FAIL: $*"
  echo "--- the pane:"
  capture
  exit 1
}

# start_verdax DIR ARGS...: runs verdax in DIR inside the pane; the pane's shell
# records `stty -g` before and after and the exit status in $E2E_TMP. With
# E2E_ULIMIT set (-f 100), verdax runs under that limit.
start_verdax() {
  local dir=$1
  shift
  local args=""
  for a in "$@"; do args+=" $(printf '%q' "$a")"; done
  cat >"$E2E_TMP/pane.sh" <<EOS
cd $(printf '%q' "$dir")
stty -g >"$E2E_TMP/stty.before"
${E2E_ULIMIT:+ulimit $E2E_ULIMIT}
$(printf '%q' "$VERDAX")$args 2>"$E2E_TMP/stderr"
echo \$? >"$E2E_TMP/status.tmp"
stty -g >"$E2E_TMP/stty.after"
mv "$E2E_TMP/status.tmp" "$E2E_TMP/status"
sleep 600
EOS
  rm -f "$E2E_TMP/status"
  # Every run gets a server of its own: a new session on a server that is
  # still going down after kill-server fails now and then.
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
  E2E_RUNS=$((E2E_RUNS + 1))
  E2E_SOCKET=verdax-e2e-$$-$E2E_RUNS
  E2E_SOCKETS+=("$E2E_SOCKET")
  env -i HOME="$E2E_TMP" PATH=/usr/local/bin:/usr/bin:/bin TERM=xterm-256color LANG=C.UTF-8 \
    ${E2E_ENV:-} tmux -u -L "$E2E_SOCKET" -f /dev/null new-session -d -s e2e -x 80 -y 25 \
    "bash --norc --noprofile $E2E_TMP/pane.sh"
}

# verdax_pid: the verdax that the pane runs (a child of the pane's shell; the
# tests run side by side, so a search by name alone could find another's).
verdax_pid() {
  local pane
  pane=$(tmux -L "$E2E_SOCKET" display-message -p -t e2e '#{pane_pid}')
  pgrep -P "$pane" -x verdax | head -1
}

# wait_for TEXT [SECONDS]: until the pane shows TEXT.
wait_for() {
  local text=$1 limit=${2:-10}
  local i
  for ((i = 0; i < limit * 10; i++)); do
    capture | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "the pane never showed: $text"
}

# wait_file FILE TEXT: until FILE (in $E2E_TMP) exists and the pane shows TEXT.
wait_file() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ -s "$E2E_TMP/$1" ] && capture | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  fail "no $1, or the pane never showed: $2"
}

# keys KEY...: tmux send-keys to the pane.
keys() { tmux -L "$E2E_SOCKET" send-keys -t e2e "$@"; }

# wait_exit STATUS: until verdax has ended with STATUS and the terminal is as before.
wait_exit() {
  local want=$1 i
  for ((i = 0; i < 100; i++)); do
    [ -f "$E2E_TMP/status" ] && break
    sleep 0.1
  done
  [ -f "$E2E_TMP/status" ] || fail "verdax did not end"
  local got
  got=$(cat "$E2E_TMP/status")
  [ "$got" = "$want" ] || fail "exit status $got, wanted $want; stderr: $(cat "$E2E_TMP/stderr")"
  cmp -s "$E2E_TMP/stty.before" "$E2E_TMP/stty.after" || fail "the terminal settings were not restored"
  terminal_restored || fail "the cursor or autowrap were left off"
}

# terminal_restored: the pane's cursor shows and its lines wrap again.
terminal_restored() {
  [ "$(tmux -L "$E2E_SOCKET" display -p -t e2e '#{cursor_flag} #{wrap_flag}')" = "1 1" ]
}
