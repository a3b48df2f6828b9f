#!/usr/bin/env bash
# tools/release.sh in a folder that holds other files: it replaces only the release's own files (by
# their names, or an earlier release's that its SHA256SUMS vouches for), keeps every other file
# byte for byte with its time stamp, refuses in one line a folder where a file of someone else's
# has one of the release's names, and leaves the folder as it was when a build or the writing
# fails; the Debian package's builder refuses to empty a folder of someone else's. The script runs
# in a scratch copy of the tree whose builders are stand-ins that write a few bytes saying which
# run made them, so the whole test takes a few seconds.
# shellcheck disable=SC2016 # the stand-ins' bodies, in single quotes, expand when they run
set -euo pipefail
# shellcheck source=tests/support/script_check.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/script_check.sh"
# The caller's own folders and date are not the test's.
unset SEILWELLE_DIST SEILWELLE_WEB_BUILD SEILWELLE_WINDOWS_BUILD SOURCE_DATE_EPOCH

for tool in dpkg-parsechangelog dpkg-architecture python3; do
  command -v "$tool" >/dev/null || { echo "skip: $tool is not installed"; exit 77; }
done

scratch=$(mktemp -d)
trap 'umount "$scratch/small" 2>/dev/null || true; rm -rf "$scratch"' EXIT
tree=$scratch/tree
mkdir -p "$tree/docs/arbeitsblatt"
copy_tree "$tree" tools/release.sh tools/shown.sh tools/make_scorm.py tools/make_materials.py \
  tools/release_files.py tools/source-archive.sh packaging/scorm/imsmanifest.xml.in debian/changelog
# The worksheet as a few bytes, so that a small disk has room for a release.
for kind in pdf docx; do
  echo "worksheet $kind" >"$tree/docs/arbeitsblatt/reflexion-am-festen-und-losen-ende.$kind"
done
debian_version=$(cd "$tree" && dpkg-parsechangelog -SVersion)
version=${debian_version%-*}
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
release=("seilwelle-$version.html" "seilwelle-$version.exe" "seilwelle_${debian_version}_$arch.deb"
  "seilwelle_${debian_version}_$arch.buildinfo" "seilwelle-$version-unterrichtsmaterial.zip"
  "seilwelle-$version-scorm.zip" "seilwelle-$version.tar.gz" SHA256SUMS)

# Each stand-in writes what names this run (RUN) and fails when FAIL names it; the page is
# PAGE_BYTES long, so that a small disk can be too small for it.
stand_in "$tree" install-deps.sh 'exit 0'
stand_in "$tree" build-web.sh '[[ ${FAIL:-} != page ]] || { echo "stand-in: the page fails" >&2; exit 1; }
mkdir -p "$SEILWELLE_WEB_BUILD/site"
{ echo "<html data-beside=\"app\">page of run $RUN"; head -c "${PAGE_BYTES:-0}" /dev/zero; } >"$SEILWELLE_WEB_BUILD/site/seilwelle.html"
for file in seilwelle.webmanifest seilwelle-192.png seilwelle-512.png seilwelle-sw.js; do
  echo "$file of run $RUN" >"$SEILWELLE_WEB_BUILD/site/$file"
done'
stand_in "$tree" build-windows.sh '[[ ${FAIL:-} != program ]] || { echo "stand-in: the program fails" >&2; exit 1; }
mkdir -p "$SEILWELLE_WINDOWS_BUILD"
echo "MZ program of run $RUN" >"$SEILWELLE_WINDOWS_BUILD/seilwelle.exe"'
stand_in "$tree" build-deb.sh '[[ ${FAIL:-} != package ]] || { echo "stand-in: the package fails" >&2; exit 1; }
mkdir -p "$1"
version=$(cd "$(dirname "$0")/.." && dpkg-parsechangelog -SVersion)
name=seilwelle_${version}_$(dpkg-architecture -qDEB_HOST_ARCH)
echo "package of run ${PACKAGE_RUN:-$RUN}" >"$1/$name.deb"
{ echo "Build-Date: run $RUN"; sha256sum "$1/$name.deb" | cut -d " " -f 1; } >"$1/$name.buildinfo"
mkdir -p "$1/share/doc/seilwelle"
echo "guide of run $RUN" >"$1/share/doc/seilwelle/anleitung.html"'
stand_in "$tree" scorm-schemas.sh 'mkdir -p "$1"
for schema in imscp_rootv1p1p2 adlcp_rootv1p2 imsmd_rootv1p2p1 ims_xml; do echo "$schema" >"$1/$schema.xsd"; done'

