#!/usr/bin/env bash
# No address from the domains kept for examples (RFC 2606) reaches a user or a tool: none is in
# what the release takes, the source archive that tools/source-archive.sh makes (every file the
# project tracks, debian/ with it; the page, the Windows program, the package and the learning
# package are all built from it), nor in what `cmake --install` puts in place from this build (the
# package's files, with every value configured into them). Compressed files, the DOCX and the PDFs
# are looked into. A failure names each file and line.
# Usage: placeholder_check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=$1
build_dir=$2
command -v dpkg-parsechangelog >/dev/null || { echo "skip: dpkg-parsechangelog is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# First the scanner itself: an address planted in each form a file may pack it in is named, each
# in its file, so that a scan that stopped looking into one of them fails here rather than passing.
mkdir "$work/planted"
python3 - "$work/planted" <<'PLANT'
import gzip, pathlib, sys, zipfile, zlib
folder = pathlib.Path(sys.argv[1])
address = b"Maintainer: someone <someone@" + b"example" + b".org>"
(folder / "control").write_bytes(b"Source: seilwelle\n" + address + b"\n")
(folder / "page.1.gz").write_bytes(gzip.compress(b".TH SEILWELLE 1\n" + address + b"\n"))
with zipfile.ZipFile(folder / "sheet.docx", "w", zipfile.ZIP_DEFLATED) as docx:
    docx.writestr("word/document.xml", b"<w:t>" + address + b"</w:t>")
stream = zlib.compress(b"BT (" + address + b") Tj ET")
(folder / "sheet.pdf").write_bytes(b"%PDF-1.7\n1 0 obj << /Filter /FlateDecode >>\nstream\n" + stream +
                                   b"\nendstream\nendobj\n%%EOF\n")
(folder / "program").write_bytes(b"\x7fELF\0\0" + address + b"\0")
(folder / "clean.txt").write_bytes(b"Maintainer: seilwelle developers <no-address@seilwelle.invalid>\n")
PLANT
named=$(python3 "$(dirname "${BASH_SOURCE[0]}")/support/find_placeholders.py" "$work/planted" 2>&1 >/dev/null) &&
  { echo "the scanner found no planted address" >&2; exit 1; }
for file in control page.1.gz sheet.docx sheet.pdf program; do
  grep -q "^planted/$file[:[]" <<<"$named" || { echo "the scanner misses the address planted in $file" >&2; exit 1; }
done
! grep -q "clean.txt" <<<"$named" || { echo "the scanner names a file without a placeholder: $named" >&2; exit 1; }

"$source_dir/tools/source-archive.sh" "$work/sources.tar.gz"
mkdir "$work/released"
tar -xzf "$work/sources.tar.gz" -C "$work/released"
DESTDIR=$work/installed cmake --install "$build_dir" --prefix /usr >/dev/null

if ! python3 "$(dirname "${BASH_SOURCE[0]}")/support/find_placeholders.py" "$work/released" "$work/installed"; then
  echo "placeholder addresses above: leave the field out, or say plainly that there is none" >&2
  exit 1
fi
