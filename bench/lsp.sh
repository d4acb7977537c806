#!/usr/bin/env bash
# verdax lsp on one core (taskset; the client on the others): the time from a change to its
# diagnostics for a document of 1 MB, plain and Markdown, and the peak
# memory for one of 100 MB, plain and Markdown. The documents are neko.txt
# in UTF-8, cut or repeated to size; the Markdown one has a heading before
# every 50 lines and its paragraphs wrapped at 40 characters.
#   usage: bench/lsp.sh VERDAX [SOURCE_DIR]
source "$(dirname "$0")/lib.bash" "$1" "${2:-}"
Here=$(dirname "$0")
Core=${CORE:-$(( $(nproc) - 1 ))}

iconv -f CP932 -t UTF-8 < "$Big" > "$Work/big.txt"
head -c 1000000 "$Work/big.txt" | sed '$d' > "$Work/one.txt"
# Markdown: the text's lines wrapped at 40 characters within each paragraph,
# a blank line between paragraphs, a heading before every 50 of them.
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
markdown "$Work/one.txt" "$Work/one.md"
markdown "$Work/big.txt" "$Work/big.md"
rm "$Big"
echo "load $(cut -d' ' -f1-3 /proc/loadavg), core $Core"
for Run in "one.txt" "one.md --markdown" "big.txt --changes 3" "big.md --markdown --changes 3"; do
  set -- $Run
  CORE=$Core python3 "$Here/lsp.py" "$Verdax" "$Work/$1" "${@:2}"
done