# tools/release.sh into FOLDER as run RUN; its output in $scratch/out and $scratch/err.
release_into() {
  local folder=$1 run=$2
  shift 2
  env SEILWELLE_DIST="$folder" SEILWELLE_ICON_TOOL=true RUN="$run" "$@" \
    bash "$tree/tools/release.sh" >"$scratch/out" 2>"$scratch/err"
}

# A teacher's folder: files of every kind, one of them named much like the release's.
teachers_folder() {
  mkdir -p "$1/Unterricht"
  printf 'Klasse 9b\n' >"$1/Notizen.txt"
  head -c 4096 /dev/urandom >"$1/Unterricht/Foto.jpg"
  printf 'other\n' >"$1/seilwelle-notes.txt"
  printf 'hidden\n' >"$1/.hidden"
  touch --date=2020-02-02 "$1/Notizen.txt" "$1/Unterricht/Foto.jpg"
}

# The folder holds the release of RUN: every name, the checksums verify, the page is RUN's.
holds_release_of() {
  local name
  for name in "${release[@]}"; do [[ -f $1/$name ]] || return 1; done
  (cd "$1" && sha256sum --quiet -c SHA256SUMS) && grep -qx '<html data-beside="">page of run '"$2" "$1/${release[0]}"
}

teachers_files_kept() { diff <(snapshot "$scratch/before") <(snapshot "$1" | grep -v 'seilwelle[-_][0-9]\|SHA256SUMS'); }
no_staging_left() { ! compgen -G "$1/.seilwelle-release.*" >/dev/null; }
unchanged() { diff <(cat "$scratch/snapshot") <(snapshot "$1") >/dev/null; }
# The earlier release a case starts from; should it fail, the case's own checks fail after it.
earlier_release() {
  release_into "$@" && return
  echo "FAIL  the earlier release into $1: $(tail -n 1 "$scratch/err")"
  checks_failed=$((checks_failed + 1))
}
fails() { ! "$@"; }
refused_in_one_line() { fails release_into "$@" && one_line "$scratch/err"; }
last_line_says() { tail -n 1 "$scratch/err" | grep -q -- "$1"; }

# ---- a new folder, and one beside a teacher's files with an earlier run's release

folder=$scratch/new/dist
check "a folder not there yet is made and holds the release" release_into "$folder" 1
check "  every file of it, the checksums verifying" holds_release_of "$folder" 1
check "  and nothing else" diff <(cd "$folder" && ls -A) <(printf '%s\n' "${release[@]}" | LC_ALL=C sort)

folder=$scratch/teacher
teachers_folder "$folder"
cp -a "$folder" "$scratch/before"
earlier_release "$folder" 1
check "beside a teacher's files and an earlier release, the run succeeds" release_into "$folder" 2
check "  the release is the new one" holds_release_of "$folder" 2
check "  the teacher's files are there byte for byte, with their time stamps" teachers_files_kept "$folder"
check "  and no staging folder is left" no_staging_left "$folder"

# ---- an earlier version's release

folder=$scratch/older
teachers_folder "$folder"
rm -rf "$scratch/before" && cp -a "$folder" "$scratch/before"
sed -i "1s/($debian_version)/(0.9.0-1)/" "$tree/debian/changelog"
earlier_release "$folder" 1
printf 'changed by hand\n' >>"$folder/seilwelle-0.9.0.tar.gz" || true
cp "$source_root/debian/changelog" "$tree/debian/changelog"
check "over an earlier version's release, the run succeeds" release_into "$folder" 2
check "  the new version's release is there" holds_release_of "$folder" 2
check "  the earlier version's files are gone, but for one changed since, which is kept" \
  diff <(cd "$folder" && printf '%s\n' *0.9.0*) <(echo seilwelle-0.9.0.tar.gz)
rm -f "$folder/seilwelle-0.9.0.tar.gz"
check "  the teacher's files are there byte for byte" teachers_files_kept "$folder"

