#!/usr/bin/env bash
# Two builds of verdax on one command beside `wc -l` on its text, run in turn
# within each round (the machine is shared, so all three see the same load),
# any -o file removed and the page cache written back before each run (so
# that no run pays for the writing of the one before); the medians and the
# ratios.
#   usage: bench/pair.sh BEFORE AFTER TEXT ARGUMENTS...   (ROUNDS=7 by default)
#   ARGUMENTS are verdax's, TEXT among them; an -o file is removed before each run.
set -euo pipefail
Before=$(realpath "$1") After=$(realpath "$2") Text=$3
shift 3
Rounds=${ROUNDS:-7}
Out=""
for (( I = 1; I < $#; ++I )); do [[ ${!I} == -o ]] && { J=$(( I + 1 )); Out=${!J}; }; done
declare -a B A W
# Only a regular file is removed: an -o of /dev/null must stay the device.
run() { [[ -n $Out && -f $Out && ! -L $Out ]] && rm -f "$Out"; sync; local S E; S=$(date +%s%N); "$@" > /dev/null 2>&1 || true; E=$(date +%s%N); echo $(( E - S )); }
for (( R = 0; R < Rounds; ++R )); do
  W+=("$(run wc -l "$Text")")
  B+=("$(run "$Before" "$@")")
  A+=("$(run "$After" "$@")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
awk -v b="$(median "${B[@]}")" -v a="$(median "${A[@]}")" -v w="$(median "${W[@]}")" -v c="$*" \
  'BEGIN { printf "%s\n  before %.1f ms (%.1fx wc -l)  after %.1f ms (%.1fx wc -l)  wc -l %.1f ms  after/before %.2f\n",
           c, b / 1e6, b / w, a / 1e6, a / w, w / 1e6, a / b }'
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
