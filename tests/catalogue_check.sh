#!/usr/bin/env bash
# Every text the sources mark for the catalogue (translated("..."), N_("...")) has its German in
# po/de.po: an option or a message added without German fails here and names the text.
# Usage: catalogue_check.sh SOURCE_DIR
set -euo pipefail

cd "$1"
template=$(mktemp)
trap 'rm -f "$template"' EXIT
mapfile -t sources < <(find app platform record driver image display wave -name '*.cpp' -o -name '*.h' | sort)
xgettext --language=C++ --from-code=UTF-8 --keyword=translated --keyword=N_ \
  --output="$template" "${sources[@]}"
[[ -s $template ]] || { echo "no marked text found in the sources" >&2; exit 1; }
sed -i 's/charset=CHARSET/charset=UTF-8/' "$template"
# msgcmp counts an empty or fuzzy translation as missing.
if ! msgcmp po/de.po "$template"; then
  echo "po/de.po lacks the German of the texts above: add them (msgid as in the code, msgstr in German)" >&2
  exit 1
fi
