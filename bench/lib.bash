# Shared by the benchmark scripts: the big input and the measurement.
#   source bench/lib.bash VERDAX [SOURCE_DIR]
# Sets Verdax, Work (a directory under /tmp, removed at the end), Big (neko.txt
# repeated to about 100 MB, in the page cache), Copies and Bytes.
set -euo pipefail
Verdax=$(realpath "$1")
Source=$(realpath "${2:-$(dirname "${BASH_SOURCE[0]}")/..}")
Novel="$Source/../shared/corpus/neko.txt"
[[ -r $Novel ]] || Novel=/work/shared/corpus/neko.txt
Work=$(mktemp -d /tmp/verdax-bench.XXXXXX)
trap 'rm -rf "$Work"' EXIT
Big="$Work/neko100.txt"

NovelBytes=$(stat -c %s "$Novel")
Copies=$(( (100 * 1000 * 1000 + NovelBytes - 1) / NovelBytes ))
for (( I = 0; I < Copies; ++I )); do cat "$Novel"; done > "$Big"
Bytes=$(stat -c %s "$Big")
cat "$Big" > /dev/null  # warm the page cache for every program
echo "input: $Copies copies of neko.txt, $Bytes bytes"

# elapsed COMMAND...: the wall time of one run in nanoseconds.
elapsed() {
  local Start End
  Start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || true
  End=$(date +%s%N)
  echo $(( End - Start ))
}

# measure LABEL COMMAND...: runs the command five times and prints its best
# wall time (the clock read around it), the throughput over Big and the peak
# memory of that run (from /usr/bin/time). Its output is left in $Work/out.
measure() {
  local Label=$1; shift
  local Best="" BestKb="" Kb Start End Run
  for Run in 1 2 3 4 5; do
    Start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$Work/time" "$@" > "$Work/out" 2> /dev/null
    End=$(date +%s%N)
    Kb=$(cat "$Work/time")
    if [[ -z $Best ]] || (( End - Start < Best )); then Best=$(( End - Start )) BestKb=$Kb; fi
  done
  awk -v l="$Label" -v ns="$Best" -v kb="$BestKb" -v b="$Bytes" \
    'BEGIN { printf "%-34s %7.3f s  %8.1f MB/s  peak %6.1f MB\n", l, ns / 1e9, b / 1e6 / (ns / 1e9), kb / 1024 }'
}
