#!/usr/bin/env bash
# Makes every committed picture (docs/bilder/) with the recorder of a build directory (default
# build/): the guide's frames, the recorder's animation, time diagrams, contact sheet and print
# picture (docs/recording.md), and the finished worksheet's pictures; then the worksheet itself
# (docs/arbeitsblatt/, by tools/make-worksheet.sh). The pictures are committed so that the README,
# the guide and docs/ read on any page that shows Markdown.
#   make-pictures.sh [BUILD]          writes them into docs/bilder/
#   make-pictures.sh --check [BUILD]  makes them in a scratch folder and fails, naming each, where
#                                     a committed picture is not what the recorder makes today
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
check=false
if [[ ${1:-} == --check ]]; then
  check=true
  shift
fi
build=${1:-$root/build}
record=$build/record/seilwelle-record
committed=$root/docs/bilder
[[ -x $record ]] || { echo "build the recorder first: cmake --build $build --target seilwelle-record" >&2; exit 1; }
# The recorder without its line on each file it writes: the files are what this script makes.
recorder() { "$record" "$@" >/dev/null; }

if $check; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
else
  out=$committed
  mkdir -p "$out"
fi

# --- The guide's frames. The narrow hump's crest reaches the end 45 frames after its click, and
# 20 frames later the reflected hump is well on its way back.
recorder --end fest --shape gs --frames 45:45 "$out/festes-ende.png"
recorder --end fest --shape gs --frames 65:65 "$out/festes-ende-zurueck.png"
recorder --end lose --shape gs --frames 45:45 "$out/loses-ende.png"
recorder --end lose --shape gs --frames 65:65 "$out/loses-ende-zurueck.png"
# One axis: the mirror construction beyond the end, half the hump already past it.
recorder --end fest --axes 1 --shape gs --frames 48:48 "$out/spiegelung.png"
# The sine wave once its reflection has come back all the way: y3 stands. Its crests would run
# through the axes' legends, which these pictures leave out.
recorder --end fest --shape s --frames 160:160 --no-legend "$out/sinus-festes-ende.png"
recorder --end lose --shape s --frames 160:160 --no-legend "$out/sinus-loses-ende.png"

# The standing wave's envelope over the last period up to the same frame, its nodes (K) and
# antinodes (B) marked: for docs/recording.md, the guide and the worksheet's solutions.
recorder --end fest --shape s --frames 0:160 --envelope-diagram "$out/huellkurve-festes-ende.png"
recorder --end lose --shape s --frames 0:160 --envelope-diagram "$out/huellkurve-loses-ende.png"

# The narrow hump's energy at the fixed end, for docs/recording.md and docs/energie.md: half motion,
# half stretch on its way, nearly all motion in step 46, the total unchanged while the rope is free.
recorder --end fest --shape gs --frames 0:100 --energy-diagram "$out/energie-festes-ende.png"

# --- docs/recording.md's animation: the narrow hump reflected at a fixed end, twice as slow as at the start.
recorder --end fest --speed 64 --shape gs --frames 0:100 "$out/example.gif"

# --- docs/recording.md's worksheet examples: the end point's time diagram at both ends on one scale, a handout
# sheet (shown as the page pdftoppm makes of its PDF) and a print picture.
recorder --end fest --shape gs --frames 0:120 --trace 40 --range 160 "$out/worksheet-end-fixed.png"
recorder --end lose --shape gs --frames 0:120 --trace 40 --range 160 "$out/worksheet-end-loose.png"
sheet=$(mktemp -d)
recorder --end fest --shape gs --frames 40:65:5 --sheet 2x3 --page portrait \
  --lines 2 --predict 60 --crop picture --print \
  --title "Reflexion des schmalen Wellenbergs am festen Ende" "$sheet/worksheet-sheet.pdf"
pdftoppm -r 90 -png -singlefile "$sheet/worksheet-sheet.pdf" "$out/worksheet-sheet"
rm -rf "$sheet"
recorder --end fest --shape gs --frames 48:48 --print --crop picture "$out/worksheet-print.png"

