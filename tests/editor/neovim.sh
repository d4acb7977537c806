#!/usr/bin/env bash
# Neovim headless with verdax lsp as its language server on a Japanese essay,
# plain and in Markdown.
set -euo pipefail
verdax="$(readlink -f "$1")"
script="$(cd "$(dirname "$0")" && pwd)/neovim.lua"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
long="$(printf 'とても%.0s' {1..40})"
printf '%s\n' '駅の前にお店があります。' "わたしは${long}長い道を歩いて学校へ行きます。" '毎日友だちが来た。そこで話します。' > "$dir/essay.txt"
printf '%s\n' '# 駅までの道' '' '駅の前にお店があります。毎日友だちが' '来た。そこで話します。' '' \
  '[案内](http://example.jp/ｶﾀｶﾅ)を見てください。' '' '```' 'ｺｰﾄﾞです。' '```' '' '- ﾃｽﾄをします。' > "$dir/essay.md"
cd "$dir"
VERDAX="$verdax" ESSAY="$dir/essay.txt" ESSAY_MD="$dir/essay.md" HOME="$dir" XDG_CONFIG_HOME="$dir" XDG_STATE_HOME="$dir" XDG_DATA_HOME="$dir" \
  timeout 60 nvim --headless --clean -n \
    -c "lua local ok, e = pcall(dofile, '$script') if not ok then io.stderr:write(e .. '\\n') vim.cmd('cquit 2') end" </dev/null 2>&1
echo "neovim: the findings appeared, moved and went, in plain text and in Markdown"