# ---- the package's .buildinfo: an earlier one is kept while it differs in the build's date alone

folder=$scratch/rebuilt
buildinfo_of_run() { grep -qx "Build-Date: run $2" "$1/${release[3]}"; }
earlier_release "$folder" 1
check "the package built again to the same bytes: the run succeeds" release_into "$folder" 2 PACKAGE_RUN=1
check "  and the earlier .buildinfo stays, so that the release is the same bytes" buildinfo_of_run "$folder" 1
check "the package built again to other bytes: the run succeeds" release_into "$folder" 3
check "  with the new package's own .buildinfo" buildinfo_of_run "$folder" 3

# ---- refusals, in one line, before anything is touched

refusal_case() {
  local what=$1 name=$2 bytes=$3
  folder=$scratch/refused-$name
  teachers_folder "$folder"
  printf '%s' "$bytes" >"$folder/$name"
  snapshot "$folder" >"$scratch/snapshot"
  check "$what: refused in one line" refused_in_one_line "$folder" 1
  check "  naming the file" grep -qF "$folder/$name" "$scratch/err"
  check "  before anything is built" fails grep -q "the page" "$scratch/out"
  check "  and the folder is as it was" unchanged "$folder"
}
refusal_case "a teacher's own file under the page's name" "${release[0]}" "<html>my page</html>"
refusal_case "a teacher's SHA256SUMS of other files" SHA256SUMS "$(printf '%064d  Notizen.txt' 0)"
refusal_case "a teacher's own file under the Debian package's name" "${release[2]}" "my package"
folder=$scratch/afile
echo text >"$folder"
check "a file, not a folder, is refused in one line" refused_in_one_line "$folder" 1
check "  and kept" grep -qx text "$folder"


# The package's own builder empties its folder: one named on its command line that holds
# someone's files is refused at once, before anything is installed or built.
folder=$scratch/desktop
teachers_folder "$folder"
snapshot "$folder" >"$scratch/snapshot"
check "tools/build-deb.sh into a teacher's folder: refused in one line" \
  bash -c '! "$0" "$1" >/dev/null 2>"$2" && [[ $(wc -l <"$2") -eq 1 ]]' \
  "$source_root/tools/build-deb.sh" "$folder" "$scratch/err"
check "  and the folder is as it was" unchanged "$folder"

# ---- failures leave the folder as it was

for step in page program package; do
  folder=$scratch/failed-$step
  teachers_folder "$folder"
  earlier_release "$folder" 1
  snapshot "$folder" >"$scratch/snapshot"
  check "the $step failing to build: the run fails" fails release_into "$folder" 2 FAIL=$step
  check "  saying so in its last line" last_line_says "release.sh: the .* could not be built"
  check "  and the folder is as it was" unchanged "$folder"
done

# A stop while the files are swapped, stood in for by an mv that fails on the program: the page
# is new by then and the program still the earlier one's; the next run takes both for its own.
folder=$scratch/stopped
stopping_bin=$scratch/stopping-bin
mkdir -p "$stopping_bin"
printf '#!/bin/sh\ncase "$*" in *.exe) exit 1 ;; esac\nexec %s "$@"\n' "$(command -v mv)" >"$stopping_bin/mv"
chmod +x "$stopping_bin/mv"
teachers_folder "$folder"
earlier_release "$folder" 1
check "a stop while the files are put in place: the run fails" fails release_into "$folder" 2 PATH="$stopping_bin:$PATH"
check "  and the next run replaces the half-swapped release" release_into "$folder" 3
check "  with its own" holds_release_of "$folder" 3

# A disk with room for the old release and the teacher's files but not for the new page beside them.
folder=$scratch/small
mkdir -p "$folder"
if mount -t tmpfs -o size=256k tmpfs "$folder" 2>/dev/null; then
  teachers_folder "$folder"
  earlier_release "$folder" 1
  snapshot "$folder" >"$scratch/snapshot"
  check "a disk too full for the new release: refused in one line" refused_in_one_line "$folder" 2 PAGE_BYTES=300000
  check "  that says the disk is full" grep -q "No space left on device" "$scratch/err"
  check "  and the folder is as it was" unchanged "$folder"
  umount "$folder"
else
  echo "skip  a full disk: no tmpfs can be mounted here (not root)"
fi

finish
