#!/usr/bin/env bash
# verdax lsp with the server on one core (taskset; the client on the others):
# the time from a change to its diagnostics for a document of 1 MB, plain
# and Markdown, and the peak memory for one of about 150 MB (neko.txt
# repeated to 100 MB, in UTF-8), plain and Markdown. Each twice: with the
# default rules (the word rules among them, where MeCab and its dictionary
# are), and with the character rules alone (a .verdax.toml beside the
# documents that names them). The Markdown documents have a heading before
# every 50 lines and their paragraphs wrapped at 40 characters. Last, the
# 150 MB plain document with each line numbered, so that no line repeats
# another: the server keeps the word findings of each line, and a line met
# again is not analysed again.
#   usage: bench/lsp.sh VERDAX [SOURCE_DIR]     (CORE=N picks the core)
source "$(dirname "$0")/lib.bash" "$1" "${2:-}"
Here=$(dirname "$0")
Core=${CORE:-$(( $(nproc) - 1 ))}

mkdir -p "$Work/default" "$Work/chars"
printf '[check]\nrules = ["length", "style", "commas", "kanji-run", "same-ending", "halfwidth-kana", "brackets", "mixed-marks", "period"]\n' \
  > "$Work/chars/.verdax.toml"
iconv -f CP932 -t UTF-8 < "$Big" > "$Work/default/big.txt"
rm "$Big"
head -c 1000000 "$Work/default/big.txt" | sed '$d' > "$Work/default/one.txt"
markdown() {
  python3 -c '
import sys
out = sys.stdout
for n, line in enumerate(open(sys.argv[1], encoding="utf-8")):
    line = line.rstrip("\r\n")
    if n % 50 == 0:
        out.write(f"## 第{n // 50 + 1}節\n\n")
    out.write("\n".join(line[i:i + 40] for i in range(0, len(line), 40)) + "\n\n")
' "$1" > "$2"
}
awk '{ print NR "　" $0 }' "$Work/default/big.txt" > "$Work/default/numbered.txt"
markdown "$Work/default/one.txt" "$Work/default/one.md"
markdown "$Work/default/big.txt" "$Work/default/big.md"
for File in one.txt one.md big.txt big.md; do ln "$Work/default/$File" "$Work/chars/$File"; done
echo "load $(cut -d' ' -f1-3 /proc/loadavg), core $Core"
for Rules in chars default; do
  echo "rules: $Rules"
  for Run in "one.txt" "one.md --markdown" "big.txt --changes 3" "big.md --markdown --changes 3"; do
    set -- $Run
    CORE=$Core python3 "$Here/lsp.py" "$Verdax" "$Work/$Rules/$1" "${@:2}"
  done
done
echo "rules: default, no line repeated"
CORE=$Core python3 "$Here/lsp.py" "$Verdax" "$Work/default/numbered.txt" --changes 3
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
