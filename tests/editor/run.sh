#!/usr/bin/env bash
# Runs one of the editor tests: lsp (the language server through VS Code's
# JSON-RPC library), sarif (check's SARIF against the schema) or neovim
# (Neovim's own client, headless). The npm packages are installed from
# package-lock.json when they are missing.
# Usage: run.sh VERDAX SOURCE_DIR lsp|sarif|neovim
set -euo pipefail
verdax="$(readlink -f "$1")" top="$2" which="$3"
cd "$top/tests/editor"
export VERDAX="$verdax"
if [ "$which" = neovim ]; then
  command -v nvim >/dev/null || { echo "Neovim is needed (apt-get install neovim)" >&2; exit 77; }
  exec bash neovim.sh "$verdax"
fi
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "node and npm are needed (apt-get install nodejs npm)" >&2
  exit 77
fi
[ -d node_modules ] || npm ci --no-audit --no-fund --loglevel=error
exec node --test --test-concurrency=1 "$which.test.mjs"
