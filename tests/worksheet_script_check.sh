#!/usr/bin/env bash
# tools/make-worksheet.sh: it writes both documents or neither. A value of SOURCE_DATE_EPOCH it
# cannot date with, a missing or empty picture, a missing folder and a disk that fills up while
# it writes each end in one line on stderr and a failing exit status, with nothing left in the
# output's folder but what was there; 0, the first second of 1970, is a date like any other.
set -euo pipefail
# shellcheck source=tests/support/script_check.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/script_check.sh"
# The caller's date (a package build sets one) is not the test's.
unset SOURCE_DATE_EPOCH

script=$source_root/tools/make-worksheet.sh
pictures=$source_root/docs/bilder
name=reflexion-am-festen-und-losen-ende
scratch=$(mktemp -d)
trap 'umount "$scratch/small" 2>/dev/null || true; rm -rf "$scratch"' EXIT
makes_documents=false
command -v pandoc >/dev/null && command -v python3 >/dev/null &&
  { command -v chromium >/dev/null || command -v chromium-browser >/dev/null; } && makes_documents=true

# make-worksheet.sh PICTURES into a fresh folder $scratch/out, with the environment given first.
worksheet() {
  local pictures=$1
  shift
  rm -rf "$scratch/out" && mkdir "$scratch/out"
  env "$@" bash "$script" "$pictures" "$scratch/out" >"$scratch/stdout" 2>"$scratch/err"
}
fails() { ! "$@"; }
exits_with() {
  local status=0 wanted=$1
  shift
  "$@" || status=$?
  [[ $status -eq $wanted ]]
}
refused_in_one_line() { fails "$@" && one_line "$scratch/err"; }
says() { grep -q -- "$1" "$scratch/err"; }
nothing_written() { [[ -z $(ls -A "$scratch/out") ]]; }
raw_control_characters() { grep -q '[[:cntrl:]]' "$scratch/err"; }
both_documents() {
  diff <(cd "$scratch/out" && ls -A) <(printf '%s\n' "$name.docx" "$name.pdf") &&
    [[ $(head -c 5 "$scratch/out/$name.pdf") == %PDF- ]] && unzip -tq "$scratch/out/$name.docx" >/dev/null
}
pdf_dated() { grep -aq "/CreationDate (D:$1+00'00')" "$scratch/out/$name.pdf"; }
docx_entries_dated() { [[ $(unzip -l "$scratch/out/$name.docx" | awk 'NR == 4 { print $2 }') == "$1" ]]; }

# ---- SOURCE_DATE_EPOCH: whole seconds from 1970 to the end of 2107, the last a zip can date

for value in abc -1 1.5 " 7" 4354819200 99999999999 $'1\e[31m'; do
  check "SOURCE_DATE_EPOCH=$(printf '%q' "$value"): refused in one line" \
    refused_in_one_line worksheet "$pictures" SOURCE_DATE_EPOCH="$value"
  check "  naming it" says "SOURCE_DATE_EPOCH is"
  check "  with no raw control character" fails raw_control_characters
  check "  and nothing written" nothing_written
done

# ---- the pictures and the folders

mkdir "$scratch/none" "$scratch/some"
cp "$pictures"/arbeitsblatt-*.png "$pictures"/huellkurve-*.png "$scratch/some/"
rm "$scratch/some/arbeitsblatt-loesung-fest.png"
: >"$scratch/some/arbeitsblatt-stehende-welle.png"
check "an empty pictures folder: refused in one line" refused_in_one_line worksheet "$scratch/none"
check "  naming the pictures it lacks" says "lacks arbeitsblatt-endpunkt-fest.png"
check "  and nothing written" nothing_written
check "a picture missing and one empty: refused in one line" refused_in_one_line worksheet "$scratch/some"
check "  naming just those two" \
  says "lacks arbeitsblatt-loesung-fest.png arbeitsblatt-stehende-welle.png (tools/make-pictures.sh"
check "a pictures folder that is not there: refused in one line" refused_in_one_line worksheet "$scratch/gone"
check "an output folder that is not there: refused in one line" \
  refused_in_one_line bash "$script" "$pictures" "$scratch/gone" 2>"$scratch/err"
check "no arguments: the usage line and exit status 2" exits_with 2 bash "$script" 2>/dev/null

if ! $makes_documents; then
  echo "skip  the documents themselves: pandoc, python3 or Chromium is not installed"
  finish
  exit
fi

# ---- the documents

check "the worksheet is made" worksheet "$pictures"
check "  both documents and nothing else: no temporary left" both_documents
check "  readable by everyone, as a new file is" test "$(stat -c %a "$scratch/out/$name.pdf")" = 644
check "  dated 2026-01-01 unless the build says otherwise" pdf_dated 20260101000000
check "SOURCE_DATE_EPOCH=0 is the first second of 1970" worksheet "$pictures" SOURCE_DATE_EPOCH=0
check "  both documents" both_documents
check "  the PDF dated then" pdf_dated 19700101000000
check "  the DOCX's entries at the first date a zip has, 1980-01-01" docx_entries_dated 1980-01-01
check "SOURCE_DATE_EPOCH=4354819199, the end of 2107, is a date too" worksheet "$pictures" SOURCE_DATE_EPOCH=4354819199
check "  the PDF dated then" pdf_dated 21071231235959

# ---- a disk that fills up: first while the DOCX is written, then while the PDF is

folder=$scratch/small
mkdir "$folder"
for size in 100k 300k; do
  mount -t tmpfs -o size=$size tmpfs "$folder" 2>/dev/null || {
    echo "skip  a full disk: no tmpfs can be mounted here (not root)"
    break
  }
  printf 'the worksheet as it was\n' | tee "$folder/$name.docx" >"$folder/$name.pdf"
  snapshot "$folder" >"$scratch/snapshot"
  check "a disk of $size, too small: refused in one line" \
    refused_in_one_line bash "$script" "$pictures" "$folder" 2>"$scratch/err"
  check "  that says the disk is full" says "No space left on device"
  check "  and the worksheet there before is as it was, nothing beside it" \
    diff "$scratch/snapshot" <(snapshot "$folder")
  umount "$folder"
done

finish
