#!/usr/bin/env bash
# The kanji reports and files on both novels of the corpus, by each grade
# table, against their SHA-256 as recorded: the table of 1989 (the default,
# and VERDAX_GRADE_TABLE=1989) gives exactly what it gave before the table of
# 2020 came, and the table of 2020 what it gave when it came. A file is
# compared without its first line, which names the text as given.
set -u
Verdax=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the runs happen elsewhere
Source=$2
Corpus=""
for Dir in "${VERDAX_CORPUS:-}" "$Source/../shared/corpus" "$Source/../../shared/corpus" /work/shared/corpus; do
  [ -n "$Dir" ] && [ -r "$Dir/neko.txt" ] && [ -r "$Dir/kokoro.txt" ] && Corpus=$Dir && break
done
if [ -z "$Corpus" ]; then
  echo "the corpus is not beside the source, in /work/shared/corpus or in VERDAX_CORPUS: skipped"
  exit 77
fi
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
cp "$Corpus/neko.txt" "$Corpus/kokoro.txt" "$Work/"
cd "$Work" || exit 1

Failed=0
# check SETTING NOVEL COMMAND... SUM: the report, or the file -o out, of the command.
check() {
  local Setting=$1 Novel=$2 Want=${*: -1} Got
  local Words=("${@:3:$#-3}")
  rm -f out
  if [ "${Words[0]}" = kanji ]; then
    Got=$(env ${Setting:+VERDAX_GRADE_TABLE=$Setting} "$Verdax" "${Words[@]}" "$Novel" | sha256sum)
  else
    env ${Setting:+VERDAX_GRADE_TABLE=$Setting} "$Verdax" "${Words[@]}" "$Novel" -o out
    Got=$(tail -n +2 out | sha256sum)
  fi
  if [ "${Got%% *}" != "$Want" ]; then
    echo "FAIL: VERDAX_GRADE_TABLE=$Setting verdax ${Words[*]} $Novel differs from what it gave"
    Failed=1
  fi
}

while IFS='|' read -r Case Sum; do
  read -r Table Novel Words <<<"$Case"
  # shellcheck disable=SC2086  # the words of the command
  if [ "$Table" = 1989 ]; then
    check "" "$Novel.txt" $Words "$Sum"
    check 1989 "$Novel.txt" $Words "$Sum"
  else
    check 2020 "$Novel.txt" $Words "$Sum"
  fi
done <<'SUMS'
1989 kokoro kanji --sjis|bcfc250b7a9aaf46b4c7d11135bd2c3ca9b9c086df01a386ea31d4df2d25db34
1989 kokoro kanji-list --grade 1|d9c1e6e577409cad2329326e279bf287b0c97fe4e7cf68325302cd0b106d4755
1989 kokoro kanji-list --grade 5|48e05904f0b1831be827e098b379c002d9f941bc2b3ad7baca10b94634c049f3
1989 kokoro kanji-text --grade 1|cf8ab11a0e1a92d4a64e41bcb972edf2b169c38702912f11bb7b62b3add18b9d
1989 kokoro kanji-text --grade 7|19ee6380c0333d93f54fc151dfe6f3cb911df3353235508d0635c28402f8aa1d
1989 neko kanji --sjis|a209c580ab57bba6bdb9af4de7ee51376780dce460286d73410e967e79dbb366
1989 neko kanji-list --grade 1|4095051e026b6e19c3e337125a1ccf3396530517874ae05a39ae9078d9ad68ea
1989 neko kanji-list --grade 5|9ff7895c13f03dc8314116244c2eb2b4ca25ed058248ff3ff857479dcacdfe96
1989 neko kanji-text --grade 1|752fd039b648ce986ea562ff45a59b9d66de75d21ea59df0fe16ef118308774a
1989 neko kanji-text --grade 7|bed7ccfb17f5ee4339bd735a1386369f5b6feca4e3fce23d18ee96782fc9f529
2020 kokoro kanji --sjis|a192db8e5415d4768bd0a5d8c10bf8ad9c635bfe9b2f44777f1bd72afc516fb9
2020 kokoro kanji-list --grade 1|b1109c30dba99f628b45a31bed8d57103fd57468393a82ea070d27fed801c99f
2020 kokoro kanji-list --grade 5|c0925a0652383d87c8fe2f45d91f3e15076e4e3a4992b89b06b0353c2571aedd
2020 kokoro kanji-text --grade 1|06918278ce375d8e30939372ae9bd66c2cc3710efa7706707cc6186f35b23ae2
2020 kokoro kanji-text --grade 7|e7176125da4d65b7daf52b4651496662b401fdf4ecb642974407ae58643ae943
2020 neko kanji --sjis|5fbb5ec020adde679c6d6e4e028d2151aa6c86810a4e2fca8df2269e112ca79f
2020 neko kanji-list --grade 1|dff7c999c513b02805c152295955fc5808570517979f1a45dd1e6888a7d485f6
2020 neko kanji-list --grade 5|336ebd691f6d7cabddcdb8b0c43e9dc19d6bd205bde5c72494f215ff7e1129d3
2020 neko kanji-text --grade 1|09d35238842065e96aaeafe27f4e490f0c830d87b011b4c033039c4c653686bb
2020 neko kanji-text --grade 7|37cd412c05135493c23bea1a248340cd177ef1584d17ac4a63e1c635830c1afa
SUMS
[ "$Failed" -eq 0 ] && echo "ok"
exit "$Failed"
