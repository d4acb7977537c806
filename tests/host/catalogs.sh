#!/usr/bin/env bash
# The messages marked in the sources (host::tr and host::trf), taken out by
# GNU gettext's xgettext.
#   catalogs.sh SOURCE --template OUT   writes them to OUT, the template
#   catalogs.sh SOURCE --check          fails when a po/LANG.po lacks the
#                                       translation of one of them, or keeps
#                                       one that no source gives any more
set -euo pipefail
src="$1"
mode="$2"

# xgettext warns of every message with a character beyond ASCII (the
# examples in Japanese); what it says is shown only when it fails.
extract() {
  local said
  said="$(cd "$src" && find src -name '*.cpp' | LC_ALL=C sort |
    LC_ALL=C.UTF-8 xgettext --files-from=- --language=C++ --from-code=UTF-8 \
      --keyword --keyword=tr --keyword=trf --flag=trf:1:c-format \
      --add-comments=TRANSLATORS: --package-name=verdax --sort-by-file \
      -o "$1" 2>&1)" || { echo "$said" >&2; return 1; }
}

case "$mode" in
--template)
  extract "$3"
  ;;
--check)
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  extract "$work/verdax.pot"
  status=0
  for po in "$src"/po/*.po; do
    # Every message of the sources translated (not fuzzy, not empty) ...
    msgcmp "$po" "$work/verdax.pot" || status=1
    # ... and no translation of a message that no source gives any more.
    msgcmp --use-untranslated "$work/verdax.pot" "$po" || status=1
  done
  exit $status
  ;;
*)
  echo "usage: catalogs.sh SOURCE --template OUT | --check" >&2
  exit 2
  ;;
esac
