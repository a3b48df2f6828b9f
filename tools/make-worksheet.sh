#!/usr/bin/env bash
# Makes the finished worksheet "Reflexion am festen und losen Ende" from its one source,
# docs/arbeitsblatt/reflexion.md, with Debian's tools: pandoc writes the editable DOCX (A4) and an
# HTML page, which Chromium prints as the PDF (A4, two pages of tasks and one of solutions).
#   make-worksheet.sh PICTURES OUT
# PICTURES is the folder of the recorder's pictures the source names as ../bilder/ (docs/bilder/,
# or the scratch folder of tools/make-pictures.sh --check); OUT receives
# reflexion-am-festen-und-losen-ende.pdf and .docx.
#
# Both come out byte for byte the same on every run: pandoc takes its dates from
# SOURCE_DATE_EPOCH, and the PDF's creation and modification dates, which Chromium takes from the
# clock, are set to the same moment afterwards, in place (same length, so the PDF's offsets stay).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
pictures=$(cd "$1" && pwd)
out=$(cd "$2" && pwd)
name=reflexion-am-festen-und-losen-ende
# The worksheet's own date, 2026-01-01, unless the build sets one.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1767225600}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/arbeitsblatt"
cp "$root/docs/arbeitsblatt/reflexion.md" "$root/docs/arbeitsblatt/arbeitsblatt.css" "$work/arbeitsblatt/"
ln -s "$pictures" "$work/bilder"
cd "$work/arbeitsblatt"

# --- The DOCX, on A4 pages with the margins and the text of the PDF: pandoc's own reference
# document with an A4 section (its default leaves the page size to the word processor) and, by
# default, German text in DejaVu Sans at 10 points, so that the pages break where the PDF's do.
pandoc -o reference.docx --print-default-data-file reference.docx
python3 - reference.docx <<'PY'
import os, re, sys, time, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path) as source:
    entries = [(info, source.read(info.filename)) for info in source.infolist()]
a4 = (b'<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="680" w:right="1020" '
      b'w:bottom="680" w:left="1020" w:header="0" w:footer="0" w:gutter="0"/></w:sectPr>')
defaults = (b'<w:rPrDefault><w:rPr><w:rFonts w:ascii="DejaVu Sans" w:hAnsi="DejaVu Sans" '
            b'w:eastAsia="DejaVu Sans" w:cs="DejaVu Sans"/><w:sz w:val="20"/><w:szCs w:val="20"/>'
            b'<w:lang w:val="de-DE" w:eastAsia="de-DE"/></w:rPr></w:rPrDefault>'
            b'<w:pPrDefault><w:pPr><w:spacing w:after="80"/></w:pPr></w:pPrDefault>')
def replaced(data, old, new):
    changed = data.replace(old, new, 1) if isinstance(old, bytes) else old.sub(new, data, 1)
    if changed == data:
        sys.exit("make-worksheet.sh: pandoc's reference document has changed; look at its " + path)
    return changed
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
    for info, data in entries:
        if info.filename == "word/document.xml":
            data = replaced(data, b"<w:sectPr />", a4)
        if info.filename == "word/styles.xml":
            data = replaced(data, re.compile(rb"<w:rPrDefault>.*?</w:pPrDefault>", re.S), lambda m: defaults)
        info.date_time = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6]
        target.writestr(info, data)
PY
pandoc reflexion.md --reference-doc reference.docx -o "$out/$name.docx"

# --- The PDF, printed by Chromium from the HTML page with the worksheet's print styles.
pandoc reflexion.md -s --css arbeitsblatt.css -o reflexion.html
browser=$(command -v chromium || command -v chromium-browser)
"$browser" --headless --no-sandbox --disable-gpu --no-pdf-header-footer --user-data-dir="$work/browser" \
  --print-to-pdf="$work/$name.pdf" "file://$work/arbeitsblatt/reflexion.html" >/dev/null 2>&1
python3 - "$work/$name.pdf" "$out/$name.pdf" <<'PY'
import os, re, sys, time
stamp = time.strftime("D:%Y%m%d%H%M%S+00'00'", time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"])))
data = open(sys.argv[1], "rb").read()
data = re.sub(rb"\(D:\d{14}\+00'00'\)", b"(" + stamp.encode() + b")", data)
open(sys.argv[2], "wb").write(data)
PY