# --- The finished worksheet's pictures, in the print look and at twice the size for print. Three
# axes, so that y3 is always the violet curve on an axis of its own, and the hump's crest at
# Schritt 35 and 55, ten steps before and after it reaches the end (45), so that it is clear of the
# axes' labels on its way there and back: above an empty frame for the prediction, and for the
# solutions the frames predicted. The end point's time diagrams on one scale, around the moment
# the crest is at the end, and the energy around the moment the rope is flattest (step 46), on a
# scale with a line every 1000. The standing wave at both ends, and for the solutions the same
# with its nodes (K) and antinodes (B) marked under it, where its envelope over the period up to
# that frame puts them (the marks of the envelope diagram and of the page), without the axes'
# legends that its crests would cross.
print_scale=2
print=(--print --scale "$print_scale")
recorder --end fest --axes 3 --shape gs --frames 35:55:20 --sheet 1x2 --predict 55 --crop picture "${print[@]}" \
  "$out/arbeitsblatt-vorhersage-fest.png"
recorder --end lose --axes 3 --shape gs --frames 55:55 --sheet 1x1 --predict 55 --crop picture "${print[@]}" \
  "$out/arbeitsblatt-vorhersage-lose.png"
recorder --end fest --shape gs --frames 30:70 --trace 40 --range 160 "${print[@]}" "$out/arbeitsblatt-endpunkt-fest.png"
recorder --end lose --shape gs --frames 30:70 --trace 40 --range 160 "${print[@]}" "$out/arbeitsblatt-endpunkt-lose.png"
recorder --end fest --shape gs --frames 36:56 --energy-range 3000 "${print[@]}" --energy-diagram \
  "$out/arbeitsblatt-energie-fest.png"
recorder --end fest --axes 3 --shape gs --frames 55:55 --crop picture "${print[@]}" "$out/arbeitsblatt-loesung-fest.png"
recorder --end lose --axes 3 --shape gs --frames 55:55 --crop picture "${print[@]}" "$out/arbeitsblatt-loesung-lose.png"
numbers=$(mktemp -d)
for end in fest lose; do
  standing=(--end "$end" --axes 3 --shape s --frames 160:160)
  [[ $end == fest ]] && picture=$out/arbeitsblatt-stehende-welle.png || picture=$out/arbeitsblatt-stehende-welle-lose.png
  recorder "${standing[@]}" --no-legend --crop picture "${print[@]}" "$picture"
  recorder "${standing[@]}" --envelope "$numbers/$end.csv"
  python3 "$root/tools/mark_nodes.py" "$numbers/$end.csv" "$picture" "$print_scale" "$out/arbeitsblatt-loesung-stehende-welle-$end.png"
done
rm -rf "$numbers"

# --- The worksheet itself, made from its source with those pictures.
documents=$root/docs/arbeitsblatt
if $check; then
  documents=$(mktemp -d)
  trap 'rm -rf "$out" "$documents"' EXIT
fi
# The committed worksheet carries its own date, whatever SOURCE_DATE_EPOCH the caller's shell has
# (a release sets one for dist/'s copy): otherwise the check fails on the date alone.
env -u SOURCE_DATE_EPOCH "$root/tools/make-worksheet.sh" "$out" "$documents"

$check || exit 0
status=0
for made in "$out"/*; do
  name=$(basename "$made")
  if [[ ! -f $committed/$name ]]; then
    echo "docs/bilder/$name is not committed; run tools/make-pictures.sh" >&2
    status=1
  elif ! cmp -s "$made" "$committed/$name"; then
    echo "docs/bilder/$name is not what the recorder makes today; run tools/make-pictures.sh" >&2
    status=1
  fi
done
for made in "$documents"/*; do
  name=$(basename "$made")
  if ! cmp -s "$made" "$root/docs/arbeitsblatt/$name"; then
    echo "docs/arbeitsblatt/$name is not what its source and pictures make today; run tools/make-pictures.sh" >&2
    status=1
  fi
done
# The editable worksheet has as many pages as the printed one when a teacher's LibreOffice lays it
# out, which no byte comparison can tell.
pages_of() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }
for docx in "$documents"/*.docx; do
  pdf=${docx%.docx}.pdf
  laid_out=$(mktemp -d)
  soffice --headless -env:UserInstallation="file://$laid_out/profile" --convert-to pdf --outdir "$laid_out" \
    "$docx" >/dev/null 2>&1
  docx_pages=$(pages_of "$laid_out/$(basename "${docx%.docx}").pdf")
  pdf_pages=$(pages_of "$pdf")
  if [[ -z $docx_pages || $docx_pages != "$pdf_pages" ]]; then
    echo "docs/arbeitsblatt/$(basename "$docx") lays out as ${docx_pages:-no} pages in LibreOffice, the PDF has $pdf_pages" >&2
    status=1
  fi
  rm -rf "$laid_out"
done
exit $status
