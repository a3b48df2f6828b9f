#!/usr/bin/env bash
# Every text the sources mark for the catalogue (translated("..."), translatedWith("...", v),
# N_("...")) has its German in po/de.po: an option or a message added without German fails here
# and names the text.
# Usage: catalogue_check.sh SOURCE_DIR
set -euo pipefail

cd "$1"
template=$(mktemp)
trap 'rm -f "$template"' EXIT
mapfile -t sources < <(find app platform record driver image files display wave -name '*.cpp' -o -name '*.h' | sort)
xgettext --language=C++ --from-code=UTF-8 --keyword=translated --keyword=translatedWith:1 --keyword=N_ \
  --output="$template" "${sources[@]}"
[[ -s $template ]] || { echo "no marked text found in the sources" >&2; exit 1; }
sed -i 's/charset=CHARSET/charset=UTF-8/' "$template"
# msgcmp counts an empty or fuzzy translation as missing.
if ! msgcmp po/de.po "$template" 2>/dev/null; then
  echo "po/de.po lacks the German of these texts: add each (msgid as in the code, msgstr in German)" >&2
  msgmerge --quiet --no-wrap po/de.po "$template" | msgattrib --untranslated --no-obsolete --no-wrap >&2
  exit 1
fi
