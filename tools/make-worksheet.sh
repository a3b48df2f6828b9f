#!/usr/bin/env bash
# Makes the finished worksheet "Reflexion am festen und losen Ende" from its one source,
# docs/arbeitsblatt/reflexion.md, with Debian's tools: pandoc writes the editable DOCX (A4) and an
# HTML page, which Chromium prints as the PDF (A4, three pages of tasks, the third the standing
# wave's for a second lesson, and one of solutions). The DOCX is spaced as the PDF, its pictures
# centred and each task and question kept on the page of its picture or answer lines, so that a
# word processor shows the same four pages.
#   make-worksheet.sh PICTURES OUT
# PICTURES is the folder of the recorder's pictures the source names as ../bilder/ (docs/bilder/,
# or the scratch folder of tools/make-pictures.sh --check); it must hold every one of them. OUT
# receives reflexion-am-festen-und-losen-ende.pdf and .docx, both or neither: they are written as
# hidden temporaries beside them and renamed once both are made, so a failure (a full disk, say)
# leaves what was there as it was, and says what failed in one line.
#
# Both come out byte for byte the same on every run: pandoc takes its dates from
# SOURCE_DATE_EPOCH, and the PDF's creation and modification dates, which Chromium takes from the
# clock, are set to the same moment afterwards, in place (same length, so the PDF's offsets stay).
# SOURCE_DATE_EPOCH is whole seconds from 0 (1970) to the end of 2107, the last moment a DOCX, a
# zip, can carry; the zip's entries are dated 1980 for an earlier one, as pandoc dates its own.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tools/shown.sh
source "$root/tools/shown.sh"
name=reflexion-am-festen-und-losen-ende
source_text=$root/docs/arbeitsblatt/reflexion.md
latest_epoch=4354819199

fail() {
  echo "make-worksheet.sh: $*" >&2
  exit 1
}

[[ $# -eq 2 ]] || { echo "usage: make-worksheet.sh PICTURES OUT" >&2; exit 2; }
[[ -d $1 ]] || fail "there is no folder of pictures $(shown "$1")"
[[ -d $2 ]] || fail "there is no folder $(shown "$2") to write the worksheet into"
pictures=$(cd "$1" && pwd)
out=$(cd "$2" && pwd)

# The worksheet's own date, 2026-01-01, unless the build sets one.
epoch=${SOURCE_DATE_EPOCH:-1767225600}
if [[ ! $epoch =~ ^[0-9]{1,10}$ ]] || ((10#$epoch > latest_epoch)); then
  fail "SOURCE_DATE_EPOCH is $(shown "$epoch"), not whole seconds from 0 (1970) to $latest_epoch (the end of 2107)"
fi
export SOURCE_DATE_EPOCH=$((10#$epoch))

# Every picture the source names, there and not empty, before anything is made.
missing=()
while IFS= read -r picture; do
  [[ -s $pictures/$picture ]] || missing+=("$picture")
done < <(grep -o '](\.\./bilder/[^)]*)' "$source_text" | sed 's,^](\.\./bilder/,,; s,)$,,' | sort -u)
if ((${#missing[@]} > 0)); then
  fail "$(shown "$pictures") lacks ${missing[*]} (tools/make-pictures.sh makes them)"
fi
browser=$(command -v chromium || command -v chromium-browser) ||
  fail "printing the PDF needs Chromium (Debian package chromium)"

work=$(mktemp -d 2>&1) || fail "no scratch folder: $work"
docx=
pdf=
clean_up() { rm -rf "$work" ${docx:+"$docx"} ${pdf:+"$pdf"}; }
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a step with its output kept back; a failure is one line: what failed and the tool's last word.
step() {
  local what=$1 output
  shift
  output=$("$@" 2>&1) || fail "$what failed${output:+: $(shown "${output##*$'\n'}")}"
}

docx=$(mktemp --suffix=.docx "$out/.$name.XXXXXX" 2>"$work/error") ||
  fail "cannot write into $(shown "$out"): $(sed 's/.*: //' "$work/error")"
pdf=$(mktemp --suffix=.pdf "$out/.$name.XXXXXX" 2>"$work/error") ||
  fail "cannot write into $(shown "$out"): $(sed 's/.*: //' "$work/error")"
mkdir "$work/arbeitsblatt"
step "copying the source" cp "$source_text" "$root/docs/arbeitsblatt/arbeitsblatt.css" "$work/arbeitsblatt/"
ln -s "$pictures" "$work/bilder"
cd "$work/arbeitsblatt"

# --- The DOCX, on A4 pages with the margins and the text of the PDF: pandoc's own reference
# document with an A4 section (its default leaves the page size to the word processor) and, by
# default, German text in DejaVu Sans at 10 points, so that the pages break where the PDF's do.
step "pandoc's reference document" pandoc -o reference.docx --print-default-data-file reference.docx
step "the reference document's A4 pages" python3 "$root/tools/make_worksheet.py" reference-docx reference.docx
step "writing the DOCX" pandoc reflexion.md --fail-if-warnings --reference-doc reference.docx -o "$docx"
step "laying out the DOCX's paragraphs" python3 "$root/tools/make_worksheet.py" docx-paragraphs "$docx"

# --- The PDF, printed by Chromium from the HTML page with the worksheet's print styles.
step "the HTML page" pandoc reflexion.md --fail-if-warnings -s --css arbeitsblatt.css -o reflexion.html
step "printing the PDF with Chromium" "$browser" --headless --no-sandbox --disable-gpu --no-pdf-header-footer \
  --user-data-dir="$work/browser" --print-to-pdf="$work/$name.pdf" "file://$work/arbeitsblatt/reflexion.html"
[[ $(head -c 5 "$work/$name.pdf" 2>/dev/null) == %PDF- ]] || fail "Chromium printed no PDF"
step "writing the PDF" python3 "$root/tools/make_worksheet.py" pdf-dates "$work/$name.pdf" "$pdf"

# Both made: in place, and no longer temporaries. The mode a new file gets, not mktemp's 0600.
chmod "$(printf '%o' $((0666 & ~$(umask))))" "$docx" "$pdf"
mv -f "$docx" "$out/$name.docx" || fail "could not put $name.docx in place in $(shown "$out")"
docx=
mv -f "$pdf" "$out/$name.pdf" || fail "could not put $name.pdf in place in $(shown "$out")"
pdf=
